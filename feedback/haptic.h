#pragma once

#include "frame/non_persistent_singleton.h"

namespace Reusable::Singleton {

/// Scene-scoped adapter to the engine's shared haptic service: each call triggers one kind.
class Haptic : public NonPersistentSingleton<Haptic> {
public:
    /// Selection change.
    void Selection();
    /// Light impact.
    void Light();
    /// Medium impact.
    void Medium();
    /// Heavy impact.
    void Heavy();
    /// Success notification.
    void Success();
    /// Warning notification.
    void Warning();
    /// Failure notification.
    void Failure();
    /// The service's "none" kind.
    void None();
    /// No pulse: sets the service's enabled switch.
    void IsEnabled(bool isEnable);
};

}  // namespace Reusable::Singleton
