#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"

namespace platform {

/// Kind of an animation parameter.
enum class AnimatorParameterType { Bool, Float, Int, Trigger };

/// An animation controller's parameters and a little state for the renderer to pose the model.
///
/// Parameters are bools, floats, ints and triggers, reached by name or by an id from
/// StringToHash (hash the name once and keep the id). A parameter exists from its first write
/// or from AddParameter; reading one that does not exist gives false / 0.
///
/// States: AddState rules pick the current state each update (the first rule that holds, else
/// the default state). Looping states with timed events: AddLoop declares a state that is
/// active while a bool parameter is true and whose cycle lasts `cycleSeconds`, played at a
/// speed scaled by an optional float parameter and by `speed`; AddLoopEvent registers a
/// callback at a fraction of the cycle. Each update advances active loops by the frame's game
/// time and calls the callbacks whose fraction the cycle passes, in time order, as often as it
/// passes them. The bool turning true restarts the cycle at 0; an event at fraction 0 fires at
/// the start of every cycle, one at 1 at the end.
class Animator : public Component {
public:
    /// Stable id of a parameter or state name.
    static int StringToHash(std::string_view name);

    /// Declares a parameter with its kind (optional; writing creates it as well).
    void AddParameter(std::string_view name, AnimatorParameterType type);
    /// True when a parameter of that id exists.
    bool HasParameter(int id) const { return Find(id) != nullptr; }

    /// Bool parameters.
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value, name); }
    void SetBool(int id, bool value) { SetBool(id, value, {}); }
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    bool GetBool(int id) const;
    /// Float parameters.
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value, name); }
    void SetFloat(int id, float value) { SetFloat(id, value, {}); }
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    float GetFloat(int id) const;
    /// Int parameters.
    void SetInteger(std::string_view name, int value) {
        SetInteger(StringToHash(name), value, name);
    }
    void SetInteger(int id, int value) { SetInteger(id, value, {}); }
    int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
    int GetInteger(int id) const;
    /// Triggers: set until reset or consumed by the renderer or a state rule.
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name), name); }
    void SetTrigger(int id) { SetTrigger(id, {}); }
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    void ResetTrigger(int id);
    /// True while the trigger is set.
    bool GetTrigger(std::string_view name) const { return GetTrigger(StringToHash(name)); }
    bool GetTrigger(int id) const;
    /// Returns whether the trigger was set and resets it.
    bool ConsumeTrigger(int id);
    /// Number of times the trigger was set since creation (for tests and the renderer).
    int TriggerCount(int id) const;

    /// Playback speed factor of every state.
    float speed() const { return speed_; }
    void SetSpeed(float s) { speed_ = s; }

    /// Adds a state rule: the state is current while `when` holds and no earlier rule does.
    void AddState(std::string name, std::function<bool(const Animator&)> when);
    /// State shown when no rule holds.
    void SetDefaultState(std::string name);
    /// Name of the current state.
    const std::string& currentState() const;
    /// Seconds (scaled by speed) since the current state was entered.
    float stateTime() const { return stateTime_; }

    /// Declares a looping state active while the bool `whileBool` is true; its cycle lasts
    /// `cycleSeconds` and is played at the float parameter `speedFloat` times `speed` (just
    /// `speed` when `speedFloat` is empty). A state of the same name is replaced.
    void AddLoop(std::string name, std::string_view whileBool, float cycleSeconds,
                 std::string_view speedFloat = {});
    /// Registers a callback at a fraction (clamped to 0..1) of a loop's cycle; an unknown loop
    /// throws std::invalid_argument.
    void AddLoopEvent(std::string_view loop, float fraction, std::function<void()> callback);
    /// Removes every event of a loop.
    void ClearLoopEvents(std::string_view loop);
    /// Position in the loop's cycle in [0, 1) (0 for an unknown loop).
    float LoopProgress(std::string_view loop) const;
    /// True while the loop's bool is true.
    bool IsLoopActive(std::string_view loop) const;

    void OnUpdate() override;

private:
    struct Parameter {
        int id;
        AnimatorParameterType type;
        float f = 0.0f;
        int i = 0;
        bool b = false;
        int setCount = 0;
        std::string name;
    };
    struct StateRule {
        std::string name;
        std::function<bool(const Animator&)> when;
    };
    struct LoopEvent {
        float fraction;
        std::shared_ptr<std::function<void()>> callback;
    };
    struct Loop {
        std::string name;
        int boolId;
        int speedId;  // 0: no speed parameter
        float cycleSeconds;
        double progress;      // cycles since the state was entered
        unsigned generation;  // bumped when the loop is entered or left
        BlockVector<LoopEvent> events;
    };

    const Parameter* Find(int id) const;
    Parameter& Ensure(int id, AnimatorParameterType type, std::string_view name);
    void SetBool(int id, bool value, std::string_view name);
    void SetFloat(int id, float value, std::string_view name);
    void SetInteger(int id, int value, std::string_view name);
    void SetTrigger(int id, std::string_view name);
    Loop* FindLoop(std::string_view name);
    const Loop* FindLoop(std::string_view name) const;
    void UpdateStates(float dt);
    void AdvanceLoop(std::size_t index, float dt);

    // In the block allocator: stickmen made in play bring their animators along.
    BlockVector<Parameter> params_;
    BlockVector<StateRule> rules_;
    BlockVector<Loop> loops_;
    std::string defaultState_;
    int currentRule_ = -1;
    float stateTime_ = 0.0f;
    float speed_ = 1.0f;
};

}  // namespace platform
