#pragma once

#include "frame/non_persistent_singleton.h"

namespace Reusable::Managers {

/// Asks the application for a target frame rate of 300 frames per second on creation.
class SettingsManager : public Singleton::NonPersistentSingleton<SettingsManager> {
public:
    /// The frame rate asked for.
    static constexpr int TargetFrameRate = 300;

    void OnCreate() override;
};

}  // namespace Reusable::Managers
