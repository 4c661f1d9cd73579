#pragma once

#include <glm/glm.hpp>

#include "platform/core/handle.h"
#include "platform/render/renderer.h"

namespace platform {

class Animator;

/// Joint positions of a posed stick figure in its own space: feet on y = 0, facing +z. Side 0
/// is the +x side (the throwing arm), side 1 the -x side.
struct StickJoints {
    /// Centre of the head.
    glm::vec3 head{0.0f};
    /// Top of the body, where the head sits.
    glm::vec3 neck{0.0f};
    /// Bottom of the body, between the hips.
    glm::vec3 pelvis{0.0f};
    /// Arm joints per side.
    glm::vec3 shoulder[2]{}, elbow[2]{}, hand[2]{};
    /// Leg joints per side.
    glm::vec3 hip[2]{}, knee[2]{}, foot[2]{};
};

/// What a stick figure is doing: weights from 0 to 1 that blend its poses, and the clocks of
/// its cycles. Later poses take over from earlier ones: idle, run, throw, carry, jump, dance;
/// the fall applies on top of whatever the figure was doing.
struct StickMotion {
    /// Seconds of game time; drives breathing and the dance.
    float time = 0.0f;
    /// Run cycles done so far (a whole number of cycles is the same stride).
    float runPhase = 0.0f;
    /// Weight of the run cycle.
    float run = 0.0f;
    /// Weight of the throwing arm.
    float attack = 0.0f;
    /// Position in one throw from 0 to 1; the projectile leaves the hand at 0.5.
    float attackPhase = 0.0f;
    /// Weight of both arms holding a load over the head.
    float carry = 0.0f;
    /// Weight of the tucked jump.
    float jump = 0.0f;
    /// Weight of the victory dance.
    float dance = 0.0f;
    /// From 0 standing to 1 lying flat on the ground.
    float fall = 0.0f;
};

/// Sizes of the figure's parts, for the figure's meshes and the tests.
struct StickDimensions {
    /// Full standing height, feet to the top of the head.
    static constexpr float kHeight = 1.2f;
    /// Radii of the head, body, arms and legs.
    static constexpr float kHeadRadius = 0.17f, kBodyRadius = 0.08f, kArmRadius = 0.05f,
                           kLegRadius = 0.06f;
    /// Bone lengths between joint centres.
    static constexpr float kBody = 0.26f, kUpperArm = 0.24f, kForearm = 0.23f, kThigh = 0.27f,
                           kShin = 0.27f;
};

/// Poses the figure for a motion; pure, so the same motion always gives the same joints.
StickJoints PoseStickFigure(const StickMotion& motion);

/// Draws a stick figure (head, body, two-part arms and legs) in its material's colour, posed
/// from an Animator's parameters: "Run" and "Attack" with the figure moving run, "Attack" with
/// the animator's "Attack" loop (or "AttackSpeed") throws, "Fire" carries a load overhead,
/// "Jump" tucks, "Dance" dances, and the "Death" trigger makes it fall and stay down. Reading
/// the animator never changes it: the death trigger is seen through its count.
///
/// The figure stands with its feet at `footOffset` in the object's space and is `height` tall.
class StickFigure : public Renderer {
public:
    /// The animator whose parameters pose the figure (may live on another object).
    Handle<Animator> animator;

    /// Where the feet stand in the object's space.
    glm::vec3 footOffset() const { return footOffset_; }
    void SetFootOffset(const glm::vec3& offset) { footOffset_ = offset; }
    /// Standing height in the object's units.
    float height() const { return height_; }
    void SetHeight(float h) { height_ = h; }

    /// The motion the figure is drawn with this frame.
    const StickMotion& motion() const { return motion_; }
    /// The joints as drawn this frame, in the figure's own space.
    StickJoints Pose() const { return PoseStickFigure(motion_); }
    /// Local-to-world matrix of the figure's own space (feet at its origin).
    glm::mat4 FigureToWorld() const;

    /// World box around the standing figure.
    Bounds bounds() const override;
    /// Ten items: head, body, and two parts per arm and leg, all in the first slot's colour.
    void CollectDrawItems(DrawList& out) const override;

    /// Remembers how often the death trigger was set before, so only a new death fells it.
    void OnCreate() override;
    /// Reads the animator and eases the pose weights towards it.
    void OnLateUpdate() override;

private:
    void MeasureSpeed(float dt);
    void FollowAnimator(float dt);
    void FollowThrow(const Animator& a, float dt);

    glm::vec3 footOffset_{0.0f};
    float height_ = StickDimensions::kHeight;
    StickMotion motion_;
    int deathsBefore_ = 0;
    float fallSeconds_ = -1.0f;  // negative while alive
    float attackClock_ = 0.0f;
    float speed_ = 0.0f;
    glm::vec3 lastPosition_{0.0f};
    bool primed_ = false;
};

}  // namespace platform
