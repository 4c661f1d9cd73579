/*
 * Checks the fire head's timed sequence and its pouring as two separate inputs. Time is advanced
 * with RunFor, which moves the head, opens the stream and closes it again, while contacts are
 * handed straight to the trigger handlers, so a test decides exactly how many pouring steps occur.
 * One contact latches a tube, and later ones with the same tube move lbs from the collect tube
 * into it while the stream is open. The load must be set before the head is sent off, since the
 * amount per step derives from it.
 */
#include "stage/fire_head_controller.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/render/particle_effect.h"
#include "platform/ui/text.h"
#include "stage/collect_tube_controller.h"
#include "stage/creator_tube_controller.h"
#include "stage_fixture.h"

namespace {

using stage_testing::Make;

// Pouring time 3 s; the stream opens 0.1 (move) + 0.2 (delay) + 0.1 (fire delay) s after the
// head is sent to the stickman.
class FireHeadTest : public stage_testing::StageTest {
protected:
    // The collect tube is built first because the head's setup callback refers to it, and the
    // closing frame lets the components start before a test touches them.
    FireHeadTest() {
        auto data = std::make_shared<CreatorTubeData>();
        data->CreaterTubeDataInfos.resize(5);
        // Far above any load used here, so no tube gets near creating a stickman, which would
        // reset currentCreateValue and hide how much was poured.
        for (auto& info : data->CreaterTubeDataInfos) info.createValue = 1000.0f;
        collect = &Make<CollectTubeController>(scene(), "CollectTube");
        collect->allLbs = 30.0f;
        head = &Make<FireHeadController>(scene(), "FireHead", [this](FireHeadController& h) {
            h.collectTubeController = collect;
            h.blobParticle = &h.Object().AddComponent<platform::ParticleEffect>();
            h.blobParticle->SetPlayOnAwake(false);
            auto& label = scene().CreateObject("Label", &h.transform());
            h.lbsText = &label.AddComponent<platform::Text>();
            // Starts hidden so that a test can see the head turn the label on when it arrives and
            // off when the stream closes.
            label.SetActive(false);
        });
        anchor = &scene().CreateObject("Anchor");
        for (auto*& tube : tubes) {
            tube = &Make<CreatorTubeController>(
                scene(), "Tube", [&](CreatorTubeController& t) { t.creatorTubeData = data; });
        }
        Frames(1);
    }
    void Load(float lbs) {
        head->SetCollectTubeLbsValue(lbs);
        head->FirstHeadMoveToStickman(&anchor->transform(), 0.1f);
    }
    // The stream opens at 0.4 s, and 0.44 s leaves two frames of 0.02 s as margin.
    void LoadAndOpen(float lbs) {
        Load(lbs);
        RunFor(0.44f);
        ASSERT_TRUE(head->IsFireOpen());
    }
    // Stands for one physics step in contact. No time passes, so any number of calls fits into the
    // open window.
    void Stay(CreatorTubeController* tube) {
        platform::Contact contact;
        contact.otherObject = &tube->Object();
        head->OnTriggerStay(contact);
    }
    void Exit(CreatorTubeController* tube) {
        platform::Contact contact;
        contact.otherObject = &tube->Object();
        head->OnTriggerExit(contact);
    }
    std::string Label() const { return std::string(head->lbsText->text()); }

    CollectTubeController* collect = nullptr;
    FireHeadController* head = nullptr;
    platform::SceneObject* anchor = nullptr;
    CreatorTubeController* tubes[2] = {};
};

TEST_F(FireHeadTest, MovesOntoTheStickmanThenOpensAfterItsWaits) {
    head->transform().SetPosition({3, 3, 3});
    Load(12.0f);
    EXPECT_EQ(head->transform().parent(), &anchor->transform());
    EXPECT_FLOAT_EQ(head->maxLbsValue, 12.0f);
    // Just past the 0.1 s move. The head is parented at once but travels there, so its local
    // position reaches zero only now.
    RunFor(0.12f);
    EXPECT_NEAR(glm::length(head->transform().localPosition()), 0.0f, 1e-5f);
    EXPECT_TRUE(head->lbsText->Object().activeSelf());
    EXPECT_EQ(Label(), "12.0 Lbs");
    RunFor(0.24f);  // 0.36 s: still in the fire delay
    EXPECT_FALSE(head->IsFireOpen());
    EXPECT_FALSE(head->blobParticle->isPlaying());
    RunFor(0.08f);
    EXPECT_TRUE(head->IsFireOpen());
    EXPECT_TRUE(head->blobParticle->isPlaying());
    // About 3.34 s after the start, shortly before the stream closes at 0.4 + 3 = 3.4 s.
    RunFor(2.9f);
    EXPECT_TRUE(head->IsFireOpen());
    RunFor(0.12f);  // 3 s after the stream opened
    EXPECT_FALSE(head->IsFireOpen());
    EXPECT_FALSE(head->blobParticle->isPlaying());
    EXPECT_FALSE(head->lbsText->Object().activeSelf());
}

TEST_F(FireHeadTest, PoursTheLoadAtASteadyRateAndCountsTheLabelDown) {
    LoadAndOpen(30.0f);
    Stay(tubes[0]);  // latches, pours nothing
    EXPECT_EQ(head->currentTube.Get(), tubes[0]);
    EXPECT_FLOAT_EQ(tubes[0]->currentCreateValue, 0.0f);
    EXPECT_EQ(Label(), "30.0 Lbs");
    Stay(tubes[0]);
    // The load is spread over the pouring time in steps of 0.02 s: 30 lbs / 150 steps = 0.2 lbs.
    // The same amount leaves the collect tube, 30 - 0.2 = 29.8.
    EXPECT_NEAR(tubes[0]->currentCreateValue, 0.2f, 1e-6f);
    EXPECT_NEAR(collect->allLbs, 29.8f, 1e-5f);
    EXPECT_EQ(Label(), "29.8 Lbs");
    // Together with the step above this makes 150 pours, the whole load.
    for (int step = 1; step < 150; ++step) Stay(tubes[0]);
    EXPECT_NEAR(head->currentLbs, 30.0f, 1e-3f);
    EXPECT_NEAR(tubes[0]->currentCreateValue, 30.0f, 1e-3f);
    EXPECT_EQ(Label(), "0.0 Lbs");
    const float poured = head->currentLbs;
    Stay(tubes[0]);  // past the load: the counters stop, the tube still gets the step
    Stay(tubes[0]);
    // Rounding in the 150 additions may leave the sum just under 30, in which case one more step
    // still counts. Hence the allowance of one step.
    EXPECT_NEAR(head->currentLbs, poured, 0.2f + 1e-3f);
    // Both extra steps reach the tube: 30 + 2 x 0.2.
    EXPECT_NEAR(tubes[0]->currentCreateValue, 30.4f, 1e-3f);
}

TEST_F(FireHeadTest, ALoadOfZeroPoursNothingButStillRunsItsTime) {
    LoadAndOpen(0.0f);
    EXPECT_EQ(Label(), "0.0 Lbs");
    Stay(tubes[0]);
    // The step is 0 / 150 = 0, so contacts leave both tubes as they were. The closing time depends
    // on the clock and not on the lbs left.
    for (int i = 0; i < 10; ++i) Stay(tubes[0]);
    EXPECT_FLOAT_EQ(tubes[0]->currentCreateValue, 0.0f);
    EXPECT_FLOAT_EQ(collect->allLbs, 30.0f);
    RunFor(2.9f);
    EXPECT_TRUE(head->IsFireOpen());
    RunFor(0.12f);
    EXPECT_FALSE(head->IsFireOpen());
}

TEST_F(FireHeadTest, LatchesOneTubeAndUnlatchesWhenAnyTubeLeaves) {
    LoadAndOpen(30.0f);
    Stay(tubes[0]);
    Stay(tubes[1]);  // a second tube while one is latched: ignored
    EXPECT_EQ(head->currentTube.Get(), tubes[0]);
    Stay(tubes[0]);
    EXPECT_NEAR(tubes[0]->currentCreateValue, 0.2f, 1e-6f);
    EXPECT_FLOAT_EQ(tubes[1]->currentCreateValue, 0.0f);
    // The exit handler does not compare the leaving tube with the latched one, so tubes[0] loses
    // its latch although it is still touched. That costs one step, as the next contact only
    // latches.
    Exit(tubes[1]);  // leaving either one unlatches
    EXPECT_FALSE(head->currentTube);
    Stay(tubes[1]);  // the next step latches again, pouring nothing
    Stay(tubes[1]);
    EXPECT_NEAR(tubes[1]->currentCreateValue, 0.2f, 1e-6f);
    platform::Contact other;
    other.otherObject = anchor;  // not a tube: ignored either way
    head->OnTriggerStay(other);
    head->OnTriggerExit(other);
    EXPECT_EQ(head->currentTube.Get(), tubes[1]);
}

TEST_F(FireHeadTest, ContactsOutsideThePouringWindowChangeNothing) {
    Load(30.0f);
    // Between the arrival at 0.1 s and the opening at 0.4 s. Contacts here must not even latch, or
    // the first contact after the opening would already pour.
    RunFor(0.3f);  // on the stickman, stream not yet open
    Stay(tubes[0]);
    Stay(tubes[0]);
    EXPECT_FALSE(head->currentTube);
    RunFor(3.2f);  // the stream has opened and closed again
    ASSERT_FALSE(head->IsFireOpen());
    Stay(tubes[0]);
    Stay(tubes[0]);
    EXPECT_FALSE(head->currentTube);
    EXPECT_FLOAT_EQ(tubes[0]->currentCreateValue, 0.0f);
    EXPECT_FLOAT_EQ(collect->allLbs, 30.0f);
}

TEST_F(FireHeadTest, DropPutsTheHeadBackOnTheCollectTube) {
    Load(1.0f);
    head->transform().SetPosition({1, 2, 3});
    // Reparenting keeps the world position, so the head does not jump when it is dropped.
    head->FireHeadDrop();
    EXPECT_EQ(head->transform().parent(), &collect->transform());
    EXPECT_NEAR(glm::distance(head->transform().position(), glm::vec3(1, 2, 3)), 0.0f, 1e-5f);
}

}  // namespace
