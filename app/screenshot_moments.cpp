/*
 * Decides on which frame each wanted moment of a level is ready for its picture.
 * MomentWatcher::Update refreshes the cached canvases and doors after a scene load, asks Showing
 * about each pending moment, and reports a moment once it has shown without a break for its hold
 * time. Reported moments leave the pending list, so they do not come up again. The name functions
 * translate between moments and their command-line spelling.
 */
#include "app/screenshot_moments.h"

#include <algorithm>
#include <sstream>

#include "frame/level_canvas_manager.h"
#include "platform/core/engine.h"
#include "run/game_manager.h"
#include "run/player_controller.h"
#include "run/player_movement_controller.h"
#include "shooting/door_type1_controller.h"
#include "shooting/door_type2_controller.h"

namespace app {

namespace {

// ParseMomentList finds names through this list, so a new moment must be added here as well as to
// the switches.
constexpr Moment kAll[] = {Moment::Start,  Moment::Running, Moment::Stage,
                           Moment::Runout, Moment::Win,     Moment::Lose};

// Game seconds a moment must hold before its picture is taken: canvases pop in with tweens,
// and a stage or run-out looks like itself only once the camera has swung round.
float HoldSeconds(Moment moment) {
    switch (moment) {
        case Moment::Start:
            return 0.3f;  // a bot taps at half a second
        case Moment::Running:
            // Due on the first frame it shows, as the doors may be out of range shortly after.
            return 0.0f;
        case Moment::Stage:
            return 3.0f;
        case Moment::Runout:
            return 1.5f;
        case Moment::Win:
        case Moment::Lose:
            return 1.2f;
    }
    return 0.0f;
}

// Doors this far ahead of the crowd fill the upper half of the view.
constexpr float kDoorsNear = 5.0f, kDoorsFar = 16.0f;

}  // namespace

const char* MomentName(Moment moment) {
    switch (moment) {
        case Moment::Start:
            return "start";
        case Moment::Running:
            return "running";
        case Moment::Stage:
            return "stage";
        case Moment::Runout:
            return "runout";
        case Moment::Win:
            return "win";
        case Moment::Lose:
            return "lose";
    }
    return "";
}

// "win,start,win" gives Win, Start: order is kept and repeats are dropped. "start,,win" fails
// because the empty name matches nothing; `out` is assigned last, after every check.
bool ParseMomentList(const std::string& list, std::vector<Moment>& out) {
    std::vector<Moment> parsed;
    std::istringstream in(list);
    for (std::string name; std::getline(in, name, ',');) {
        const auto* found = std::find_if(std::begin(kAll), std::end(kAll),
                                         [&](Moment m) { return name == MomentName(m); });
        if (found == std::end(kAll)) return false;
        if (std::find(parsed.begin(), parsed.end(), *found) == parsed.end())
            parsed.push_back(*found);
    }
    if (parsed.empty()) return false;
    out = std::move(parsed);
    return true;
}

// Lose has to be asked for: in a run that is won it would stay pending and done() would not turn
// true.
std::vector<Moment> DefaultMoments() {
    return {Moment::Start, Moment::Running, Moment::Stage, Moment::Runout, Moment::Win};
}

MomentWatcher::MomentWatcher(std::vector<Moment> wanted) {
    for (Moment m : wanted) pending_.push_back({m});
}

// The canvases and the doors are made with the scene and never later, so one search per scene
// load serves every frame.
void MomentWatcher::CacheScene(platform::Engine& engine) {
    // Marks which load the handles belong to, so that Update searches again only when the count
    // differs.
    sceneLoads_ = engine.sceneLoads();
    platform::Scene& scene = engine.scene();
    canvases_ = scene.FindObjectOfType<Reusable::UI::LevelCanvasManager>(true);
    doors_.clear();
    // Both door types share one list of scene objects, as DoorsAhead needs just their activity and
    // position.
    for (auto* door : scene.FindObjectsOfType<DoorType1Controller>(true))
        doors_.emplace_back(&door->Object());
    for (auto* door : scene.FindObjectsOfType<DoorType2Controller>(true))
        doors_.emplace_back(&door->Object());
}

bool MomentWatcher::DoorsAhead() const {
    PlayerMovementController* movement = PlayerMovementController::Instance();
    platform::SceneObject* crowd = movement ? movement->HorizontalMovementObject.Get() : nullptr;
    if (!crowd) return false;
    const float z = crowd->transform().position().z;
    return std::any_of(doors_.begin(), doors_.end(), [z](const auto& door) {
        // With the crowd at z 10, an active door counts between z 15 and 26, both ends excluded; a
        // door already passed gives a negative distance.
        if (!door || !door->activeInHierarchy()) return false;
        const float dz = door->transform().position().z - z;
        return dz > kDoorsNear && dz < kDoorsFar;
    });
}

bool MomentWatcher::CanvasShowing(Moment moment) const {
    const Reusable::UI::LevelCanvasManager* canvases = canvases_.Get();
    if (!canvases) return false;
    const auto shows = [](const platform::Handle<platform::SceneObject>& canvas) {
        return canvas && canvas->activeInHierarchy();
    };
    if (moment == Moment::Start) return shows(canvases->levelStartCanvas);
    if (moment == Moment::Lose) return shows(canvases->levelFailedCanvas);
    // Win is the case left here, since Showing passes in Start, Win or Lose; one active win canvas
    // is enough.
    return std::any_of(canvases->levelWinCanvasList.begin(), canvases->levelWinCanvasList.end(),
                       shows);
}

bool MomentWatcher::Showing(Moment moment) const {
    const GameManager* game = GameManager::Instance();
    const PlayerController* crowd = PlayerController::Instance();
    if (!game) return false;
    const bool playing = game->isGameStarted && !game->isGameFinished;
    switch (moment) {
        case Moment::Start:
        case Moment::Win:
        case Moment::Lose:
            return CanvasShowing(moment);
        case Moment::Running:
            return playing && !game->IsFinalState() && crowd && !crowd->IsStage() && DoorsAhead();
        case Moment::Stage:
            return playing && crowd && crowd->IsStage();
        case Moment::Runout:
            return playing && game->IsFinalState();
    }
    return false;
}

const std::vector<Moment>& MomentWatcher::Update(platform::Engine& engine) {
    due_.clear();
    if (pending_.empty()) return due_;
    if (engine.sceneLoads() != sceneLoads_) CacheScene(engine);
    const float dt = engine.time().deltaTime();
    for (Pending& p : pending_) {
        // The hold counts from the first frame the moment shows, not from before it.
        if (!Showing(p.moment)) {
            p.showing = false;
            continue;
        }
        // The first frame counts as 0 and later ones add their time: at 0.5 seconds a frame,
        // Runout (1.5) is due on its fourth frame in a row.
        p.heldSeconds = p.showing ? p.heldSeconds + dt : 0.0f;
        p.showing = true;
        if (p.heldSeconds >= HoldSeconds(p.moment)) due_.push_back(p.moment);
    }
    // Done after the loop, since erasing inside it would break the iteration over `pending_`.
    std::erase_if(pending_, [this](const Pending& p) {
        return std::find(due_.begin(), due_.end(), p.moment) != due_.end();
    });
    return due_;
}

}  // namespace app
