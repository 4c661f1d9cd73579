#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

namespace Reusable::Singleton {

/// Component base for a manager that exists once for the whole run of the application: the
/// published instance's object survives scene loads and is destroyed when the application
/// quits. A duplicate's whole object is destroyed at the end of the frame.
template <class T>
class PersistentSingleton : public platform::Component {
public:
    /// The published instance, or nullptr when there is none or it is destroyed or being
    /// destroyed.
    static T* Instance() {
        T* current = Slot().Get();
        if (current && current->IsDestroying()) return nullptr;
        return current;
    }

    /// Publishes this instance (or removes a duplicate) and keeps the published one's object
    /// alive across scene loads.
    void OnCreate() final {
        T* current = Instance();
        if (!current) {
            Slot() = platform::Handle<T>(static_cast<T*>(this));
            current = static_cast<T*>(this);
        } else if (current != this) {
            Object().scene().Destroy(Object());
        }
        current->Object().scene().MarkPersistent(current->Object());
    }

    /// Destroys the own object when the application quits.
    void OnQuit() final { Object().scene().Destroy(Object()); }

private:
    // The slot is never cleared: the weak handle reads as empty once its target is gone.
    static platform::Handle<T>& Slot() {
        static platform::Handle<T> slot;
        return slot;
    }
};

}  // namespace Reusable::Singleton
