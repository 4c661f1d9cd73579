#pragma once

#include <cstdint>
#include <glm/glm.hpp>

#include "platform/core/handle.h"
#include "platform/tween/ease.h"
#include "platform/tween/inline_function.h"

namespace platform {
class RectTransform;
class SceneObject;
class Transform;
}  // namespace platform

namespace platform::tween {

class TweenSystem;
class Sequence;

/// A tween callback: any callable, kept without a heap allocation when its captures are small
/// (a Handle and a pointer or two).
using Callback = InlineFunction<void()>;

/// How a looping tween starts its next cycle.
enum class LoopType {
    /// Every cycle plays from the start value to the end value again.
    Restart,
    /// Every cycle goes to the end value and back to the start value (ping-pong, yo-yo).
    Yoyo,
};

/// How a rotation tween turns from its start angles to its end angles.
enum class RotateMode {
    /// The shortest way between the two orientations (never more than 180 degrees).
    Shortest,
    /// Each Euler angle moves straight from its current value (read in [0, 360)) to the end
    /// value, so 350 degrees to 0 turns back through 350 degrees rather than on through 10.
    PerAxis,
};

/// Weak, copyable reference to a running tween or sequence, with the fluent set-up calls.
///
/// Safe to keep in a component across frames: once the tween has ended, was killed or its
/// target was destroyed, IsActive() is false and every call does nothing. Set a tween up in the
/// frame it is made (it takes its start value when it starts playing, after its delay), and
/// before adding it to a sequence.
///
/// Timing: a tween waits `delay`, then plays `loops` cycles of `duration` each (a Yoyo cycle is
/// there and back, so it lasts 2 x duration). Loops 1 (the default) is one cycle; -1 loops
/// without end; 0 counts as 1. So a Yoyo tween with one loop goes to the target and back once,
/// and a Yoyo tween with -1 ping-pongs forever.
///
/// Calls on a tween nested in a sequence (Pause, Play, Kill) act on the outermost sequence,
/// since a sequence is one tween for kill and pause.
///
/// Tweens step once per frame after routines and delayed calls, in game time unless
/// SetUpdate(true). A tween made inside a tween callback plays from the next frame, and a kill
/// that is running does not take it.
class Tween {
public:
    /// An empty reference (inactive).
    Tween() = default;

    /// Easing of the tween. A tween that sets none uses DefaultEase() of the moment it was
    /// made. A sequence always runs in linear time (its steps carry their own eases), so its
    /// waits and callbacks fall exactly where they were placed.
    Tween& SetEase(Ease ease);
    /// Seconds to wait before the tween starts and takes its start value.
    Tween& SetDelay(float seconds);
    /// Number of cycles (-1: without end) and how each new cycle starts; see the class comment.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    /// Runs in real time (unaffected by the time scale) instead of game time.
    Tween& SetUpdate(bool unscaledTime);
    /// Makes the end value an offset added to the start value taken when the tween starts.
    Tween& SetRelative(bool relative = true);

    /// Called once when the tween starts playing, after its delay.
    Tween& OnStart(Callback fn);
    /// Called after every frame step in which the tween played (not while waiting or paused).
    Tween& OnUpdate(Callback fn);
    /// Called once when the tween reaches its end (also through Kill(true)); never for tweens
    /// without end unless they are completed by Kill(true).
    Tween& OnComplete(Callback fn);
    /// Called once when the tween goes away by completing or by Kill; not when its target dies.
    Tween& OnKill(Callback fn);

    /// Stops the tween where it is; it still counts for IsTweening.
    void Pause();
    /// Resumes a paused tween.
    void Play();
    /// Ends the tween. With `complete` it first jumps to its end value and fires OnComplete
    /// (a tween without end finishes its current cycle). Does nothing on an inactive tween.
    void Kill(bool complete = false);

    /// True while the tween exists (waiting, playing or paused).
    bool IsActive() const;
    /// True while the tween exists and is not paused.
    bool IsPlaying() const;
    /// True once the tween has started (its delay is over).
    bool IsStarted() const;
    /// Length of one cycle in seconds (a Yoyo cycle counts both ways), without the delay.
    float Duration() const;
    /// The tween as a sequence, or an empty Sequence when it is not one.
    Sequence AsSequence() const;

    /// True when both refer to the same live tween (two inactive references are equal).
    friend bool operator==(const Tween& a, const Tween& b);

protected:
    friend class TweenSystem;
    Tween(TweenSystem* system, std::uint32_t index, std::uint32_t generation);
    /// The system if this tween is still live, else nullptr.
    TweenSystem* Live() const;

    Handle<TweenSystem> system_;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

/// A tween made of steps on one timeline: tweens, waits and callbacks. A sequence is one tween
/// for kill and pause; it has its own target, delay, loops and callbacks.
///
/// A step's start value is taken when the sequence reaches it, so a jump appended after a move
/// starts where the move ended. A tween without end counts as one cycle inside a sequence.
class Sequence : public Tween {
public:
    /// An empty reference (inactive).
    Sequence() = default;

    /// Adds a tween after everything added so far.
    Sequence& Append(const Tween& tween);
    /// Adds a tween that starts together with the step added last.
    Sequence& Join(const Tween& tween);
    /// Adds a tween at `time` seconds from the sequence's start.
    Sequence& Insert(float time, const Tween& tween);
    /// Adds a wait of `seconds` after everything added so far.
    Sequence& AppendInterval(float seconds);
    /// Adds a call after everything added so far.
    Sequence& AppendCallback(Callback fn);
    /// Adds a call at `time` seconds from the sequence's start.
    Sequence& InsertCallback(float time, Callback fn);

private:
    friend class Tween;
    friend class TweenSystem;
    using Tween::Tween;
};

/// Project-wide easing of tweens that name none: OutQuad, unless changed with SetDefaultEase.
Ease DefaultEase();
/// Changes the project-wide default easing for tweens made from now on.
void SetDefaultEase(Ease ease);

/// World position to `to`.
Tween Move(Transform& transform, const glm::vec3& to, float duration);
/// World x alone to `to`.
Tween MoveX(Transform& transform, float to, float duration);
/// World y alone to `to`.
Tween MoveY(Transform& transform, float to, float duration);
/// World z alone to `to`.
Tween MoveZ(Transform& transform, float to, float duration);
/// Local position to `to`.
Tween LocalMove(Transform& transform, const glm::vec3& to, float duration);
/// Local x alone to `to`.
Tween LocalMoveX(Transform& transform, float to, float duration);
/// Local y alone to `to`.
Tween LocalMoveY(Transform& transform, float to, float duration);
/// Local z alone to `to`.
Tween LocalMoveZ(Transform& transform, float to, float duration);

/// World rotation to Euler angles `to` (degrees).
Tween Rotate(Transform& transform, const glm::vec3& to, float duration,
             RotateMode mode = RotateMode::Shortest);
/// Local rotation to Euler angles `to` (degrees).
Tween LocalRotate(Transform& transform, const glm::vec3& to, float duration,
                  RotateMode mode = RotateMode::Shortest);

/// Local scale to `to`.
Tween Scale(Transform& transform, const glm::vec3& to, float duration);
/// Local scale to `to` on all three axes.
Tween Scale(Transform& transform, float to, float duration);

/// World position to `to` in `jumps` hops of height `power` above the straight line.
Tween Jump(Transform& transform, const glm::vec3& to, float power, int jumps, float duration);
/// Local position to `to` in `jumps` hops of height `power` above the straight line.
Tween LocalJump(Transform& transform, const glm::vec3& to, float power, int jumps, float duration);

/// Shakes the local position around where it is when the shake starts, and ends exactly there.
/// `strength` is the largest offset per axis; `vibrato` the number of direction changes;
/// `randomness` (0 to 180 degrees) how far each new direction may stray from the reverse of
/// the last one; `snapping` rounds the offsets to whole units; `fadeOut` shrinks them to zero.
Tween ShakePosition(Transform& transform, float duration, const glm::vec3& strength,
                    int vibrato = 10, float randomness = 90.0f, bool snapping = false,
                    bool fadeOut = true);
/// Shakes the local rotation by Euler offsets (degrees, per axis) and ends exactly where it
/// started; the other settings are as for ShakePosition.
Tween ShakeRotation(Transform& transform, float duration, const glm::vec3& strength,
                    int vibrato = 10, float randomness = 90.0f, bool fadeOut = true);

/// A float through a getter/setter: from the getter's value at start to `to`.
Tween To(SceneObject& target, InlineFunction<float()> getter, InlineFunction<void(float)> setter,
         float to, float duration);
/// A 2-vector through a getter/setter (anchored positions, offsets).
Tween To(SceneObject& target, InlineFunction<glm::vec2()> getter,
         InlineFunction<void(glm::vec2)> setter, const glm::vec2& to, float duration);
/// A 3-vector through a getter/setter.
Tween To(SceneObject& target, InlineFunction<glm::vec3()> getter,
         InlineFunction<void(glm::vec3)> setter, const glm::vec3& to, float duration);
/// A colour (RGBA) through a getter/setter, so materials, images and texts can all be tweened.
Tween ColorTo(SceneObject& target, InlineFunction<glm::vec4()> getter,
              InlineFunction<void(glm::vec4)> setter, const glm::vec4& to, float duration);
/// A plain float from `from` to `to`, written through `setter` on every step.
Tween FromTo(SceneObject& target, float from, float to, float duration,
             InlineFunction<void(float)> setter);

/// A UI element's anchored position to `to`.
Tween AnchorMove(RectTransform& rect, const glm::vec2& to, float duration);
/// A UI element's anchored x alone to `to`.
Tween AnchorMoveX(RectTransform& rect, float to, float duration);
/// A UI element's anchored y alone to `to`.
Tween AnchorMoveY(RectTransform& rect, float to, float duration);

/// An empty sequence on `target`; fill it with Append, Join, AppendInterval, AppendCallback.
Sequence NewSequence(SceneObject& target);

/// Kills every tween of the game (the calls of Tween::Kill on each); returns how many.
int KillAll(bool complete = false);
/// Kills every tween whose target is `target` (with the sequences they are part of).
int Kill(SceneObject& target, bool complete = false);
/// Kills every tween of the transform's object.
int Kill(Transform& target, bool complete = false);
/// True while a tween of `target` exists, paused ones included.
bool IsTweening(const SceneObject& target);
/// True while a tween of the transform's object exists, paused ones included.
bool IsTweening(const Transform& target);
/// Pauses every tween of `target`; returns how many.
int Pause(SceneObject& target);
/// Resumes every paused tween of `target`; returns how many.
int Play(SceneObject& target);

}  // namespace platform::tween
