/*
 * Checks how pulse requests travel from the manager to the shared haptic service, read back as the
 * list of pulses recorded there. A pulse needs a manager, a Haptic component in the scene and an
 * enabled service, and single tests leave out or switch off one of these to see the request
 * vanish. The first tick after a manager is added matters, because its start hands the allowed
 * flag to the service. The continuous pulse also adds up game time from call to call, so its tests
 * choose their frame lengths with care.
 */
#include "feedback/haptic_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "feedback/haptic.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/haptics/haptic_service.h"
#include "support/game_test_fixture.h"

namespace {

using General::HapticManager;
using platform::HapticFeedback;
using Reusable::Singleton::Haptic;

// Calls the continuous pulse once per frame, as the fire head does while it pours.
class ContinuousCaller : public platform::Component {
public:
    void OnUpdate() override {
        if (HapticManager* manager = HapticManager::instance()) manager->ContiniousHaptic();
    }
};

class HapticManagerTest : public game_testing::GameTest {
protected:
    platform::SceneObject& haptics_ = engine.scene().CreateObject("Haptics");

    HapticManager& AddManager() { return haptics_.AddComponent<HapticManager>(); }
    void AddHaptic() { engine.scene().CreateObject("Haptic").AddComponent<Haptic>(); }
};

TEST_F(HapticManagerTest, EachRequestTriggersItsKind) {
    AddHaptic();
    HapticManager& manager = AddManager();
    struct Route {
        void (HapticManager::*request)();
        HapticFeedback kind;
    };
    // Ten requests share eight kinds: soft gives the same pulse as light, and rigid the same as
    // medium. None is still recorded, as a pulse of kind None, so its list has one entry and is
    // not empty.
    const Route routes[] = {
        {&HapticManager::LightImpact, HapticFeedback::LightImpact},
        {&HapticManager::SoftImpact, HapticFeedback::LightImpact},
        {&HapticManager::MediumImpact, HapticFeedback::MediumImpact},
        {&HapticManager::RigidImpact, HapticFeedback::MediumImpact},
        {&HapticManager::HeavyImpact, HapticFeedback::HeavyImpact},
        {&HapticManager::Success, HapticFeedback::Success},
        {&HapticManager::Fail, HapticFeedback::Failure},
        {&HapticManager::Warning, HapticFeedback::Warning},
        {&HapticManager::Selection, HapticFeedback::Selection},
        {&HapticManager::None, HapticFeedback::None},
    };
    for (const auto& route : routes) {
        // The record grows across requests, so it is emptied each time; otherwise the second route
        // would be compared with two pulses.
        platform::HapticService::Shared().headless()->Clear();
        (manager.*route.request)();
        EXPECT_EQ(Pulses(), std::vector<HapticFeedback>{route.kind});
    }
}

TEST_F(HapticManagerTest, TwoRequestsInOneFrameAreTwoPulses) {
    AddHaptic();
    HapticManager& manager = AddManager();
    manager.HeavyImpact();
    manager.HeavyImpact();
    EXPECT_EQ(Pulses().size(), 2u);
}

TEST_F(HapticManagerTest, SecondManagerRemovesOnlyItselfAndRequestsGoThroughTheFirst) {
    AddHaptic();
    HapticManager& first = AddManager();
    platform::SceneObject& other = engine.scene().CreateObject("Other");
    // Held by handle because the component is gone after the tick below; a plain reference would
    // dangle, while the handle then tests false.
    platform::Handle<HapticManager> second = &other.AddComponent<HapticManager>();
    EXPECT_EQ(HapticManager::instance(), &first);
    engine.Tick(0.02f);
    EXPECT_FALSE(second);
    EXPECT_FALSE(other.IsDestroying());
    EXPECT_EQ(HapticManager::instance(), &first);
    HapticManager::instance()->MediumImpact();
    EXPECT_EQ(Pulses(), std::vector<HapticFeedback>{HapticFeedback::MediumImpact});
}

TEST_F(HapticManagerTest, WithoutHapticARequestDoesNothing) {
    HapticManager& manager = AddManager();
    engine.Tick(0.02f);
    manager.HeavyImpact();
    manager.ContiniousHaptic();
    EXPECT_TRUE(Pulses().empty());
    // The service is still enabled, so the silence above comes from the absent Haptic alone.
    EXPECT_TRUE(platform::HapticService::Shared().enabled());
}

TEST_F(HapticManagerTest, HapticAllowedReachesTheServiceWhenTheManagerStarts) {
    AddHaptic();
    HapticManager& manager = AddManager();
    // Set before the first tick, since the flag is handed over only at the manager's start; until
    // then the service keeps its own state.
    manager.HapticAllowed = false;
    EXPECT_TRUE(platform::HapticService::Shared().enabled());
    engine.Tick(0.02f);
    EXPECT_FALSE(platform::HapticService::Shared().enabled());
    manager.LightImpact();
    EXPECT_TRUE(Pulses().empty());
    // A later change stays in the manager until the next scene's manager starts.
    manager.HapticAllowed = true;
    engine.Tick(0.02f);
    EXPECT_FALSE(platform::HapticService::Shared().enabled());
}

TEST_F(HapticManagerTest, ContinuousPulseOnTheFifthAndTenthCall) {
    AddHaptic();
    // The pulse needs more than mainTime: four calls of 0.0625 s give exactly 0.25, which is not
    // enough, and the fifth gives 0.3125. The sum then restarts at 0; carrying over the extra
    // 0.0625 would bring the next pulse on call 9 instead of 10. These fractions are exact in
    // binary, so rounding cannot shift the count.
    AddManager().mainTime = 0.25f;
    engine.Tick(0.0625f);  // starts the manager
    // Added after the starting tick, so that tick makes no call and the loop's count begins at 1.
    engine.scene().CreateObject("FireHead").AddComponent<ContinuousCaller>();
    std::vector<int> pulseCalls;
    for (int call = 1; call <= 10; ++call) {
        const auto before = Pulses().size();
        engine.Tick(0.0625f);
        if (Pulses().size() > before) pulseCalls.push_back(call);
    }
    EXPECT_EQ(pulseCalls, (std::vector<int>{5, 10}));
    EXPECT_EQ(HapticManager::instance()->time(), 0.0f);  // the tenth call's pulse restarted it
    EXPECT_EQ(Pulses(), std::vector<HapticFeedback>(2, HapticFeedback::LightImpact));
}

TEST_F(HapticManagerTest, ContinuousPulseWithZeroIntervalPulsesOnEveryTimedCall) {
    AddHaptic();
    HapticManager& manager = AddManager();
    manager.mainTime = 0.0f;
    engine.Tick(0.02f);
    platform::HapticService::Shared().headless()->Clear();
    manager.ContiniousHaptic();  // last frame's time is 0.02 s
    // Time is added per call, not per frame: this second call in the same frame adds 0.02 s again
    // and pulses too.
    manager.ContiniousHaptic();
    EXPECT_EQ(Pulses().size(), 2u);
    engine.time().SetTimeScale(0.0f);
    engine.Tick(0.02f);
    manager.ContiniousHaptic();  // no game time passed: 0 is not greater than 0
    EXPECT_EQ(Pulses().size(), 2u);
}

}  // namespace
