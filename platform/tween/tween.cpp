/*
 * Forwards the tween API to TweenSystem, which owns the records holding each tween's state. Tween
 * and Sequence carry a system handle, a slot index and a generation, and resolve them through
 * Live() before touching a record, so a call on an ended tween does nothing. Settings go to the
 * tween's own record, while pause and kill act on the outermost sequence. The Sequence builders
 * place steps by reading and extending two record fields, duration and lastItemAt, and have to run
 * before the sequence starts. The free functions turn their arguments into calls on the system.
 */
#include "platform/tween/tween.h"

#include <algorithm>

#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/tween/tween_system.h"
#include "platform/ui/rect_transform.h"

namespace platform::tween {

// ---- Tween -----------------------------------------------------------------------------------

Tween::Tween(TweenSystem* system, std::uint32_t index, std::uint32_t generation)
    : system_(system), index_(index), generation_(generation) {}

// The reference is resolved anew on every call: the system may be gone, or the slot may hold a
// later tween, which its different generation gives away. Index records_ only after this returns
// non-null.
TweenSystem* Tween::Live() const {
    TweenSystem* s = system_.Get();
    return (s && s->Alive(index_, generation_)) ? s : nullptr;
}

// The ease is read at every step, so a change while playing shows at once. On a sequence the
// stored value goes unread, because sequences are not rendered through an ease.
Tween& Tween::SetEase(Ease ease) {
    if (TweenSystem* s = Live()) s->records_[index_].ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    // A negative wait counts as none. Set a step's delay before adding it to a sequence, whose
    // length is computed from it at that moment.
    if (TweenSystem* s = Live()) s->records_[index_].delay = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (TweenSystem* s = Live()) {
        auto& r = s->records_[index_];
        // Any negative count is stored as -1 and 0 as 1, so SetLoops(-5) runs without end and
        // SetLoops(0) plays once.
        r.loops = loops < 0 ? -1 : std::max(1, loops);
        r.loopType = type;
    }
    return *this;
}

// The flag is read for top-level tweens only; a step follows the clock of its sequence whatever
// its own flag says.
Tween& Tween::SetUpdate(bool unscaledTime) {
    if (TweenSystem* s = Live()) s->records_[index_].unscaled = unscaledTime;
    return *this;
}

// Read once, when the tween starts. Setting it later leaves the end value as it was.
Tween& Tween::SetRelative(bool relative) {
    if (TweenSystem* s = Live()) s->records_[index_].relative = relative;
    return *this;
}

Tween& Tween::OnStart(std::function<void()> fn) {
    if (TweenSystem* s = Live()) s->records_[index_].onStart = std::move(fn);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> fn) {
    if (TweenSystem* s = Live()) s->records_[index_].onUpdate = std::move(fn);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
    if (TweenSystem* s = Live()) s->records_[index_].onComplete = std::move(fn);
    return *this;
}

Tween& Tween::OnKill(std::function<void()> fn) {
    if (TweenSystem* s = Live()) s->records_[index_].onKill = std::move(fn);
    return *this;
}

// Stepping tests the paused flag of top-level records only, so the flag has to be written on the
// root to stop a nested step.
void Tween::Pause() {
    if (TweenSystem* s = Live()) s->records_[s->RootOf(index_)].paused = true;
}

void Tween::Play() {
    if (TweenSystem* s = Live()) s->records_[s->RootOf(index_)].paused = false;
}

// KillRecord climbs to the root itself, so the plain index is passed here.
void Tween::Kill(bool complete) {
    if (TweenSystem* s = Live()) s->KillRecord(index_, complete);
}

bool Tween::IsActive() const {
    return Live() != nullptr;
}

// A step answers with the flag of its outermost sequence. A tween still waiting out its delay
// counts as playing.
bool Tween::IsPlaying() const {
    TweenSystem* s = Live();
    return s && !s->records_[s->RootOf(index_)].paused;
}

// Reads the tween's own record, not the root's: a step the sequence has not reached yet is not
// started, even while the sequence plays.
bool Tween::IsStarted() const {
    TweenSystem* s = Live();
    return s && s->records_[index_].started;
}

// A 0.5 s Yoyo tween gives 1.0 here, and an inactive one gives 0.
float Tween::Duration() const {
    TweenSystem* s = Live();
    return s ? TweenSystem::CycleLength(s->records_[index_]) : 0.0f;
}

Sequence Tween::AsSequence() const {
    TweenSystem* s = Live();
    if (!s || s->records_[index_].kind != TweenSystem::Kind::Sequence) return Sequence();
    return Sequence(s, index_, generation_);
}

bool operator==(const Tween& a, const Tween& b) {
    const TweenSystem* sa = a.Live();
    const TweenSystem* sb = b.Live();
    // With one side dead they are equal only if the other is dead too, whatever slots they once
    // named.
    if (!sa || !sb) return !sa && !sb;
    return sa == sb && a.index_ == b.index_ && a.generation_ == b.generation_;
}

// ---- Sequence --------------------------------------------------------------------------------

Sequence& Sequence::Append(const Tween& tween) {
    // The current duration is the end of the timeline: with 1.0 s filled, a 0.5 s tween lands at
    // 1.0 and the sequence grows to 1.5 s. AddItem rejects a step that is not usable.
    if (TweenSystem* s = Live()) s->AddItem(index_, tween, s->records_[index_].duration);
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    // After AppendInterval the last step is the wait, so a joined tween starts with the wait and
    // not after it.
    if (TweenSystem* s = Live()) s->AddItem(index_, tween, s->records_[index_].lastItemAt);
    return *this;
}

Sequence& Sequence::Insert(float time, const Tween& tween) {
    // An insert also becomes the last step, so a Join that follows pairs with it, wherever it sits
    // on the timeline.
    if (TweenSystem* s = Live()) s->AddItem(index_, tween, std::max(0.0f, time));
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (TweenSystem* s = Live()) {
        auto& r = s->records_[index_];
        // The timeline is fixed once the sequence has started; a late wait is dropped without a
        // warning.
        if (r.started) return *this;
        // With duration 1.0, a 0.5 s wait sets lastItemAt to 1.0 and duration to 1.5: Join then
        // lands at 1.0 and Append at 1.5.
        r.lastItemAt = r.duration;
        r.duration += std::max(0.0f, seconds);
    }
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    if (TweenSystem* s = Live()) InsertCallback(s->records_[index_].duration, std::move(fn));
    return *this;
}

Sequence& Sequence::InsertCallback(float time, std::function<void()> fn) {
    if (TweenSystem* s = Live()) {
        auto& r = s->records_[index_];
        if (r.started) return *this;
        const float at = std::max(0.0f, time);
        r.items.push_back(TweenSystem::Item{TweenSystem::kNone, 0, at, std::move(fn)});
        r.lastItemAt = at;
        // A call placed past the end stretches the sequence so that its time is reached: one at
        // 2.0 in a 1.5 s sequence makes it 2.0 s long.
        r.duration = std::max(r.duration, at);
    }
    return *this;
}

// ---- free functions --------------------------------------------------------------------------

namespace {

// A move of one axis only; the tween leaves the other two as they are when it plays.
Tween MoveOnAxis(Transform& transform, float to, float duration, bool local, int axis) {
    // The zeros on the other two axes are never written to the transform, since only the component
    // named by axis is copied from the result.
    glm::vec3 target(0.0f);
    target[axis] = to;
    return TweenSystem::Get().MakeMove(transform, target, duration, local, axis);
}

}  // namespace

Ease DefaultEase() {
    return TweenSystem::Get().defaultEase();
}

// A tween copies the default when it is made, so tweens that already exist keep theirs.
void SetDefaultEase(Ease ease) {
    TweenSystem::Get().SetDefaultEase(ease);
}

// Axis -1 stands for the whole vector; 0, 1 and 2 pick a single component.
Tween Move(Transform& transform, const glm::vec3& to, float duration) {
    return TweenSystem::Get().MakeMove(transform, to, duration, false, -1);
}

Tween MoveX(Transform& transform, float to, float duration) {
    return MoveOnAxis(transform, to, duration, false, 0);
}

Tween MoveY(Transform& transform, float to, float duration) {
    return MoveOnAxis(transform, to, duration, false, 1);
}

Tween MoveZ(Transform& transform, float to, float duration) {
    return MoveOnAxis(transform, to, duration, false, 2);
}

Tween LocalMove(Transform& transform, const glm::vec3& to, float duration) {
    return TweenSystem::Get().MakeMove(transform, to, duration, true, -1);
}

Tween LocalMoveX(Transform& transform, float to, float duration) {
    return MoveOnAxis(transform, to, duration, true, 0);
}

Tween LocalMoveY(Transform& transform, float to, float duration) {
    return MoveOnAxis(transform, to, duration, true, 1);
}

Tween LocalMoveZ(Transform& transform, float to, float duration) {
    return MoveOnAxis(transform, to, duration, true, 2);
}

Tween Rotate(Transform& transform, const glm::vec3& to, float duration, RotateMode mode) {
    return TweenSystem::Get().MakeRotate(transform, to, duration, false, mode);
}

Tween LocalRotate(Transform& transform, const glm::vec3& to, float duration, RotateMode mode) {
    return TweenSystem::Get().MakeRotate(transform, to, duration, true, mode);
}

Tween Scale(Transform& transform, const glm::vec3& to, float duration) {
    return TweenSystem::Get().MakeScale(transform, to, duration);
}

Tween Scale(Transform& transform, float to, float duration) {
    return TweenSystem::Get().MakeScale(transform, glm::vec3(to), duration);
}

Tween Jump(Transform& transform, const glm::vec3& to, float power, int jumps, float duration) {
    return TweenSystem::Get().MakeJump(transform, to, power, jumps, duration, false);
}

Tween LocalJump(Transform& transform, const glm::vec3& to, float power, int jumps, float duration) {
    return TweenSystem::Get().MakeJump(transform, to, power, jumps, duration, true);
}

Tween ShakePosition(Transform& transform, float duration, const glm::vec3& strength, int vibrato,
                    float randomness, bool snapping, bool fadeOut) {
    return TweenSystem::Get().MakeShake(transform, duration, strength, vibrato, randomness,
                                        snapping, fadeOut, false);
}

Tween ShakeRotation(Transform& transform, float duration, const glm::vec3& strength, int vibrato,
                    float randomness, bool fadeOut) {
    return TweenSystem::Get().MakeShake(transform, duration, strength, vibrato, randomness, false,
                                        fadeOut, true);
}

Tween To(SceneObject& target, std::function<float()> getter, std::function<void(float)> setter,
         float to, float duration) {
    // Values of every width travel as a vec4, with the unused components at zero. The zero start
    // value is a placeholder that the getter's result replaces when the tween starts.
    return TweenSystem::Get().MakeValue(
        target, [get = std::move(getter)] { return glm::vec4(get(), 0, 0, 0); },
        [set = std::move(setter)](const glm::vec4& v) { set(v.x); }, glm::vec4(0.0f),
        glm::vec4(to, 0, 0, 0), duration);
}

Tween To(SceneObject& target, std::function<glm::vec2()> getter,
         std::function<void(glm::vec2)> setter, const glm::vec2& to, float duration) {
    return TweenSystem::Get().MakeValue(
        target, [get = std::move(getter)] { return glm::vec4(get(), 0, 0); },
        [set = std::move(setter)](const glm::vec4& v) { set(glm::vec2(v)); }, glm::vec4(0.0f),
        glm::vec4(to, 0, 0), duration);
}

Tween To(SceneObject& target, std::function<glm::vec3()> getter,
         std::function<void(glm::vec3)> setter, const glm::vec3& to, float duration) {
    return TweenSystem::Get().MakeValue(
        target, [get = std::move(getter)] { return glm::vec4(get(), 0); },
        [set = std::move(setter)](const glm::vec4& v) { set(glm::vec3(v)); }, glm::vec4(0.0f),
        glm::vec4(to, 0), duration);
}

Tween ColorTo(SceneObject& target, std::function<glm::vec4()> getter,
              std::function<void(glm::vec4)> setter, const glm::vec4& to, float duration) {
    return TweenSystem::Get().MakeValue(
        target, std::move(getter), [set = std::move(setter)](const glm::vec4& v) { set(v); },
        glm::vec4(0.0f), to, duration);
}

// No getter is involved, so the given start value is kept when the tween starts.
Tween FromTo(SceneObject& target, float from, float to, float duration,
             std::function<void(float)> setter) {
    // The setter goes in as it is: wrapping it in another function object would cost a heap
    // allocation on every float tween (the stage's liquid level makes one every physics step).
    return TweenSystem::Get().MakeFloat(target, from, to, duration, std::move(setter));
}

namespace {

// One anchored axis (0 or 1), or both (-1); the rect is held weakly, like every tween target.
Tween AnchorTween(RectTransform& rect, const glm::vec2& to, float duration, int axis) {
    Handle<RectTransform> h(&rect);
    // If the rect is gone the getter yields zero and the setter does nothing, so neither touches a
    // dead element.
    auto get = [h] { return h ? glm::vec4(h->anchoredPosition(), 0, 0) : glm::vec4(0.0f); };
    auto set = [h, axis](const glm::vec4& v) {
        if (!h) return;
        // The position is read afresh at each step and only one component replaced, so an x tween
        // and a y tween can run on the same rect together.
        glm::vec2 p = h->anchoredPosition();
        if (axis < 0) {
            p = glm::vec2(v);
        } else {
            p[axis] = v[axis];
        }
        h->SetAnchoredPosition(p);
    };
    return TweenSystem::Get().MakeValue(rect.Object(), get, set, glm::vec4(0.0f),
                                        glm::vec4(to, 0, 0), duration);
}

}  // namespace

Tween AnchorMove(RectTransform& rect, const glm::vec2& to, float duration) {
    return AnchorTween(rect, to, duration, -1);
}

Tween AnchorMoveX(RectTransform& rect, float to, float duration) {
    return AnchorTween(rect, glm::vec2(to, 0), duration, 0);
}

Tween AnchorMoveY(RectTransform& rect, float to, float duration) {
    return AnchorTween(rect, glm::vec2(0, to), duration, 1);
}

// The sequence has zero length until steps are added, and each step extends it as needed.
Sequence NewSequence(SceneObject& target) {
    return TweenSystem::Get().MakeSequence(target);
}

// Counts top-level tweens, so a sequence adds one however many steps it has.
int KillAll(bool complete) {
    return TweenSystem::Get().KillAll(complete);
}

int Kill(SceneObject& target, bool complete) {
    return TweenSystem::Get().Kill(target, complete);
}

// Tweens are keyed by scene object, so this also takes tweens made on the object itself, such as
// those from To or FromTo.
int Kill(Transform& target, bool complete) {
    return TweenSystem::Get().Kill(target.Object(), complete);
}

// Steps inside sequences count too, even when the sequence itself has another target.
bool IsTweening(const SceneObject& target) {
    return TweenSystem::Get().IsTweening(target);
}

bool IsTweening(const Transform& target) {
    return TweenSystem::Get().IsTweening(target.Object());
}

// Returns how many top-level tweens changed state; those already paused are not counted.
int Pause(SceneObject& target) {
    return TweenSystem::Get().SetPaused(target, true);
}

int Play(SceneObject& target) {
    return TweenSystem::Get().SetPaused(target, false);
}

}  // namespace platform::tween
