/*
 * Keeps tweens as records in reusable slots and moves them forward once per OnTweens call. The
 * pass advances top-level records through Goto, which starts a record, writes its value to the
 * target and fires its callbacks; a sequence hands its time on to its steps, which go through Goto
 * in turn. Callbacks may kill or make tweens, so depth_ counts the passes and kills in progress:
 * dead slots are recycled, and tweens made meanwhile released to play, only when the outermost one
 * unwinds. Code that continues with a record after a callback has to check its generation again.
 */
#include "platform/tween/tween_system.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/scene_object.h"
#include "platform/core/transform.h"

namespace platform::tween {

namespace {

constexpr float kTwoPi = 6.28318530718f;

// A uniform height z with a uniform angle gives directions spread evenly over the sphere. For z =
// 0.6 the circle at that height has radius 0.8.
glm::vec3 RandomUnit(Random& random) {
    const float z = random.Range(-1.0f, 1.0f);
    const float a = random.Range(0.0f, kTwoPi);
    // Rounding could push 1 - z * z just below zero near the poles, and the square root would then
    // be NaN.
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

// Turns `dir` by up to `maxDegrees` about a random axis across it, so shakes keep reversing
// roughly but never in a fixed pattern.
glm::vec3 Deviate(const glm::vec3& dir, float maxDegrees, Random& random) {
    glm::vec3 axis = glm::cross(dir, RandomUnit(random));
    // The cross product vanishes when the random vector is parallel to dir, and normalizing it
    // would give NaN. The up axis is tried next; if dir is vertical too, the x axis is sure to lie
    // across it.
    if (glm::dot(axis, axis) < 1e-8f) axis = glm::cross(dir, glm::vec3(0, 1, 0));
    if (glm::dot(axis, axis) < 1e-8f) axis = glm::vec3(1, 0, 0);
    const float angle = glm::radians(random.Range(-maxDegrees, maxDegrees));
    return glm::angleAxis(angle, glm::normalize(axis)) * dir;
}

// Splits a sequence's body time into a leg number and the time within that leg.
void LegOf(float body, float length, long long legCount, long long& leg, float& within) {
    // Needs a positive length. With length 2 and 3 legs, body 5 is leg 2 at 1.0.
    leg = static_cast<long long>(std::floor(body / length));
    // The exact end belongs to the last leg at full length, not to a leg beyond it: body 6 of
    // three 2 s legs gives leg 2 at 2.0. A negative legCount means no last leg.
    if (legCount >= 0 && leg >= legCount) {
        leg = legCount - 1;
        within = length;
    } else {
        within = body - static_cast<float>(leg) * length;
    }
}

}  // namespace

TweenSystem::TweenSystem(Engine& engine) : engine_(&engine) {
    MakeRoom();
    // Room for as many sequences of up to eight steps, and shakes of up to 15 direction
    // changes, as a busy level has at once.
    items_.Reserve(32);
    waypoints_.Reserve(32);
}

TweenSystem::~TweenSystem() = default;

TweenSystem& TweenSystem::Get() {
    return Engine::Current().GetOrAddSystem<TweenSystem>();
}

// ---- records ---------------------------------------------------------------------------------

Tween TweenSystem::Allocate(Kind kind, SceneObject& target, float duration) {
    // Slots freed earlier are reused before new ones are added. The slot keeps the generation that
    // Discard raised, so references to its former tween do not match the new one.
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = NewRecord();
    }
    Record& r = records_[index];
    r.state = State::Active;
    r.kind = kind;
    r.target = Handle<SceneObject>(&target);
    r.duration = std::max(0.0f, duration);
    // The default ease is copied now, so a later change of the default does not reach this tween.
    r.ease = kind == Kind::Sequence ? Ease::Linear : defaultEase_;
    // A depth above zero means that a step or a kill is on the stack.
    if (depth_ > 0) {
        // Made by a tween callback: it plays from the next frame and is not swept up by the
        // kill that is running.
        r.fresh = true;
        freshList_.push_back(index);
    }
    return Tween(this, index, r.generation);
}

// A record never used before. A new block of records comes with room in every index list
// for all of them, so freeing, killing and the fresh list never allocate.
std::uint32_t TweenSystem::NewRecord() {
    // The new record lands at the old size, so its index is taken before the list grows.
    const auto index = static_cast<std::uint32_t>(records_.size());
    records_.Extend();
    Reserve(records_.capacity());
    return index;
}

// Records and every index list, room for `records` of them. Records are only ever added at the
// end and reused from the free list, so room made ahead changes no index a tween gets.
void TweenSystem::Reserve(std::size_t records) {
    records_.Reserve(records);
    // The capacity can exceed the number asked for, and the index lists must match what records_
    // can really hold. A slot is recycled only in Cleanup, so it sits in each list at most once.
    const std::size_t room = records_.capacity();
    free_.reserve(room);
    pendingFree_.reserve(room);
    freshList_.reserve(room);
}

// A block of records above the most in use at once so far, and never less than the busiest
// shipped moments need (pieces flying into the tubes start well over a hundred tweens, and a
// level's first burst can go a block past the level before it): growing is left to play only
// where a level goes more than a block beyond everything seen before.
void TweenSystem::MakeRoom() {
    Reserve(std::max(records_.size(), kInitialRecords) + kRecordBlock);
}

// Bounds, state and generation must all match; otherwise the slot is empty, dead or already holds
// another tween.
TweenSystem::Record* TweenSystem::Find(std::uint32_t index, std::uint32_t generation) {
    if (index >= records_.size()) return nullptr;
    Record& r = records_[index];
    return (r.state == State::Active && r.generation == generation) ? &r : nullptr;
}

const TweenSystem::Record* TweenSystem::Find(std::uint32_t index, std::uint32_t generation) const {
    if (index >= records_.size()) return nullptr;
    const Record& r = records_[index];
    return (r.state == State::Active && r.generation == generation) ? &r : nullptr;
}

bool TweenSystem::Alive(std::uint32_t index, std::uint32_t generation) const {
    return Find(index, generation) != nullptr;
}

std::uint32_t TweenSystem::RootOf(std::uint32_t index) const {
    while (records_[index].parent != kNone) index = records_[index].parent;
    // The climb ends because AddItem refuses a step that would close a ring of parents.
    return index;
}

// An object already being destroyed counts as gone, even though its handle still resolves.
bool TweenSystem::TargetAlive(const Record& r) {
    const SceneObject* object = r.target.Get();
    return object && !object->IsDestroying();
}

float TweenSystem::CycleLength(const Record& r) {
    return r.loopType == LoopType::Yoyo ? 2.0f * r.duration : r.duration;
}

// Time a step takes up in a sequence. A 1 s Yoyo tween with 2 loops and a 0.5 s delay spans 0.5 +
// 2 * 2 = 4.5 s; an endless one counts a single cycle.
float TweenSystem::Span(const Record& r) {
    return r.delay + CycleLength(r) * static_cast<float>(std::max(1, r.loops));
}

// Ends a record silently, steps included. Raising the generation makes every reference to it
// inactive at once, while the slot and its callbacks stay until Cleanup. The callers here hold
// depth_ above zero, so a sequence's step list also outlasts the loop below.
void TweenSystem::Discard(std::uint32_t index) {
    Record& r = records_[index];
    if (r.state != State::Active) return;
    r.state = State::Dead;
    ++r.generation;
    pendingFree_.push_back(index);
    if (r.kind == Kind::Sequence) {
        for (std::size_t k = 0; k < r.items.size; ++k) {
            const Item& item = items_.At(r.items, k);
            // A step may have ended earlier because its object died, and its slot may have been
            // reused since; the generation keeps the new owner from being discarded.
            if (item.index != kNone && Alive(item.index, item.generation)) Discard(item.index);
        }
    }
    if (depth_ == 0) Cleanup();
}

void TweenSystem::Unwind() {
    // Only the outermost level goes on. Inner levels leave the slots alone, because callers
    // further up the stack still use references to them.
    if (--depth_ > 0) return;
    Cleanup();
    // From here on the tweens made by callbacks are ordinary ones that the next pass steps.
    for (std::uint32_t index : freshList_) records_[index].fresh = false;
    freshList_.clear();
}

void TweenSystem::Cleanup() {
    for (std::uint32_t index : pendingFree_) {
        Record& r = records_[index];
        // The generation has to survive the reset. If it fell back to its initial value, an old
        // reference could match a later tween in this slot.
        const std::uint32_t generation = r.generation;
        // The chunks go to the next sequence or shake, whichever slot it gets.
        waypoints_.Clear(r.waypoints);
        items_.Clear(r.items);
        // Resetting the record also destroys its callbacks and whatever they captured. The two
        // lists are cleared first because the reset wipes the fields that refer to them.
        r = Record{};
        r.generation = generation;
        free_.push_back(index);
    }
    pendingFree_.clear();
}

// ---- stepping --------------------------------------------------------------------------------

void TweenSystem::OnTweens(float delta, float unscaledDelta) {
    ++depth_;
    // The count is taken before any callback runs, so records added during the pass are not
    // visited. New tweens that land in reused slots below it are skipped by their fresh flag.
    const std::size_t count = records_.size();
    for (std::uint32_t i = 0; i < count; ++i) {
        Record& r = records_[i];
        // Steps are skipped because their sequence drives them.
        if (r.state != State::Active || r.parent != kNone || r.fresh || r.paused) continue;
        if (!TargetAlive(r)) {
            Discard(i);
            continue;
        }
        // Remembered because callbacks inside Goto can kill this record.
        const std::uint32_t generation = r.generation;
        // Position is summed in double, so long-running tweens do not lose small frame times to
        // rounding.
        const bool done =
            Goto(i, r.position + static_cast<double>(r.unscaled ? unscaledDelta : delta));
        if (!Alive(i, generation)) continue;
        // A Kill(true) made by one of the tween's own callbacks was put off until now. It wins
        // over a normal end.
        if (r.completeRequested) {
            KillRecord(i, true);
        } else if (done) {
            // The end value and onComplete were handled in Goto, so this only retires the record
            // and fires onKill.
            KillRecord(i, false);
        }
    }
    Unwind();
}

void TweenSystem::OnSceneLoaded() {
    MakeRoom();
}

void TweenSystem::OnSceneUnloaded() {
    ++depth_;
    for (std::uint32_t i = 0; i < records_.size(); ++i) {
        const Record& r = records_[i];
        // Catches paused tweens as well, which the regular pass skips before it looks at their
        // target. No callback fires.
        if (r.state == State::Active && r.parent == kNone && !TargetAlive(r)) Discard(i);
    }
    Unwind();
}

bool TweenSystem::Goto(std::uint32_t index, double position) {
    // Moves a record to an absolute position in seconds, delay included, forwards or backwards.
    // Returns true only when it stands at its end and is still alive. The reference r is used
    // after callbacks that may add records, so records_ must not move its elements when it grows.
    Record& r = records_[index];
    const std::uint32_t generation = r.generation;
    r.position = position;
    if (position < static_cast<double>(r.delay)) {
        // Only a sequence playing backwards brings a started step back before its delay.
        if (r.started && r.kind != Kind::Sequence) Render(r, 0.0f, false);
        return false;
    }
    // While busy is set, a Kill(true) from a callback is only noted. The early returns below leave
    // it set, which does no harm since the record is dead by then.
    r.busy = true;
    if (!r.started) {
        // Stays set for the record's life, so the start value is taken once, even when a looping
        // sequence replays the step.
        r.started = true;
        Start(r);
        if (r.onStart) {
            r.onStart();
            if (!Alive(index, generation)) return false;
        }
    }
    double exact = position - static_cast<double>(r.delay);
    bool done = false;
    if (r.loops >= 0) {
        // Frame times arrive as floats (0.02f is a hair under 0.02 s): a microsecond of
        // tolerance lets 25 frames of 0.02f end a 0.5 s tween, as the player would expect.
        constexpr double kTolerance = 1e-6;
        // A 0.5 s Yoyo tween with 2 loops ends at 2.0 s. The position snaps to that total, so
        // overshoot from the last frame is dropped.
        const double total = static_cast<double>(CycleLength(r)) * r.loops;
        if (exact + kTolerance >= total) {
            exact = total;
            done = true;
        }
    }
    float body = static_cast<float>(exact);
    if (!done && r.loops >= 0) {
        // A body that rounds up to the tween's end in float is not the end yet: keep it just
        // inside, or the last cycle would wrap back to its start for a frame.
        const float end = CycleLength(r) * static_cast<float>(r.loops);
        if (body >= end) body = std::nextafter(end, 0.0f);
    }
    if (r.kind == Kind::Sequence) {
        AdvanceSequence(index, r.lastBody, body);
        if (!Alive(index, generation)) return false;
    } else {
        Render(r, body, done);
    }
    // Updated after the sequence has advanced, because the span from the old value to the new one
    // decides which timeline calls are due.
    r.lastBody = body;
    if (!Notify(index, generation, done)) return false;
    r.busy = false;
    return done;
}

// Fires onUpdate, then onComplete on arrival at the end. Returns false if either killed the
// record, and the caller must then leave it alone.
bool TweenSystem::Notify(std::uint32_t index, std::uint32_t generation, bool done) {
    Record& r = records_[index];
    if (r.onUpdate) {
        r.onUpdate();
        if (!Alive(index, generation)) return false;
    }
    if (!done) {
        // Stepping back inside re-arms onComplete, so a step in a looping sequence can fire it
        // again on a later pass.
        r.completed = false;
    } else if (!r.completed) {
        r.completed = true;
        if (r.onComplete) {
            r.onComplete();
            if (!Alive(index, generation)) return false;
        }
    }
    return true;
}

// Captures the start state from the live target, which is why a step appended after a move begins
// where that move ended. A value tween without a getter keeps the start value it was made with.
void TweenSystem::Start(Record& r) {
    Transform& t = r.target->transform();
    switch (r.kind) {
        case Kind::Move:
        case Kind::Jump:
            r.from = glm::vec4(r.local ? t.localPosition() : t.position(), 0.0f);
            break;
        case Kind::Rotate:
            // Both forms are kept: the angles serve PerAxis and relative targets, the quaternion
            // the shortest turn.
            r.from = glm::vec4(r.local ? t.localEulerAngles() : t.eulerAngles(), 0.0f);
            r.qFrom = r.local ? t.localRotation() : t.rotation();
            break;
        case Kind::Scale:
            r.from = glm::vec4(t.localScale(), 0.0f);
            break;
        case Kind::ShakePosition:
            r.from = glm::vec4(t.localPosition(), 0.0f);
            BuildShake(r);
            break;
        case Kind::ShakeRotation:
            r.qFrom = t.localRotation();
            BuildShake(r);
            break;
        case Kind::Value:
            if (r.getter) r.from = r.getter();
            break;
        case Kind::Sequence:
            break;
    }
    // Has to follow the capture above and come before qTo is built, which needs the final angles.
    if (r.relative && r.kind != Kind::Sequence) r.to += r.from;
    if (r.kind == Kind::Rotate) r.qTo = EulerToQuat(glm::vec3(r.to));
    // A tween without end and without length would spin in place forever; play it once.
    if (r.loops < 0 && CycleLength(r) <= 0.0f) r.loops = 1;
}

void TweenSystem::Render(Record& r, float body, bool done) {
    const bool yoyo = r.loopType == LoopType::Yoyo;
    float p;
    // At the exact end the division below would already give the next leg at 0, so the end is set
    // directly: Yoyo finishes at its start value, Restart at its end value. This also avoids
    // dividing by a zero duration.
    if (done || r.duration <= 0.0f) {
        p = yoyo ? 0.0f : 1.0f;
    } else {
        // With a 0.5 s duration, body 0.7 is leg 1 at progress 0.4; in Yoyo the odd leg runs
        // backwards, giving 0.6.
        const float legs = std::floor(body / r.duration);
        p = (body - legs * r.duration) / r.duration;
        if (yoyo && static_cast<long long>(legs) % 2 == 1) p = 1.0f - p;
    }
    Apply(r, EaseValue(r.ease, p));
}

// Writes the value for eased progress e, which Back and Elastic curves take outside 0 to 1, so
// plain interpolation may overshoot on purpose.
void TweenSystem::Apply(Record& r, float e) {
    Transform& t = r.target->transform();
    const glm::vec3 from(r.from);
    const glm::vec3 to(r.to);
    switch (r.kind) {
        case Kind::Move: {
            glm::vec3 v = from + (to - from) * e;
            if (r.axis >= 0) {
                // The other axes are read back at each step, so tweens on separate axes of one
                // transform can run together.
                glm::vec3 current = r.local ? t.localPosition() : t.position();
                current[r.axis] = v[r.axis];
                v = current;
            }
            r.local ? t.SetLocalPosition(v) : t.SetPosition(v);
            break;
        }
        case Kind::Rotate:
            if (r.rotateMode == RotateMode::Shortest) {
                const glm::quat q = glm::slerp(r.qFrom, r.qTo, e);
                r.local ? t.SetLocalRotation(q) : t.SetRotation(q);
            } else {
                const glm::vec3 euler = from + (to - from) * e;
                r.local ? t.SetLocalEulerAngles(euler) : t.SetEulerAngles(euler);
            }
            break;
        case Kind::Scale:
            t.SetLocalScale(from + (to - from) * e);
            break;
        case Kind::Jump: {
            glm::vec3 v = from + (to - from) * e;
            // Each hop is a parabola that peaks at jumpPower. With 2 jumps, e = 0.25 gives hops
            // 0.5 and f 0.5, so the factor 4 * 0.5 * 0.5 is 1; at e = 1, f is 0 and the object
            // lands on the target.
            const float hops = e * static_cast<float>(r.jumps);
            const float f = hops - std::floor(hops);
            v.y += r.jumpPower * 4.0f * f * (1.0f - f);
            r.local ? t.SetLocalPosition(v) : t.SetPosition(v);
            break;
        }
        case Kind::ShakePosition:
            // Clamped because an overshooting ease would otherwise ask for a point outside the
            // waypoint list.
            t.SetLocalPosition(from + ShakeOffset(r, std::clamp(e, 0.0f, 1.0f)));
            break;
        case Kind::ShakeRotation: {
            const glm::vec3 offset = ShakeOffset(r, std::clamp(e, 0.0f, 1.0f));
            // A zero offset writes qFrom untouched, so the end rotation is free of rounding from a
            // multiplication.
            t.SetLocalRotation(offset == glm::vec3(0.0f) ? r.qFrom : r.qFrom * EulerToQuat(offset));
            break;
        }
        case Kind::Value:
            if (r.floatSetter) {
                r.floatSetter(r.from.x + (r.to.x - r.from.x) * e);
            } else if (r.setter) {
                r.setter(r.from + (r.to - r.from) * e);
            }
            break;
        // A sequence has no value of its own; its steps write theirs.
        case Kind::Sequence:
            break;
    }
}

// Fills the path for ShakeOffset: one waypoint per direction change plus a closing zero. At least
// one change is made, even for a vibrato of 0 or less.
void TweenSystem::BuildShake(Record& r) {
    Random& random = engine_->random();
    const int n = std::max(1, r.vibrato);
    const float spread = std::clamp(r.randomness, 0.0f, 180.0f);
    waypoints_.Clear(r.waypoints);
    glm::vec3 dir = RandomUnit(random);
    for (int i = 0; i < n; ++i) {
        // Each direction starts from the reverse of the last one. With a spread of 0 the shake
        // swings along a single line.
        if (i > 0) dir = Deviate(-dir, spread, random);
        // With 4 changes the fade runs 1, 0.75, 0.5, 0.25.
        const float fade = r.fadeOut ? static_cast<float>(n - i) / static_cast<float>(n) : 1.0f;
        glm::vec3 offset = dir * r.strength * fade;
        if (r.snapping) offset = glm::round(offset);
        waypoints_.Push(r.waypoints, offset);
    }
    // The last leg always returns to the start, so a shake ends exactly where it began.
    waypoints_.Push(r.waypoints, glm::vec3(0.0f));
}

glm::vec3 TweenSystem::ShakeOffset(const Record& r, float progress) const {
    const int n = static_cast<int>(r.waypoints.size);
    if (n == 0) return glm::vec3(0.0f);
    // Ten direction changes make 11 legs: progress 0.5 gives s = 5.5, halfway from waypoint 4 to
    // waypoint 5.
    const float s = progress * static_cast<float>(n);
    // At progress 1, s equals n; the cap keeps the index on the last waypoint, and the fraction of
    // 1 reaches it fully.
    const int k = std::min(static_cast<int>(s), n - 1);
    const glm::vec3 prev =
        k == 0 ? glm::vec3(0.0f) : waypoints_.At(r.waypoints, static_cast<std::size_t>(k - 1));
    const glm::vec3 next = waypoints_.At(r.waypoints, static_cast<std::size_t>(k));
    return prev + (next - prev) * (s - static_cast<float>(k));
}

// ---- sequences -------------------------------------------------------------------------------

void TweenSystem::AdvanceSequence(std::uint32_t index, float fromBody, float toBody) {
    // Plays the stretch from fromBody to toBody, splitting it where legs meet. A negative fromBody
    // means that nothing has been played yet.
    const Record& s = records_[index];
    const float length = s.duration;
    const bool yoyo = s.loopType == LoopType::Yoyo;
    const bool restart = !yoyo;
    if (length <= 0.0f) {
        // A sequence of callbacks alone: everything happens at its first step.
        if (fromBody < 0.0f) SequenceSpan(index, -1.0f, 0.0f, true, true);
        return;
    }
    // A leg is one pass over the timeline: every cycle of a Restart sequence, and each half of
    // a Yoyo cycle (odd legs run backwards).
    const long long legCount = s.loops < 0 ? -1 : static_cast<long long>(s.loops) * (yoyo ? 2 : 1);
    long long fromLeg = 0;
    // Lies below every valid time, so calls placed at 0 pass the test for being later than the
    // start of the span.
    float fromWithin = -1.0f;
    if (fromBody >= 0.0f) LegOf(fromBody, length, legCount, fromLeg, fromWithin);
    long long toLeg = 0;
    float toWithin = 0.0f;
    LegOf(toBody, length, legCount, toLeg, toWithin);
    // Visiting every leg in between keeps a long frame from skipping calls. For a 1 s Restart
    // sequence, 0.8 to 2.3 plays 0.8 to 1, then a full pass, then 0 to 0.3.
    for (long long leg = fromLeg; leg <= toLeg; ++leg) {
        const bool forward = !(yoyo && leg % 2 == 1);
        const float end = leg == toLeg ? toWithin : length;
        if (forward) {
            const float begin = leg == fromLeg ? fromWithin : -1.0f;
            // Rewinds the steps before a new pass, last one first, so where several steps move the
            // same property the earliest one has the final word. Timeline calls stay silent.
            if (leg != fromLeg && restart && !SequenceSpan(index, length, 0.0f, false, false)) {
                return;
            }
            if (!SequenceSpan(index, begin, end, true, true)) return;
        } else {
            // Time is mirrored on the way back: 0.5 s into a backward leg of a 2 s sequence is 1.5
            // on the timeline. Timeline calls fire on forward legs only.
            const float begin = length - (leg == fromLeg ? fromWithin : 0.0f);
            if (!SequenceSpan(index, begin, length - end, false, false)) return;
        }
    }
}

bool TweenSystem::SequenceSpan(std::uint32_t index, float from, float to, bool forward,
                               bool callbacks) {
    // Items run in the order they were added, or the reverse, and are not sorted by time. Returns
    // false once a callback has killed the sequence.
    const std::uint32_t generation = records_[index].generation;
    const std::size_t count = records_[index].items.size;
    for (std::size_t n = 0; n < count; ++n) {
        const std::size_t k = forward ? n : count - 1 - n;
        Item& item = items_.At(records_[index].items, k);
        if (item.index == kNone) {
            // The start is excluded and the end included, so a call that falls exactly on a
            // frame's end fires in that frame and not again in the next.
            if (!callbacks || !(item.at > from && item.at <= to)) continue;
            if (item.callback) item.callback();
        } else {
            // A step jumps straight to its place at the end of the span; only timeline calls
            // depend on where the span began.
            GotoChild(item.index, item.generation, item.at, to);
        }
        if (!Alive(index, generation)) return false;
    }
    return true;
}

// Converts sequence time to the step's own: at 1.0, local time 1.3 is position 0.3. The result of
// Goto is not needed, since a finished step stays active for later passes until its sequence goes.
void TweenSystem::GotoChild(std::uint32_t index, std::uint32_t generation, float at, float local) {
    Record* c = Find(index, generation);
    if (!c) return;
    if (!TargetAlive(*c)) {
        Discard(index);  // its object is gone: the step ends silently, the sequence goes on
        return;
    }
    float position = local - at;
    if (position < 0.0f) {
        if (!c->started) return;  // not reached yet: it takes its start value when it is
        // The step had started and the sequence moved back before it, so it returns to its
        // beginning.
        position = 0.0f;
    }
    // Past its end a step is held at its full span.
    position = std::min(position, Span(*c));
    // Already there, so a finished step is not written again and does not repeat its onUpdate
    // while the rest plays.
    if (c->started && c->position == static_cast<double>(position)) return;
    Goto(index, position);
}

void TweenSystem::AddItem(std::uint32_t seq, const Tween& tween, float at) {
    Record& s = records_[seq];
    Record* c = Find(tween.index_, tween.generation_);
    // A step can have one parent only, and the last test keeps an outer sequence from being added
    // to one nested inside it, which would make RootOf loop forever.
    if (s.started || !c || tween.index_ == seq || c->parent != kNone || c->started ||
        RootOf(seq) == tween.index_) {
        engine_->log().Warning(
            "Tween: a sequence step must be a new, unstarted top-level tween, added before the "
            "sequence starts; the step was ignored");
        return;
    }
    c->parent = seq;
    // A step without end would never let the sequence move past it, so it plays one cycle.
    if (c->loops < 0) c->loops = 1;
    items_.Push(s.items, Item{tween.index_, tween.generation_, at, {}});
    s.lastItemAt = at;
    // The length is fixed from the step's settings at this moment. A 1 s tween with a 0.5 s delay,
    // placed at 1.0, needs the sequence to last at least 2.5 s.
    s.duration = std::max(s.duration, at + Span(*c));
}

// ---- kill and control ------------------------------------------------------------------------

void TweenSystem::KillRecord(std::uint32_t index, bool complete) {
    // Killing a step kills the whole sequence around it. Only the root's onKill fires; its steps
    // are discarded silently.
    const std::uint32_t root = RootOf(index);
    Record& r = records_[root];
    if (r.state != State::Active) return;
    const std::uint32_t generation = r.generation;
    ++depth_;
    if (complete) {
        if (r.busy) {
            // Asked from inside its own step: finish once that step has unwound.
            r.completeRequested = true;
            Unwind();
            return;
        }
        Finish(root);
    }
    // A callback run by Finish may have killed the record already; checking again keeps onKill
    // from firing twice.
    if (Alive(root, generation)) {
        // Discarding before the call means that onKill already sees the tween as inactive, and a
        // Kill on it from there does nothing.
        Discard(root);
        // The record's callbacks stay intact until Cleanup, which waits for depth_ to unwind.
        if (r.onKill) r.onKill();
    }
    Unwind();
}

void TweenSystem::Finish(std::uint32_t index) {
    Record& r = records_[index];
    const float cycle = CycleLength(r);
    // An endless tween gets a finite count that closes its current cycle: 2.3 s into 1 s cycles
    // gives 3 loops, ending at 3.0.
    if (r.loops < 0) {
        const float body = std::max(0.0f, static_cast<float>(r.position) - r.delay);
        r.loops = cycle > 0.0f ? static_cast<int>(std::floor(body / cycle)) + 1 : 1;
    }
    r.busy = false;
    r.completeRequested = false;
    // Goes through the normal step, so a tween still in its delay first takes its start value and
    // fires onStart, then lands on its end and fires onComplete.
    Goto(index, static_cast<double>(r.delay) + static_cast<double>(cycle) * r.loops);
}

int TweenSystem::KillAll(bool complete) {
    int count = 0;
    // Holding the depth for the whole loop keeps slots from being recycled, and tweens made by
    // callbacks stay marked fresh and are passed over.
    ++depth_;
    const std::size_t n = records_.size();
    for (std::uint32_t i = 0; i < n; ++i) {
        const Record& r = records_[i];
        if (r.state != State::Active || r.parent != kNone || r.fresh) continue;
        KillRecord(i, complete);
        ++count;
    }
    Unwind();
    return count;
}

int TweenSystem::Kill(const SceneObject& target, bool complete) {
    int count = 0;
    ++depth_;
    const std::size_t n = records_.size();
    for (std::uint32_t i = 0; i < n; ++i) {
        const Record& r = records_[i];
        // Steps are matched as well, so a sequence on another object is killed if one of its steps
        // uses this target.
        if (r.state != State::Active || r.fresh || r.target.Get() != &target) continue;
        const std::uint32_t root = RootOf(i);
        if (records_[root].state != State::Active) continue;
        KillRecord(root, complete);
        ++count;
    }
    Unwind();
    return count;
}

bool TweenSystem::IsTweening(const SceneObject& target) const {
    for (std::size_t i = 0; i < records_.size(); ++i) {
        const Record& r = records_[i];
        if (r.state == State::Active && r.target.Get() == &target) return true;
    }
    return false;
}

int TweenSystem::SetPaused(const SceneObject& target, bool paused) {
    int count = 0;
    for (std::uint32_t i = 0; i < records_.size(); ++i) {
        const Record& r = records_[i];
        if (r.state != State::Active || r.target.Get() != &target) continue;
        Record& root = records_[RootOf(i)];
        // Once the root has been switched, its other steps find the flag already set, so a
        // sequence is counted once.
        if (root.paused == paused) continue;
        root.paused = paused;
        ++count;
    }
    return count;
}

int TweenSystem::ActiveCount() const {
    int count = 0;
    // Sequences and their steps are counted separately: a sequence with 3 live steps adds 4.
    for (std::size_t i = 0; i < records_.size(); ++i) count += records_[i].state == State::Active;
    return count;
}

// ---- makers ----------------------------------------------------------------------------------

Tween TweenSystem::AllocateToward(Kind kind, Transform& t, const glm::vec3& to, float duration,
                                  bool local) {
    // The start value is left for Start to read from the transform, so only the end is stored
    // here.
    Tween tween = Allocate(kind, t.Object(), duration);
    Record& r = records_[tween.index_];
    r.to = glm::vec4(to, 0.0f);
    r.local = local;
    return tween;
}

Tween TweenSystem::MakeMove(Transform& t, const glm::vec3& to, float duration, bool local,
                            int axis) {
    Tween tween = AllocateToward(Kind::Move, t, to, duration, local);
    records_[tween.index_].axis = axis;
    return tween;
}

Tween TweenSystem::MakeRotate(Transform& t, const glm::vec3& to, float duration, bool local,
                              RotateMode mode) {
    Tween tween = AllocateToward(Kind::Rotate, t, to, duration, local);
    records_[tween.index_].rotateMode = mode;
    return tween;
}

Tween TweenSystem::MakeScale(Transform& t, const glm::vec3& to, float duration) {
    // The local flag is irrelevant here, since scale is read and written locally in either case.
    return AllocateToward(Kind::Scale, t, to, duration, false);
}

Tween TweenSystem::MakeJump(Transform& t, const glm::vec3& to, float power, int jumps,
                            float duration, bool local) {
    Tween tween = AllocateToward(Kind::Jump, t, to, duration, local);
    Record& r = records_[tween.index_];
    r.jumpPower = power;
    // Fewer than one hop is raised to one; a count of 0 would slide along the straight line.
    r.jumps = std::max(1, jumps);
    return tween;
}

Tween TweenSystem::MakeShake(Transform& t, float duration, const glm::vec3& strength, int vibrato,
                             float randomness, bool snapping, bool fadeOut, bool rotation) {
    // Only the settings are stored. The path is drawn at random when the shake starts.
    Tween tween =
        Allocate(rotation ? Kind::ShakeRotation : Kind::ShakePosition, t.Object(), duration);
    Record& r = records_[tween.index_];
    r.strength = strength;
    r.vibrato = vibrato;
    r.randomness = randomness;
    r.snapping = snapping;
    r.fadeOut = fadeOut;
    return tween;
}

Tween TweenSystem::MakeValue(SceneObject& target, ValueGetter getter, ValueSetter setter,
                             const glm::vec4& from, const glm::vec4& to, float duration) {
    Tween tween = Allocate(Kind::Value, target, duration);
    Record& r = records_[tween.index_];
    r.getter = std::move(getter);
    r.setter = std::move(setter);
    // Kept only when there is no getter; otherwise Start overwrites it.
    r.from = from;
    r.to = to;
    return tween;
}

Tween TweenSystem::MakeFloat(SceneObject& target, float from, float to, float duration,
                             InlineFunction<void(float)> setter) {
    Tween tween = Allocate(Kind::Value, target, duration);
    Record& r = records_[tween.index_];
    // The setter gets its own field, so the float is passed to it directly and needs no vec4
    // wrapper.
    r.floatSetter = std::move(setter);
    r.from = glm::vec4(from, 0, 0, 0);
    r.to = glm::vec4(to, 0, 0, 0);
    return tween;
}

Sequence TweenSystem::MakeSequence(SceneObject& target) {
    // Starts at zero length; a sequence left without steps ends on its first step.
    Tween tween = Allocate(Kind::Sequence, target, 0.0f);
    return Sequence(this, tween.index_, tween.generation_);
}

}  // namespace platform::tween
