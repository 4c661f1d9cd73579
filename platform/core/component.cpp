/*
 * Passes a component's requests on to the scene and the engine's services, reached through the
 * object that carries it, so nearly every call here needs the component to be attached first.
 */
#include "platform/core/component.h"

#include "platform/core/engine.h"
#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

namespace platform {

Transform& Component::transform() const {
    return object_->transform();
}

Engine& Component::engine() const {
    return object_->scene().engine();
}

void Component::SetEnabled(bool value) {
    // Setting the value it already has ends here, so the scene hears only of real changes.
    if (enabled_ == value) return;
    enabled_ = value;
    object_->scene().ComponentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    // The object is asked last: a disabled component gives false without touching object_.
    return enabled_ && !destroyPending_ && object_->activeInHierarchy();
}

bool Component::IsDestroying() const {
    return destroyPending_;
}

RoutineId Component::StartRoutine(Routine routine) {
    return engine().routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
    engine().routines().Stop(id);
}

void Component::StopAllRoutines() {
    engine().routines().StopAll(*this);
}

void Component::Invoke(std::string_view name, float seconds, std::function<void()> fn) {
    // The component and name passed here are the pair CancelInvoke and IsInvoking look up later.
    engine().timers().Add(this, name, seconds, std::move(fn));
}

void Component::CancelInvoke(std::string_view name) {
    engine().timers().Cancel(this, name);
}

void Component::CancelInvoke() {
    engine().timers().CancelAll(this);
}

bool Component::IsInvoking(std::string_view name) const {
    return engine().timers().IsPending(this, name);
}

}  // namespace platform
