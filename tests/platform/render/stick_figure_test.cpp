/*
 * Tests a procedural stick figure on two levels. The pose tests feed blend weights and phases
 * straight into a function that returns joint positions, with no engine involved, and check
 * heights, directions and bone lengths. The component tests build a small object tree, set
 * animator parameters, run frames and look at the motion, pose and draw items that result. Frames
 * must run between a parameter change and its check, because the weights ease towards their
 * targets over time.
 */
#include "platform/render/stick_figure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/animator.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/render_pipeline.h"

namespace platform {
namespace {

using D = StickDimensions;

// Phase counts whole cycles, so 0.25 and 1.25 are the same moment of the stride.
StickMotion Running(float phase) {
    StickMotion m;
    m.run = 1.0f;
    m.runPhase = phase;
    return m;
}

// The throw is laid over a full run at a fixed stride, so between two results only the throw's
// phase differs.
StickMotion Throwing(float phase) {
    StickMotion m = Running(0.3f);
    m.attack = 1.0f;
    m.attackPhase = phase;
    return m;
}

// The head joint is the centre of the head, so the radius is added to reach the crown.
float Highest(const StickJoints& j) {
    return j.head.y + D::kHeadRadius;
}

// Foot joints lie on the leg's centre line. A figure standing on the ground has its lower foot
// joint one leg radius above 0.
float LowestFoot(const StickJoints& j) {
    return std::min(j.foot[0].y, j.foot[1].y) - D::kLegRadius;
}

TEST(StickPose, StandsExactlyAsTallAsTheBodyItReplacesWithFeetOnTheGround) {
    const StickJoints j = PoseStickFigure(StickMotion{});
    EXPECT_NEAR(Highest(j), D::kHeight, 0.01f);
    EXPECT_NEAR(LowestFoot(j), 0.0f, 0.005f);
    // Hands hang at the sides, below the shoulders and beside the body.
    for (int side = 0; side < 2; ++side) {
        EXPECT_LT(j.hand[side].y, j.shoulder[side].y - 0.3f);
        // Side 0 is at positive x and side 1 at negative x; the sign folds both into one check
        // that the hand is outside the body.
        EXPECT_GT(j.hand[side].x * (side == 0 ? 1.0f : -1.0f), 0.05f);
    }
}

TEST(StickPose, RunCycleSwingsTheLegsInOppositePhaseAndKeepsAFootOnTheGround) {
    for (float phase : {0.25f, 0.75f, 1.25f}) {
        const StickJoints j = PoseStickFigure(Running(phase));
        // Offsets of foot 0 and foot 1 from the pelvis along z, where positive is forward. Despite
        // the names either may be the leading one: at phase 0.25 it is foot 0, at 0.75 foot 1.
        const float front = j.foot[0].z - j.pelvis.z, back = j.foot[1].z - j.pelvis.z;
        SCOPED_TRACE(phase);
        EXPECT_GT(std::fabs(front), 0.15f);
        EXPECT_LT(front * back, 0.0f);  // one leg ahead, the other behind
        // Each arm swings against its own leg.
        EXPECT_LT((j.elbow[0].z - j.shoulder[0].z) * front, 0.0f);
        // A negative product means that elbow and foot of the same side are on opposite sides of
        // the body.
        EXPECT_LT((j.elbow[1].z - j.shoulder[1].z) * back, 0.0f);
        EXPECT_NEAR(LowestFoot(j), 0.0f, 0.005f);
    }
    // Half a cycle later the legs have swapped.
    const StickJoints a = PoseStickFigure(Running(0.25f)), b = PoseStickFigure(Running(0.75f));
    EXPECT_GT(a.foot[0].z, a.foot[1].z);
    EXPECT_LT(b.foot[0].z, b.foot[1].z);
    // A whole cycle later the pose repeats.
    const StickJoints c = PoseStickFigure(Running(1.25f));
    EXPECT_NEAR(glm::length(a.foot[0] - c.foot[0]), 0.0f, 1e-4f);
}

TEST(StickPose, ThrowRaisesTheThrowingArmOverTheHeadAndLetsGoInFront) {
    // Side 0 is the throwing arm. Its hand is still below the shoulder at 0.15 of the throw,
    // behind it at 0.44 and in front at 0.5, so the forward swing fits into a short stretch of the
    // phase.
    const StickJoints low = PoseStickFigure(Throwing(0.15f));
    EXPECT_LT(low.hand[0].y, low.shoulder[0].y);
    // Cocked behind the head, then straight up and forward at the release.
    const StickJoints cocked = PoseStickFigure(Throwing(0.44f));
    EXPECT_GT(cocked.elbow[0].y, cocked.head.y);
    EXPECT_LT(cocked.hand[0].z, cocked.shoulder[0].z);
    const StickJoints release = PoseStickFigure(Throwing(0.5f));
    EXPECT_GT(release.hand[0].y, release.head.y);
    EXPECT_GT(release.hand[0].z, release.shoulder[0].z);
    // The other arm never goes over the head.
    for (float p : {0.0f, 0.3f, 0.44f, 0.5f, 0.7f}) {
        // The limit is taken from the release pose and stays the same for all phases, so the other
        // hand is held to one fixed height.
        EXPECT_LT(PoseStickFigure(Throwing(p)).hand[1].y, Highest(release) - 0.2f) << p;
    }
}

TEST(StickPose, CarryingHoldsBothHandsOverTheHead) {
    StickMotion m;
    m.carry = 1.0f;
    const StickJoints j = PoseStickFigure(m);
    for (int side = 0; side < 2; ++side) EXPECT_GT(j.hand[side].y, Highest(j) + 0.04f);
    EXPECT_LT(std::fabs(j.hand[0].x - j.hand[1].x), 0.45f);  // close together under the load
}

TEST(StickPose, DeathLaysTheFigureDownOnItsBack) {
    // The run weight stays at 1, so this also shows that a full fall wins over running.
    StickMotion m = Running(0.4f);
    m.fall = 1.0f;
    const StickJoints j = PoseStickFigure(m);
    EXPECT_NEAR(j.head.y, D::kHeadRadius, 0.02f);  // head resting on the ground
    EXPECT_LT(j.head.z, j.pelvis.z - 0.4f);        // fallen backwards
    // The band allows for limbs resting at different heights, but a joint left at standing height
    // or sunk into the ground fails.
    for (const glm::vec3& p : {j.neck, j.pelvis, j.hand[0], j.hand[1], j.foot[0], j.foot[1]}) {
        EXPECT_LT(p.y, 0.35f);
        EXPECT_GT(p.y, -0.05f);
    }
    // Halfway down it is already lower than standing but not yet flat.
    m.fall = 0.5f;
    // The fall weight is the progress of the fall, so 0.5 must give a height between lying and
    // standing.
    const float half = Highest(PoseStickFigure(m));
    EXPECT_LT(half, D::kHeight - 0.2f);
    EXPECT_GT(half, 0.5f);
}

// Blending directions, never positions, keeps every bone its length in every pose and mix.
TEST(StickPose, EveryPoseAndBlendKeepsTheBoneLengths) {
    std::vector<StickMotion> motions;
    // Three weights for each of six settings make 18 mixtures. At weight 0 most of them are a
    // plain run, at 1 the chosen motion is complete over a run weight of 0.5, and 0.35 lies in
    // between, where blending positions would shorten the bones.
    for (float w : {0.0f, 0.35f, 1.0f}) {
        for (int kind = 0; kind < 6; ++kind) {
            StickMotion m = Running(0.37f);
            m.run = 1.0f - w * 0.5f;
            m.time = 1.3f;
            m.attackPhase = 0.47f;
            // Pointers into this motion let the loop choose which weight to set. Run is listed
            // last, so for kind 5 the value set above is replaced by w itself, and w = 0 then
            // gives a figure that does not run.
            float* weights[] = {&m.attack, &m.carry, &m.jump, &m.dance, &m.fall, &m.run};
            *weights[kind] = w;
            motions.push_back(m);
        }
    }
    for (const StickMotion& m : motions) {
        const StickJoints j = PoseStickFigure(m);
        EXPECT_NEAR(glm::length(j.neck - j.pelvis), D::kBody, 1e-4f);
        for (int s = 0; s < 2; ++s) {
            EXPECT_NEAR(glm::length(j.elbow[s] - j.shoulder[s]), D::kUpperArm, 1e-4f);
            EXPECT_NEAR(glm::length(j.hand[s] - j.elbow[s]), D::kForearm, 1e-4f);
            EXPECT_NEAR(glm::length(j.knee[s] - j.hip[s]), D::kThigh, 1e-4f);
            EXPECT_NEAR(glm::length(j.foot[s] - j.knee[s]), D::kShin, 1e-4f);
        }
    }
}

// The stickman template's layout: the figure on a body 0.6 above the root's feet, its animator
// on a sibling object.
class StickFigureTest : public ::testing::Test {
protected:
    // Feet end up at the root's height: the body is 0.6 up and the foot offset takes 0.6 off
    // again. The animator is handed over explicitly, since it sits on neither the body nor a
    // parent of it.
    StickFigureTest() {
        root = &engine.scene().CreateObject("Stickman");
        root->transform().SetPosition({2.0f, 0.0f, 5.0f});
        SceneObject& body = engine.scene().CreateObject("Body", &root->transform());
        body.transform().SetLocalPosition({0.0f, 0.6f, 0.0f});
        animator =
            &engine.scene().CreateObject("Animated", &root->transform()).AddComponent<Animator>();
        figure = &body.AddComponent<StickFigure>();
        figure->animator = animator;
        figure->SetFootOffset({0.0f, -0.6f, 0.0f});
        figure->SetSharedMaterial(Material::Create("Stickman", {0.2f, 0.6f, 1.0f, 1.0f}));
    }
    // Asks the figure directly instead of going through the pipeline, so an empty list shows that
    // the figure itself refuses to draw when switched off.
    DrawList Draw() const {
        DrawList list;
        figure->CollectDrawItems(list);
        return list;
    }
    // Looks for this very figure among the pipeline's renderers, comparing by address.
    bool Registered() {
        for (const auto& r : RenderPipeline::Of(engine).renderers().items()) {
            if (r.Get() == figure) return true;
        }
        return false;
    }
    Engine engine;
    SceneObject* root = nullptr;
    Animator* animator = nullptr;
    StickFigure* figure = nullptr;
};

TEST_F(StickFigureTest, DrawsTenPartsInItsColourStandingOnTheRootsFeet) {
    engine.RunFrames(2, 0.02f);
    const DrawList list = Draw();
    ASSERT_EQ(list.items.size(), 10u);
    float top = -1e9f;
    for (const DrawItem& item : list.items) {
        EXPECT_EQ(item.color, glm::vec4(0.2f, 0.6f, 1.0f, 1.0f));
        EXPECT_FALSE(item.transparent);
        ASSERT_NE(item.mesh, nullptr);
        // Each part's box is carried into world space by its model matrix. The root stands at
        // height 0, so the highest top is the figure's height, 1.2.
        top = std::max(top, item.mesh->bounds().Transformed(item.model).max().y);
    }
    EXPECT_NEAR(top, 1.2f, 0.02f);
    EXPECT_EQ(list.items[0].mesh, Draw().items[0].mesh);  // meshes are shared, not remade
    const Bounds b = figure->bounds();
    // The point is 1.1 above the root's feet, near the top of the figure, so bounds that ignored
    // the root's position would miss it.
    EXPECT_TRUE(b.Contains(glm::vec3(2.0f, 1.1f, 5.0f)));
}

TEST_F(StickFigureTest, NothingIsDrawnWhileDisabledOrInactive) {
    EXPECT_TRUE(Registered());
    figure->SetEnabled(false);
    EXPECT_FALSE(Registered());
    EXPECT_TRUE(Draw().items.empty());
    // Enabled again first, so that the inactive root is the only reason left for not drawing. No
    // frame runs in this test: registration follows each switch at once.
    figure->SetEnabled(true);
    root->SetActive(false);
    EXPECT_FALSE(Registered());
    EXPECT_TRUE(Draw().items.empty());
}

TEST_F(StickFigureTest, LegsRunOnlyWhileTheFigureMoves) {
    animator->SetBool("Run", true);
    engine.RunFrames(30, 0.02f);
    EXPECT_LT(figure->motion().run, 0.05f);  // told to run but standing still
    for (int i = 0; i < 30; ++i) {
        // The move comes before each frame, so each update sees a step of 0.16 in 0.02 s. The Run
        // flag alone is not enough; the legs need real movement of the root as well.
        root->transform().Translate({0.0f, 0.0f, 0.16f});  // 8 units a second
        engine.RunFrames(1, 0.02f);
    }
    EXPECT_GT(figure->motion().run, 0.95f);
    animator->SetBool("Run", false);
    engine.RunFrames(30, 0.02f);
    // The flag is off and the root has stopped, and 0.6 s is enough for the weight to ease back
    // down.
    EXPECT_LT(figure->motion().run, 0.05f);
}

TEST_F(StickFigureTest, FollowsTheAnimatorsAttackLoopAndBools) {
    animator->AddLoop("Attack", "Attack", 1.0f, "AttackSpeed");
    animator->SetFloat("AttackSpeed", 1.0f);
    animator->SetBool("Attack", true);
    animator->SetBool("Fire", true);
    engine.RunFrames(20, 0.02f);
    // The throw's phase is read from the animator's loop and not kept on a clock of its own, so
    // arm and attack cannot drift apart.
    EXPECT_NEAR(figure->motion().attackPhase, animator->LoopProgress("Attack"), 1e-5f);
    EXPECT_GT(figure->motion().attack, 0.9f);
    // The carry pose is driven by the bool named Fire.
    EXPECT_GT(figure->motion().carry, 0.9f);
    animator->SetBool("Dance", true);
    engine.RunFrames(20, 0.02f);
    EXPECT_GT(figure->motion().dance, 0.9f);
}

TEST_F(StickFigureTest, DeathTriggerFellsTheFigureForGoodWithoutConsumingIt) {
    animator->AddParameter("Death", AnimatorParameterType::Trigger);
    animator->SetBool("Run", true);
    engine.RunFrames(5, 0.02f);
    EXPECT_EQ(figure->motion().fall, 0.0f);
    animator->SetTrigger("Death");
    engine.RunFrames(40, 0.02f);
    // The figure only looks at the trigger. Consuming it would take it away from whatever else
    // waits for it on the same animator.
    EXPECT_TRUE(animator->GetTrigger("Death"));
    // Exact equality holds because the fall stops at 1 instead of creeping towards it.
    EXPECT_EQ(figure->motion().fall, 1.0f);
    animator->ResetTrigger("Death");  // a reset trigger leaves it lying
    engine.RunFrames(5, 0.02f);
    EXPECT_EQ(figure->motion().fall, 1.0f);
    EXPECT_LT(figure->Pose().head.y, 0.3f);
}

TEST_F(StickFigureTest, ADeathBeforeTheFigureExistedDoesNotFellIt) {
    Animator& old = engine.scene().CreateObject("Old").AddComponent<Animator>();
    // Set and reset leaves no trigger pending, yet the animator has seen a death. Only one that
    // comes after the figure starts may fell it.
    old.SetTrigger("Death");
    old.ResetTrigger("Death");
    SceneObject& body = engine.scene().CreateObject("Body2");
    // With the body inactive, the animator can be assigned before the figure is activated, so the
    // figure starts out already knowing which animator it follows.
    body.SetActive(false);
    auto& late = body.AddComponent<StickFigure>();
    late.animator = &old;
    body.SetActive(true);
    engine.RunFrames(30, 0.02f);
    EXPECT_EQ(late.motion().fall, 0.0f);
}

}  // namespace
}  // namespace platform
