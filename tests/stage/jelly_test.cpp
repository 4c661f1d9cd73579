/*
 * Plays hits on a jelly made of pieces and follows what each hit sets off. A touch releases one
 * piece, which leaves the jelly's hierarchy and is tweened to the collect tube, while the pieces
 * still attached wobble for a time and the jelly shakes. The hit that releases the last piece
 * closes and hides the jelly. A last test joins pieces into one mesh and compares world positions.
 */
#include <gtest/gtest.h>

#include <vector>

#include "content/templates/stage_templates.h"
#include "platform/core/input.h"
#include "platform/render/mesh_filter.h"
#include "platform/tween/tween.h"
#include "run/run_fixture.h"
#include "stage/big_jelly_controller.h"
#include "stage/collect_tube_controller.h"
#include "stage/jelly_physics.h"
#include "stage/jelly_piece_controller.h"
#include "stage/mesh_combine.h"

namespace {

class JellyTest : public run_testing::RunTest {
protected:
    JellyTest() {
        area1 = &scene().Instantiate(*content::TargetAreaTemplate());
        area2 = &scene().Instantiate(*content::PouringAreaTemplate(), glm::vec3(0, 0, 30));
        content::LinkStage(*area1, *area2);
        tube = area2->GetComponentInChildren<CollectTubeController>();
        jelly = scene()
                    .Instantiate(*content::JellyTemplate(6, 300), &area1->transform())
                    .GetComponent<BigJellyController>();
        // A copy of the handles taken before any hit, so tests can still ask about a piece after
        // it has been released or destroyed.
        pieces = jelly->jellyPieces;
        RunFor(0.08f);
    }
    JellyPhysics* Physics(int i) { return pieces[i]->GetComponent<JellyPhysics>(); }

    platform::SceneObject* area1 = nullptr;
    platform::SceneObject* area2 = nullptr;
    CollectTubeController* tube = nullptr;
    BigJellyController* jelly = nullptr;
    std::vector<platform::Handle<platform::SceneObject>> pieces;
};

TEST_F(JellyTest, SixPiecesTakeSixHitsOfAnyPowerAndPayOneLbEach) {
    EXPECT_EQ(jelly->allPiecesCount, 6);
    EXPECT_FLOAT_EQ(tube->allLbs, 6.0f);
    EXPECT_GE(pieces[0]->GetComponent<platform::MeshFilter>()->sharedMesh()->vertexCount(), 250);
    // Strong and weak hits are mixed on purpose: 100 and 0.1 each count as one, so five touches
    // leave one of the six pieces.
    const float powers[] = {100.0f, 0.1f, 3.0f, 1.0f, 7.0f};
    for (float power : powers) jelly->Touch(power);
    EXPECT_EQ(jelly->damageCount, 5);
    EXPECT_TRUE(jelly->isOpen);
    EXPECT_TRUE(jelly->Object().activeSelf());
    jelly->Touch(0.5f);
    EXPECT_FALSE(jelly->isOpen);
    EXPECT_FALSE(jelly->Object().activeSelf());
    // The pieces are no longer children of the jelly, so hiding it does not stop their flight; the
    // wait covers the last arrival.
    RunFor(3.5f);
    EXPECT_FLOAT_EQ(tube->currentLbs(), 6.0f);
    for (const auto& piece : pieces) EXPECT_FALSE(piece);  // destroyed on arrival
}

TEST_F(JellyTest, HitWobblesTheRestForAWhileAndTheReleasedPieceUntilItArrives) {
    jelly->Touch(1.0f);
    EXPECT_TRUE(Physics(0)->isAlwaysOpen);
    // Starts at 1 because the first touch releases piece 0, which is checked separately.
    for (int i = 1; i < 6; ++i) {
        EXPECT_TRUE(Physics(i)->isJellyPhysicsOpen);
        EXPECT_FALSE(Physics(i)->isAlwaysOpen);
    }
    EXPECT_EQ(pieces[0]->transform().parent(), nullptr);  // on its way
    // One second outlasts the timed wobble of the attached pieces but not the flight of the
    // released one.
    RunFor(1.0f);
    EXPECT_TRUE(Physics(0)->isJellyPhysicsOpen);
    EXPECT_FALSE(Physics(1)->isJellyPhysicsOpen);
    EXPECT_TRUE(platform::tween::IsTweening(pieces[0]->transform()));
}

// The second hit comes 0.04 s into the 0.2 s shake: a restarted shake would still run at 0.22 s.
TEST_F(JellyTest, ShakeDoesNotRestartWhileRunning) {
    jelly->rotationTween = glm::vec3(0, 0, 20);
    // The 0.2 offset is far above the 1e-4 tolerance below, so a shake that ended away from its
    // starting place would show.
    jelly->positionTween = glm::vec3(0.2f, 0, 0);
    jelly->Touch(1.0f);
    Frames(2);
    EXPECT_TRUE(platform::tween::IsTweening(jelly->transform()));
    jelly->Touch(1.0f);
    RunFor(0.18f);
    EXPECT_FALSE(platform::tween::IsTweening(jelly->transform()));
    EXPECT_NEAR(glm::length(jelly->transform().localPosition()), 0.0f, 1e-4f);
}

TEST_F(JellyTest, KeyMDoesNothingOnAJellyThatIsGone) {
    engine.SetDeveloperMode(true);
    for (int i = 0; i < 6; ++i) jelly->Touch(1.0f);
    engine.input().FeedKey(platform::Key::M, true);
    Frames(1);
    EXPECT_EQ(jelly->damageCount, 6);
    jelly->Object().SetActive(true);  // even if shown again, a closed jelly takes no hits
    // The key goes up for a frame so that the next feed is a new press, this time with the jelly
    // active.
    engine.input().FeedKey(platform::Key::M, false);
    Frames(1);
    engine.input().FeedKey(platform::Key::M, true);
    Frames(1);
    EXPECT_EQ(jelly->damageCount, 6);
}

TEST_F(JellyTest, CombinedMeshKeepsThePiecesWhereTheyStood) {
    auto& holder = scene().CreateObject("Combined");
    // The holder stands off the origin so that vertices must be converted into its space: a world
    // x of 3 has to be stored as 2.
    holder.transform().SetPosition({1, 0, 0});
    auto& combine = holder.AddComponent<MeshCombine>();
    // Hidden first, so the later check proves that CreateMesh shows the holder.
    holder.SetActive(false);
    std::vector<platform::SceneObject*> parts{pieces[0].Get(), pieces[1].Get()};
    const int each = pieces[0]->GetComponent<platform::MeshFilter>()->sharedMesh()->vertexCount();
    combine.CreateMesh(parts);
    EXPECT_TRUE(holder.activeSelf());
    EXPECT_FALSE(pieces[0]->activeSelf());
    const platform::Mesh& mesh = *holder.GetComponent<platform::MeshFilter>()->sharedMesh();
    ASSERT_EQ(mesh.vertexCount(), 2 * each);
    // Vertices follow the order of the parts, so index `each` holds the first vertex of the second
    // piece; this is where that vertex stood in the world.
    const glm::vec3 world = pieces[1]->transform().TransformPoint(
        pieces[1]->GetComponent<platform::MeshFilter>()->sharedMesh()->vertices()[0]);
    EXPECT_NEAR(glm::distance(holder.transform().TransformPoint(mesh.vertices()[each]), world),
                0.0f, 1e-4f);

    auto& empty = scene().CreateObject("Empty").AddComponent<MeshCombine>();
    empty.Object().SetActive(false);
    // With no parts the holder is still shown and gets a mesh with zero vertices, not a null one.
    empty.CreateMesh({});
    EXPECT_TRUE(empty.Object().activeSelf());
    EXPECT_EQ(empty.Object().GetComponent<platform::MeshFilter>()->sharedMesh()->vertexCount(), 0);
}

}  // namespace
