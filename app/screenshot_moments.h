#pragma once

#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/scene_object.h"

namespace platform {
class Engine;
}
namespace Reusable::UI {
class LevelCanvasManager;
}

namespace app {

/// A moment of a level worth a screenshot, recognised from the game's own state.
enum class Moment {
    /// The start canvas shows, before the first touch.
    Start,
    /// The crowd runs with doors a little way ahead.
    Running,
    /// The collecting stage (the crowd owner's stage flag).
    Stage,
    /// The run-out toward the end objects (the game manager's final state).
    Runout,
    /// A win canvas shows.
    Win,
    /// The failed canvas shows.
    Lose,
};

/// The moment's name as the command line writes it ("start", "running", ...).
const char* MomentName(Moment moment);

/// Parses a comma-separated list of moment names; false (and `out` untouched) on an unknown or
/// empty name.
bool ParseMomentList(const std::string& list, std::vector<Moment>& out);

/// The moments captured when none are named: one of each part of a won level.
std::vector<Moment> DefaultMoments();

/// Watches the game frame by frame for the moments wanted and tells when one has held long
/// enough to be photographed (its canvases and tweens settled); each moment is due once a run.
class MomentWatcher {
public:
    /// Watches for `wanted`, in any order.
    explicit MomentWatcher(std::vector<Moment> wanted);

    /// Call after each engine frame; gives the moments due this frame (the list is reused).
    const std::vector<Moment>& Update(platform::Engine& engine);
    /// True once every wanted moment was due.
    bool done() const { return pending_.empty(); }

private:
    struct Pending {
        Moment moment;
        bool showing = false;
        float heldSeconds = 0.0f;
    };
    void CacheScene(platform::Engine& engine);
    bool Showing(Moment moment) const;
    bool DoorsAhead() const;
    bool CanvasShowing(Moment moment) const;

    std::vector<Pending> pending_;
    std::vector<Moment> due_;
    int sceneLoads_ = -1;
    platform::Handle<Reusable::UI::LevelCanvasManager> canvases_;
    std::vector<platform::Handle<platform::SceneObject>> doors_;
};

}  // namespace app
