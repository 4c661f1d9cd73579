#pragma once

#include "platform/core/handle.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

namespace Reusable::Singleton {

/// The static instance field of a manager that publishes itself without a singleton base: such
/// a manager removes only a duplicate component, never its whole object.
template <class T>
class InstanceSlot {
public:
    /// The published instance, or nullptr when it is gone or being destroyed.
    static T* Get() {
        T* current = Handle().Get();
        return current && !current->IsDestroying() ? current : nullptr;
    }
    /// Publishes `self` on creation; a duplicate of a live instance destroys its own component
    /// and returns false, so its creation step stops there.
    static bool Claim(T& self) {
        T* current = Get();
        if (current && current != &self) {
            self.Object().scene().Destroy(self);
            return false;
        }
        Handle() = &self;
        return true;
    }

    /// Publishes `self` unconditionally, for managers whose newest instance simply takes the
    /// field (an older one stays in its scene but is no longer reached).
    static void Publish(T& self) { Handle() = &self; }

private:
    static platform::Handle<T>& Handle() {
        static platform::Handle<T> slot;
        return slot;
    }
};

}  // namespace Reusable::Singleton
