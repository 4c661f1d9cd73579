#pragma once

#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "feedback/crowd_fall_watch.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/ui/text.h"

class DoorType2Controller;
class GameManager;
class PlayerController;
class StickmanController;

namespace Obstacles {
class WallObstacle;
}  // namespace Obstacles

namespace platform {
class NumberPopup;
}  // namespace platform

namespace General {

class PopUpManager;

/// The level's popup bindings, wired the way a designer binds editor events: the bonus a door
/// gave, above the crowd, when the crowd walks through it; a bad popup where a stickman falls
/// at an obstacle; a positive reaction over a weapon door shot open; a negative one when a
/// wall throws the crowd back; the bonus way when the crowd reaches the run-out. It listens to
/// the crowd's door event and otherwise watches, each frame, only the few things it gathered
/// at its start (the crowd, the weapon doors, the walls): it never scans the scene per frame.
/// It only shows popups: it reads the game and changes nothing in it.
class PopUpBindings : public platform::Component {
public:
    /// The manager that shows the popups; PopUpManager::instance() when unset.
    platform::Handle<PopUpManager> popUps;
    /// Where crowd popups appear from the crowd's centre: above it and a little ahead, since
    /// the crowd runs on while a popup rises in place.
    glm::vec3 crowdOffset{0.0f, 2.2f, 2.0f};
    /// Height of a fallen stickman's popup above the place it fell.
    float fallHeight = 1.4f;
    /// Height of a weapon door's reaction above the door's foot.
    float doorHeight = 3.2f;
    /// A crowd popup that comes while the previous one is younger than stackSeconds starts at
    /// least stackStep above where that one is, so popups in quick succession never overlap.
    float stackStep = 0.8f;
    float stackSeconds = 0.5f;

    /// The text of a bonus change, to two decimals at most: "+0.4 Fire Rate", "-0.33 Damage";
    /// "" for a change that rounds to nothing. Held in block storage like the popup's own text,
    /// so a door's popup takes nothing from the system allocator in play.
    static platform::TextString BonusText(float change, std::string_view caption);

    /// Gathers the crowd, the game manager, the weapon doors and the walls, takes the crowd's
    /// bonuses as they are and starts listening to the door event.
    void OnStart() override;
    /// Looks for fallen stickmen, opened weapon doors, wall pushes and the run-out.
    void OnUpdate() override;
    /// Stops listening to the door event.
    void OnDestroy() override;

private:
    struct WatchedDoor {
        platform::Handle<DoorType2Controller> door;
        bool locked = false;
    };
    struct WatchedWall {
        platform::Handle<Obstacles::WallObstacle> wall;
        int pushes = 0;
    };

    PopUpManager* Manager() const;
    glm::vec3 CrowdSpot() const;
    void Stack(platform::NumberPopup* popup);
    glm::vec3 Bonuses() const;
    bool Running() const;
    void DoorPassed();
    void WatchFalls(PopUpManager* manager, bool running);
    void WatchWeaponDoors(PopUpManager* manager);
    void WatchWalls(PopUpManager* manager);
    void WatchRunOut(PopUpManager* manager);

    platform::Handle<PlayerController> crowd_;
    platform::Handle<GameManager> game_;
    glm::vec3 bonuses_{0.0f};
    // The crowd's members as they were at the last frame: a member that has died since then
    // left the member list, so only this copy still names it.
    CrowdFallWatch falls_;
    std::vector<WatchedDoor> doors_;
    std::vector<WatchedWall> walls_;
    // The crowd popup shown last: the next one stacks above it while it is young.
    platform::Handle<platform::NumberPopup> lastCrowdPopup_;
    bool inRunOut_ = false;
    bool listening_ = false;
};

}  // namespace General
