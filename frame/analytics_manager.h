#pragma once

#include <array>
#include <string>

#include "frame/level_type.h"
#include "frame/non_persistent_singleton.h"

namespace Reusable::Managers {

/// The single reporting point for progression analytics; it listens to the level events and
/// sends nothing.
class AnalyticsManager : public Singleton::NonPersistentSingleton<AnalyticsManager> {
public:
    /// Kind of progression report.
    enum class ProgressType : int { Start = 0, Complete = 1, Fail = 2 };

    /// Report names indexed by ProgressType.
    std::array<std::string, 3> progressTypeStrings{"Start", "Complete", "Fail"};

    /// Reports a progression step; sends nothing.
    virtual void ProgressionEvents(ProgressType progressType);

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void OnLevelCreated();
    void OnLevelStarted();
    void OnLevelCompleted(LevelType levelType);
    void OnLevelFailed();
};

}  // namespace Reusable::Managers
