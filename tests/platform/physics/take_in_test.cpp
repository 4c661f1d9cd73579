// A large batch of colliders that joins in a frame is handed to the collision library at the end
// of that frame, ahead of its first step. What the step then reports must not depend on that:
// a collider moved, destroyed or switched off before its first step counts where it is then.
#include <gtest/gtest.h>

#include "tests/platform/physics/physics_fixture.h"

namespace physics_test {
namespace {

struct BatchCase {
    const char* name;
    int fillers;   // colliders that only make the batch large (or keep it small)
    bool takenIn;  // whether the batch goes in ahead of the step
};

const BatchCase kBatchCases[] = {
    {"SmallBatchJoinsInTheStep", 4, false},
    {"LargeBatchJoinsAtFrameEnd", 100, true},
};

class TakeInTest : public PhysicsTest, public ::testing::WithParamInterface<BatchCase> {};

TEST_P(TakeInTest, FirstStepSeesWhatChangedAfterTheBatchJoined) {
    SceneObject& gate = Box("Gate", {0, 0, 0}, {4, 2, 0.5f}, true);
    Recorder& rec = Rec(gate);
    SceneObject& mover = Box("Mover", {0, 0, 30}, glm::vec3(0.5f), true);
    SceneObject& doomed = Box("Doomed", {0, 0, 0}, glm::vec3(0.5f), true);
    SceneObject& muted = Box("Muted", {1, 0, 0}, glm::vec3(0.5f), true);
    SceneObject& crosser = Box("Crosser", {0, 0, -5}, glm::vec3(0.5f), true);
    Box("Stayer", {-1, 0, 0}, glm::vec3(0.5f), true);
    for (int i = 0; i < GetParam().fillers; ++i) {
        Box("Filler" + std::to_string(i), {static_cast<float>(i), 10, 50}, glm::vec3(0.5f), true);
    }
    engine.Tick(0.001f);  // a frame without a physics step: the batch may go in at its end
    EXPECT_EQ(world.takenInAhead() > 0, GetParam().takenIn);
    // Between the frame end and the first step.
    mover.transform().SetPosition({0, 0, 0.1f});
    scene.Destroy(doomed);
    muted.GetComponent<BoxCollider>()->SetEnabled(false);
    crosser.transform().SetPosition({0, 0, 5});  // not swept: it had no step yet
    Step();
    EXPECT_EQ(rec.Joined(), "enter:Mover enter:Stayer");
    rec.log.clear();
    Step();
    EXPECT_EQ(rec.Joined(), "stay:Mover stay:Stayer");
    EXPECT_EQ(world.pairCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Batches, TakeInTest, ::testing::ValuesIn(kBatchCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace physics_test
