#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

namespace platform::testing {

/// Ordered record of the hooks the probes below saw; it outlives the engine in every test.
struct Trace {
    std::vector<std::string> events;

    /// Appends one event.
    void Add(std::string event) { events.push_back(std::move(event)); }
    /// Number of events equal to `event`.
    int Count(const std::string& event) const {
        int n = 0;
        for (const auto& e : events) n += e == event ? 1 : 0;
        return n;
    }
    /// True when `event` was recorded.
    bool Has(const std::string& event) const { return Count(event) > 0; }
    /// Index of the first `event`, or -1.
    int IndexOf(const std::string& event) const {
        for (std::size_t i = 0; i < events.size(); ++i) {
            if (events[i] == event) return static_cast<int>(i);
        }
        return -1;
    }
    /// Forgets everything recorded so far.
    void Clear() { events.clear(); }
};

/// The lifecycle hooks a probe records and can act in.
enum class Hook {
    Create,
    Enable,
    Disable,
    Start,
    FixedUpdate,
    Update,
    LateUpdate,
    Destroy,
    Quit,
    Count
};

/// Name of a hook as it appears in traces ("Create", "Update", ...).
inline const char* HookName(Hook h) {
    static constexpr std::array<const char*, static_cast<int>(Hook::Count)> kNames = {
        "Create", "Enable",     "Disable", "Start", "FixedUpdate",
        "Update", "LateUpdate", "Destroy", "Quit"};
    return kNames[static_cast<std::size_t>(h)];
}

/// Test component: records "<label>.<Hook>" for every hook and runs an optional action in it.
class Probe : public Component {
public:
    Probe(Trace& trace, std::string label) : trace_(&trace), label_(std::move(label)) {}

    /// Sets the action run inside `hook` (after recording it).
    Probe& On(Hook hook, std::function<void(Probe&)> action) {
        actions_[static_cast<std::size_t>(hook)] = std::move(action);
        return *this;
    }
    /// The probe's label.
    const std::string& label() const { return label_; }
    /// Records a free-form event under the probe's label.
    void Note(const std::string& what) { trace_->Add(label_ + "." + what); }

    /// A value a builder sets before OnCreate runs.
    int builderValue = 0;
    /// What `builderValue` read inside OnCreate.
    int seenInCreate = -1;

    void OnCreate() override {
        seenInCreate = builderValue;
        Fire(Hook::Create);
    }
    void OnEnable() override { Fire(Hook::Enable); }
    void OnDisable() override { Fire(Hook::Disable); }
    void OnStart() override { Fire(Hook::Start); }
    void OnFixedUpdate() override { Fire(Hook::FixedUpdate); }
    void OnUpdate() override { Fire(Hook::Update); }
    void OnLateUpdate() override { Fire(Hook::LateUpdate); }
    void OnDestroy() override { Fire(Hook::Destroy); }
    void OnQuit() override { Fire(Hook::Quit); }

private:
    void Fire(Hook hook) {
        trace_->Add(label_ + "." + HookName(hook));
        // Copy first: the action may replace itself.
        auto action = actions_[static_cast<std::size_t>(hook)];
        if (action) action(*this);
    }

    Trace* trace_;
    std::string label_;
    std::array<std::function<void(Probe&)>, static_cast<std::size_t>(Hook::Count)> actions_;
};

/// Engine system that records its hooks into a trace.
class TraceSystem : public EngineSystem {
public:
    explicit TraceSystem(Trace& trace, std::string label = "sys")
        : trace_(&trace), label_(std::move(label)) {}
    void OnPhysicsStep(float) override { trace_->Add(label_ + ".PhysicsStep"); }
    void OnInput() override { trace_->Add(label_ + ".Input"); }
    void OnTweens(float, float) override { trace_->Add(label_ + ".Tweens"); }
    void OnEndOfFrame() override { trace_->Add(label_ + ".EndOfFrame"); }
    void OnSceneUnloaded() override { trace_->Add(label_ + ".SceneUnloaded"); }

private:
    Trace* trace_;
    std::string label_;
};

/// Makes an object carrying one probe; returns the probe.
inline Probe& MakeProbe(Scene& scene, Trace& trace, const std::string& label,
                        Transform* parent = nullptr) {
    return scene.CreateObject(label, parent).AddComponent<Probe>(trace, label);
}

/// Events of `trace` that start with `prefix`.
inline std::vector<std::string> EventsOf(const Trace& trace, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& e : trace.events) {
        if (e.rfind(prefix, 0) == 0) out.push_back(e);
    }
    return out;
}

}  // namespace platform::testing
