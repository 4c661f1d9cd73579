/*
 * Checks that haptic requests turn into recorded pulses, using the headless backend as the
 * observer. Tests that use the service construct an Engine first and then fetch the service
 * through Shared(), which the first test shows to be that engine's own system. Triggers then pass
 * through the service to the current backend, where the tests read back kind, frame and time.
 */
#include "platform/haptics/haptic_service.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

std::vector<HapticFeedback> Kinds(const HeadlessHapticBackend& b) {
    std::vector<HapticFeedback> out;
    for (const HapticPulse& p : b.pulses()) out.push_back(p.kind);
    return out;
}

TEST(HapticService, RecordsEachTriggerWithItsFrame) {
    Engine engine;
    HapticService& haptics = HapticService::Shared();
    EXPECT_EQ(&haptics, &engine.GetOrAddSystem<HapticService>());
    ASSERT_NE(haptics.headless(), nullptr);

    haptics.Trigger(HapticFeedback::LightImpact);
    // Three steps of 0.1 s put the next pulses at frame 3 and about 0.3 s; the time check needs a
    // tolerance because 0.1f is not exact.
    engine.RunFrames(3, 0.1f);
    haptics.Trigger(HapticFeedback::HeavyImpact);
    haptics.Trigger(HapticFeedback::HeavyImpact);  // two requests are two pulses

    const auto& pulses = haptics.headless()->pulses();
    ASSERT_EQ(pulses.size(), 3u);
    EXPECT_EQ(Kinds(*haptics.headless()),
              (std::vector<HapticFeedback>{HapticFeedback::LightImpact, HapticFeedback::HeavyImpact,
                                           HapticFeedback::HeavyImpact}));
    EXPECT_EQ(pulses[0].frame, 0);
    EXPECT_EQ(pulses[1].frame, 3);
    EXPECT_NEAR(pulses[1].time, 0.3, 1e-6);
}

TEST(HapticService, DisabledServiceGivesNoPulse) {
    Engine engine;
    HapticService& haptics = HapticService::Shared();
    haptics.SetEnabled(false);
    haptics.Trigger(HapticFeedback::Success);
    haptics.Trigger(HapticFeedback::Failure);
    EXPECT_TRUE(haptics.headless()->pulses().empty());

    haptics.SetEnabled(true);
    haptics.Trigger(HapticFeedback::Selection);
    // Only Selection appears, so requests made while disabled are dropped, not queued for replay
    // on enabling.
    EXPECT_EQ(Kinds(*haptics.headless()), std::vector<HapticFeedback>{HapticFeedback::Selection});
}

TEST(HapticService, KindsKeepTheServiceCodes) {
    // Pins the numeric values, so reordering the enumerators or inserting one early fails here.
    EXPECT_EQ(static_cast<int>(HapticFeedback::Selection), 0);
    EXPECT_EQ(static_cast<int>(HapticFeedback::HeavyImpact), 3);
    EXPECT_EQ(static_cast<int>(HapticFeedback::Failure), 6);
    EXPECT_EQ(static_cast<int>(HapticFeedback::None), 7);
}

TEST(HapticService, AnInstalledBackendGetsThePulses) {
    struct Counting : HapticBackend {
        // Points at the test's own counter, since ownership of the backend moves into the service.
        int* played;
        explicit Counting(int* p) : played(p) {}
        void Play(const HapticPulse&) override { ++*played; }
    };
    Engine engine;
    int played = 0;
    HapticService& haptics = HapticService::Shared();
    haptics.SetBackend(std::make_unique<Counting>(&played));
    EXPECT_EQ(haptics.headless(), nullptr);
    haptics.Trigger(HapticFeedback::MediumImpact);
    EXPECT_EQ(played, 1);
}

TEST(HeadlessHapticBackend, KeepsOnlyTheMostRecentPulses) {
    HeadlessHapticBackend backend(4);
    for (int i = 0; i < 10; ++i) backend.Play({HapticFeedback::LightImpact, i, 0.0});
    EXPECT_EQ(backend.totalCount(), 10);
    // The capacity is an upper bound, so holding fewer than 4 passes, while totalCount() still
    // includes discarded pulses.
    ASSERT_LE(backend.pulses().size(), 4u);
    EXPECT_EQ(backend.pulses().back().frame, 9);
}

}  // namespace
}  // namespace platform
