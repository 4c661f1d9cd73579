#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/contact.h"
#include "platform/core/handle.h"
#include "platform/core/type_id.h"

namespace platform {

class Engine;
class Routine;
class SceneObject;
class Transform;

/// Identifies a running timed routine so it can be stopped.
struct RoutineId {
    unsigned long long value = 0;
    explicit operator bool() const { return value != 0; }
};

/// A behaviour attached to a scene object. The engine calls the hooks below; game code
/// overrides the ones it needs. Hooks are public only so that engine services can call them.
///
/// Hook timing (one frame runs: start calls, fixed steps, input, updates, routines and delayed
/// calls, tweens, late updates, deferred destruction, scene load; see Engine):
/// - OnCreate: once, when the component exists on an object that is active in the hierarchy, or
///   at the object's first activation. Template and scene builds defer it until the whole build
///   is set up, so fields set by the builder are visible; every object of the build is active
///   before the first OnCreate runs, and OnCreate runs in creation order (objects in the order
///   they were made, components in the order they were added).
/// - OnEnable / OnDisable: at every change of the effective enabled state (enabled flag and
///   object active in the hierarchy), OnEnable right after OnCreate. SetActive changes the
///   state of the whole subtree first and then runs the hooks.
/// - OnStart: once, at the start of the next frame after the component first became enabled,
///   before its first OnUpdate.
/// - OnUpdate: every frame; OnFixedUpdate: every fixed physics step, before the physics world
///   steps; OnLateUpdate: every frame after updates, routines and tweens.
/// - OnDestroy: once, when the component or its object is destroyed (at the end of the frame),
///   after OnDisable. Only components that got OnCreate get OnDestroy.
/// - OnQuit: once when the application quits, on components of active objects.
/// - OnSettingsChanged: only when a developer tool changes a designer setting; never in play.
/// - Contact hooks: after each physics step, see the physics world. Pool hooks: on spawn and
///   despawn by the object pool.
/// Components created during a phase get their per-frame calls (OnStart first) from the next
/// frame; components marked for destruction get no further calls, listeners included.
///
/// Per-frame cost: the scene keeps one list per per-frame hook (OnUpdate, OnFixedUpdate,
/// OnLateUpdate) and a component that does not override a hook leaves that list after its
/// first call: Component's own empty hook clears the component's bit for it, which needs no
/// RTTI or member pointer comparison and holds on every compiler. So a component that
/// overrides none of them costs nothing per frame. An override must therefore not call
/// Component's own version of these three hooks (it is empty anyway). OnTriggerStay works the
/// same way: a component that does not override it gets no stays after its first one.
class Component : public Tracked {
public:
    Component() = default;
    ~Component() override = default;

    /// The scene object carrying this component.
    SceneObject& Object() const { return *object_; }
    /// The transform of the carrying object.
    Transform& transform() const;
    /// The engine this component runs in.
    Engine& engine() const;

    /// The component's own enabled flag.
    bool enabled() const { return enabled_; }
    /// Enables or disables the component (OnEnable/OnDisable when the effective state changes).
    void SetEnabled(bool value);
    /// True when enabled and its object is active in the hierarchy and not being destroyed.
    bool isActiveAndEnabled() const;
    /// True once Destroy was called on this component or its object.
    bool IsDestroying() const;

    /// Starts a timed routine owned by this component; it runs at once up to its first wait.
    /// A routine stops when its owner is destroyed or its object deactivated (reactivation does
    /// not restart it; disabling the component does not stop it). On an inactive object it does
    /// not run.
    RoutineId StartRoutine(Routine routine);
    /// Stops one routine of this component (no effect if it already ended).
    void StopRoutine(RoutineId id);
    /// Stops every routine of this component.
    void StopAllRoutines();

    /// Calls `fn` after `seconds` of game time unless cancelled or the component is destroyed.
    /// Delayed calls keep running while the object is inactive.
    void Invoke(std::string_view name, float seconds, std::function<void()> fn);
    /// Cancels every pending delayed call of this component with this name.
    void CancelInvoke(std::string_view name);
    /// Cancels every pending delayed call of this component.
    void CancelInvoke();
    /// True while a delayed call with this name is pending.
    bool IsInvoking(std::string_view name) const;

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnStart() {}
    virtual void OnUpdate() { frameHooks_ &= ~kUpdateHook; }
    virtual void OnFixedUpdate() { frameHooks_ &= ~kFixedUpdateHook; }
    virtual void OnLateUpdate() { frameHooks_ &= ~kLateUpdateHook; }
    virtual void OnDestroy() {}
    virtual void OnQuit() {}
    virtual void OnSettingsChanged() {}
    virtual void OnTriggerEnter(const Contact&) {}
    virtual void OnTriggerStay(const Contact&) { frameHooks_ &= ~kTriggerStayHook; }
    virtual void OnTriggerExit(const Contact&) {}
    virtual void OnCollisionEnter(const Contact&) {}
    virtual void OnSpawned() {}
    virtual void OnDespawned() {}

    /// False once the component showed that it does not override OnTriggerStay (after its
    /// first stay), so the physics world stops sending it stays.
    bool handlesTriggerStay() const { return (frameHooks_ & kTriggerStayHook) != 0; }

private:
    friend class SceneObject;
    friend class Scene;

    // Bits of the per-frame hooks the component may override; cleared by the empty defaults.
    static constexpr std::uint8_t kUpdateHook = 1, kFixedUpdateHook = 2, kLateUpdateHook = 4;
    static constexpr std::uint8_t kTriggerStayHook = 8;

    SceneObject* object_ = nullptr;
    TypeId typeId_ = nullptr;      // the concrete type, set when added
    std::uint32_t typeIndex_ = 0;  // its dense index in the scene's ComponentTypes
    std::uint8_t frameHooks_ = kUpdateHook | kFixedUpdateHook | kLateUpdateHook | kTriggerStayHook;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enabledNotified_ = false;  // OnEnable was the last of the pair that ran
    bool destroyPending_ = false;
};

}  // namespace platform
