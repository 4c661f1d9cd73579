#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

namespace Reusable::Singleton {

/// Component base for a manager that exists once per loaded scene and dies with it.
///
/// The first instance created publishes itself; a later one, while the published instance is
/// alive, has its whole scene object destroyed at the end of the frame, so a subclass's own
/// creation step still runs for it once. Subclasses with a creation step override OnCreate and
/// call NonPersistentSingleton<T>::OnCreate() first.
template <class T>
class NonPersistentSingleton : public platform::Component {
public:
    /// The published instance, or nullptr when there is none or it is destroyed or being
    /// destroyed.
    static T* Instance() {
        T* current = Slot().Get();
        if (current && current->IsDestroying()) return nullptr;
        return current;
    }

    /// Publishes this instance or removes a duplicate's object.
    void OnCreate() override {
        T* current = Instance();
        if (!current) {
            Slot() = platform::Handle<T>(static_cast<T*>(this));
        } else if (current != this) {
            Object().scene().Destroy(Object());
        }
    }

private:
    // The slot is never cleared: the weak handle reads as empty once its target is gone.
    static platform::Handle<T>& Slot() {
        static platform::Handle<T> slot;
        return slot;
    }
};

}  // namespace Reusable::Singleton
