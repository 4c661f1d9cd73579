/*
 * Keeps named parameters, picks a current state from them and runs timed loops that call back at
 * set points of their cycle. Setters take hashed ids and create missing parameters, while getters
 * fall back to false or zero. An update first chooses the state by testing the rules in order,
 * then steps the loops. A loop runs while its bool is true and starts over when SetBool flips it.
 * Callbacks may change the animator, so loops are reached by index and re-checked after each call.
 */
#include "platform/render/animator.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/core/engine.h"
#include "platform/util/name_hash.h"

namespace platform {
namespace {

// Upper bound on cycles run in one update, so an absurd speed cannot stall a frame.
constexpr double kMaxCyclesPerUpdate = 1000.0;

}  // namespace

int Animator::StringToHash(std::string_view name) {
    return NameHash(name);
}

const Animator::Parameter* Animator::Find(int id) const {
    for (const Parameter& p : params_) {
        if (p.id == id) return &p;
    }
    return nullptr;
}

// Finds the parameter with this id or appends a zeroed one. An existing one keeps its type and
// value, and takes the name only if it was first set by bare id.
Animator::Parameter& Animator::Ensure(int id, AnimatorParameterType type, std::string_view name) {
    for (Parameter& p : params_) {
        if (p.id == id) {
            if (p.name.empty() && !name.empty()) p.name = name;
            return p;
        }
    }
    params_.push_back(Parameter{id, type, 0.0f, 0, false, 0, std::string(name)});
    return params_.back();
}

void Animator::AddParameter(std::string_view name, AnimatorParameterType type) {
    // Ensure leaves the type of an existing parameter alone, so the declared type is written here;
    // the value stays.
    Ensure(StringToHash(name), type, name).type = type;
}

bool Animator::GetBool(int id) const {
    const Parameter* p = Find(id);
    return p && p->b;
}

float Animator::GetFloat(int id) const {
    const Parameter* p = Find(id);
    return p ? p->f : 0.0f;
}

int Animator::GetInteger(int id) const {
    const Parameter* p = Find(id);
    return p ? p->i : 0;
}

bool Animator::GetTrigger(int id) const {
    return GetBool(id);
}

int Animator::TriggerCount(int id) const {
    const Parameter* p = Find(id);
    return p ? p->setCount : 0;
}

void Animator::SetBool(int id, bool value, std::string_view name) {
    Parameter& p = Ensure(id, AnimatorParameterType::Bool, name);
    const bool was = p.b;
    p.b = value;
    ++p.setCount;
    if (was == value) return;
    for (Loop& loop : loops_) {
        if (loop.boolId != id) continue;
        // Entering (or leaving) the state starts its cycle over.
        loop.progress = 0.0;
        ++loop.generation;
    }
}

void Animator::SetFloat(int id, float value, std::string_view name) {
    Parameter& p = Ensure(id, AnimatorParameterType::Float, name);
    p.f = value;
    ++p.setCount;
}

void Animator::SetInteger(int id, int value, std::string_view name) {
    Parameter& p = Ensure(id, AnimatorParameterType::Int, name);
    p.i = value;
    ++p.setCount;
}

void Animator::SetTrigger(int id, std::string_view name) {
    Parameter& p = Ensure(id, AnimatorParameterType::Trigger, name);
    // Triggers share the flag that bools use, so two sets before a consume give one consume,
    // though TriggerCount rises by two.
    p.b = true;
    ++p.setCount;
}

void Animator::ResetTrigger(int id) {
    for (Parameter& p : params_) {
        if (p.id == id) p.b = false;
    }
}

bool Animator::ConsumeTrigger(int id) {
    for (Parameter& p : params_) {
        if (p.id == id && p.b) {
            p.b = false;
            return true;
        }
    }
    return false;
}

void Animator::AddState(std::string name, std::function<bool(const Animator&)> when) {
    rules_.push_back({std::move(name), std::move(when)});
}

void Animator::SetDefaultState(std::string name) {
    defaultState_ = std::move(name);
}

const std::string& Animator::currentState() const {
    // Reflects the last UpdateStates, so a parameter changed since then does not show yet. A
    // negative index means no rule matched.
    if (currentRule_ >= 0) return rules_[static_cast<std::size_t>(currentRule_)].name;
    return defaultState_;
}

void Animator::AddLoop(std::string name, std::string_view whileBool, float cycleSeconds,
                       std::string_view speedFloat) {
    Loop loop{std::move(name),
              StringToHash(whileBool),
              speedFloat.empty() ? 0 : StringToHash(speedFloat),
              cycleSeconds,
              0.0,
              0,
              {}};
    Ensure(loop.boolId, AnimatorParameterType::Bool, whileBool);
    // A name already in use has its whole record replaced: progress returns to zero and its events
    // must be registered again.
    if (Loop* existing = FindLoop(loop.name)) {
        *existing = std::move(loop);
    } else {
        loops_.push_back(std::move(loop));
    }
}

void Animator::AddLoopEvent(std::string_view loopName, float fraction,
                            std::function<void()> callback) {
    Loop* loop = FindLoop(loopName);
    if (!loop) throw std::invalid_argument("Animator has no loop " + std::string(loopName));
    // NaN would pass through clamp and break the ordering that upper_bound relies on.
    const float f = std::isnan(fraction) ? 0.0f : std::clamp(fraction, 0.0f, 1.0f);
    // Sorted by fraction, equal fractions in the order registered.
    auto at = std::upper_bound(loop->events.begin(), loop->events.end(), f,
                               [](float v, const LoopEvent& e) { return v < e.fraction; });
    loop->events.insert(at,
                        LoopEvent{f, std::allocate_shared<std::function<void()>>(
                                         BlockStl<std::function<void()>>(), std::move(callback))});
}

void Animator::ClearLoopEvents(std::string_view loopName) {
    if (Loop* loop = FindLoop(loopName)) loop->events.clear();
}

float Animator::LoopProgress(std::string_view loopName) const {
    const Loop* loop = FindLoop(loopName);
    // A stored progress of 2.25 means two full cycles and a quarter, and gives 0.25.
    return loop ? static_cast<float>(loop->progress - std::floor(loop->progress)) : 0.0f;
}

bool Animator::IsLoopActive(std::string_view loopName) const {
    const Loop* loop = FindLoop(loopName);
    return loop && GetBool(loop->boolId);
}

Animator::Loop* Animator::FindLoop(std::string_view name) {
    for (Loop& l : loops_) {
        if (l.name == name) return &l;
    }
    return nullptr;
}

const Animator::Loop* Animator::FindLoop(std::string_view name) const {
    for (const Loop& l : loops_) {
        if (l.name == name) return &l;
    }
    return nullptr;
}

void Animator::OnUpdate() {
    const float dt = engine().time().deltaTime();
    UpdateStates(dt);
    for (std::size_t i = 0; i < loops_.size(); ++i) AdvanceLoop(i, dt);
}

void Animator::UpdateStates(float dt) {
    int chosen = -1;
    for (std::size_t i = 0; i < rules_.size(); ++i) {
        // The first match wins, so the order of AddState calls is the priority; a rule with an
        // empty function never matches.
        if (rules_[i].when && rules_[i].when(*this)) {
            chosen = static_cast<int>(i);
            break;
        }
    }
    if (chosen != currentRule_) {
        currentRule_ = chosen;
        stateTime_ = 0.0f;
    } else {
        stateTime_ += dt * speed_;
    }
}

void Animator::AdvanceLoop(std::size_t index, float dt) {
    Loop& loop = loops_[index];
    if (!GetBool(loop.boolId) || loop.cycleSeconds <= 0.0f) return;
    // GetFloat gives 0 for a float that was never set, so a loop tied to a speed float stands
    // still until that float gets a value.
    const float rate = speed_ * (loop.speedId ? GetFloat(loop.speedId) : 1.0f);
    const double advance =
        std::min(static_cast<double>(dt) * rate / loop.cycleSeconds, kMaxCyclesPerUpdate);
    // Negated so that NaN, which min lets through, stops here too. A negative rate also ends here,
    // so progress never runs backwards.
    if (!(advance > 0.0)) return;
    const double from = loop.progress, to = from + advance;
    const unsigned generation = loop.generation;
    // Progress counts whole cycles since the state was entered, so events happen at k + fraction
    // for k >= 0; fire those in [from, to), in time order. Callbacks may change the animator, so
    // re-check the loop after each one.
    loop.progress = to;
    // Starts one cycle early because fraction 1.0 of cycle k falls at k + 1: going from 2.0 to
    // 2.3, such an event fires with k = 1. An event exactly at the end of the range waits for the
    // next update, so it does not fire twice.
    for (double k = std::max(0.0, std::floor(from) - 1.0); k <= std::floor(to); k += 1.0) {
        for (std::size_t e = 0; e < loops_[index].events.size(); ++e) {
            const double at = k + loops_[index].events[e].fraction;
            if (at < from || at >= to) continue;
            // A shared copy keeps the callback alive even if it rewrites the event list.
            const std::shared_ptr<std::function<void()>> callback =
                loops_[index].events[e].callback;
            if (*callback) (*callback)();
            // The generation catches a bool switched off and on again inside the callback, which
            // the bool alone would not show. Progress was stored before the callbacks ran, so a
            // restart to zero is not overwritten.
            if (IsDestroying() || index >= loops_.size() ||
                loops_[index].generation != generation || !GetBool(loops_[index].boolId)) {
                return;
            }
        }
    }
}

}  // namespace platform
