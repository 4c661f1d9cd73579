#include "feedback/pop_up_bindings.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "economy/number_format.h"
#include "feedback/pop_up_manager.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/ui/number_popup.h"
#include "run/formation_controller.h"
#include "run/game_manager.h"
#include "run/player_controller.h"
#include "run/stickman_controller.h"
#include "shooting/door_type1_controller.h"
#include "shooting/door_type2_controller.h"
#include "shooting/wall_obstacle.h"

namespace General {

namespace {

// The crowd's bonuses in the order Bonuses() lists them, with the door type that gives each.
constexpr std::array<DoorType1Controller::DoorType, 3> kBonusKinds{
    DoorType1Controller::DoorType::FireRate, DoorType1Controller::DoorType::FireRange,
    DoorType1Controller::DoorType::Damage};

// What a fallen stickman's popup says: the crowd is one smaller.
constexpr const char* kFallText = "-1";

// Crowd members the fall watch has room for from the start, so a growing crowd does not make
// its copy of the member list grow during the run.
constexpr std::size_t kWatchedMembers = 64;

}  // namespace

platform::TextString PopUpBindings::BonusText(float change, std::string_view caption) {
    const float rounded = std::round(change * 100.0f) / 100.0f;
    platform::TextString text;
    if (rounded == 0.0f) return text;
    // Two decimals of a bonus are a few characters: the number stays within std::string's own
    // room, only the whole text needs a block.
    const std::string number = NumberFormat::General(rounded);
    text.reserve(1 + number.size() + 1 + caption.size());
    if (rounded > 0.0f) text += '+';
    text += number;
    text += ' ';
    text += caption;
    return text;
}

void PopUpBindings::OnStart() {
    crowd_ = PlayerController::Instance();
    game_ = GameManager::Instance();
    bonuses_ = Bonuses();
    falls_.Reserve(kWatchedMembers);
    // The level layout is built with the game manager, before the first frame: every door and
    // wall of the level is there by now.
    platform::Scene& scene = Object().scene();
    for (DoorType2Controller* door : scene.FindObjectsOfType<DoorType2Controller>(true)) {
        doors_.push_back({door, door->isDoorFirstState});
    }
    for (Obstacles::WallObstacle* wall : scene.FindObjectsOfType<Obstacles::WallObstacle>(true)) {
        walls_.push_back({wall, wall->currentHealth});
    }
    // The crowd owner empties the door event when it is made; by the first frame it has been.
    PlayerController::PlayerTouchDoorAction.Add(this, &PopUpBindings::DoorPassed);
    listening_ = true;
}

void PopUpBindings::OnDestroy() {
    if (listening_)
        PlayerController::PlayerTouchDoorAction.Remove(this, &PopUpBindings::DoorPassed);
    listening_ = false;
}

void PopUpBindings::OnUpdate() {
    PopUpManager* manager = Manager();
    WatchFalls(manager, Running());
    WatchWeaponDoors(manager);
    WatchWalls(manager);
    WatchRunOut(manager);
}

PopUpManager* PopUpBindings::Manager() const {
    PopUpManager* manager = popUps.Get();
    if (manager && !manager->IsDestroying()) return manager;
    return PopUpManager::instance();
}

glm::vec3 PopUpBindings::CrowdSpot() const {
    const PlayerController* crowd = crowd_.Get();
    glm::vec3 at = (crowd ? crowd->transform().position() : glm::vec3(0.0f)) + crowdOffset;
    const platform::NumberPopup* last = lastCrowdPopup_.Get();
    if (last && !last->IsDestroying() && last->age() < stackSeconds)
        at.y = std::max(at.y, last->transform().position().y + stackStep);
    return at;
}

void PopUpBindings::Stack(platform::NumberPopup* popup) {
    if (popup) lastCrowdPopup_ = popup;
}

glm::vec3 PopUpBindings::Bonuses() const {
    const PlayerController* crowd = crowd_.Get();
    if (!crowd) return glm::vec3(0.0f);
    return {crowd->FireRateMultiply(), crowd->FireRangeMultiply(), crowd->DamageMultiply()};
}

// Stickmen fall only at obstacles on the track; in the run-out they are spent on the end
// objects, which show their own money popups.
bool PopUpBindings::Running() const {
    const GameManager* game = game_.Get();
    return game && game->isGameStarted && !game->isGameFinished && !game->IsFinalState();
}

// The door event comes after the crowd's bonus changed: the difference to the bonuses last
// seen is what the door gave (or took).
void PopUpBindings::DoorPassed() {
    const glm::vec3 now = Bonuses();
    const glm::vec3 change = now - bonuses_;
    bonuses_ = now;
    PopUpManager* manager = Manager();
    if (!manager) return;
    for (std::size_t i = 0; i < kBonusKinds.size(); ++i) {
        const float gained = change[static_cast<int>(i)];
        const platform::TextString text =
            BonusText(gained, DoorType1Controller::Caption(kBonusKinds[i]));
        if (text.empty()) continue;
        Stack(gained > 0.0f ? manager->DoorPopUp(CrowdSpot(), text)
                            : manager->DoorMalusPopUp(CrowdSpot(), text));
    }
}

void PopUpBindings::WatchFalls(PopUpManager* manager, bool running) {
    falls_.Step(crowd_.Get(), [&](const StickmanController& stickman) {
        if (!manager || !running) return;
        const glm::vec3 at = stickman.transform().position() + glm::vec3(0.0f, fallHeight, 0.0f);
        manager->BadPopUp(at, kFallText);
    });
}

void PopUpBindings::WatchWeaponDoors(PopUpManager* manager) {
    for (WatchedDoor& watched : doors_) {
        const DoorType2Controller* door = watched.door.Get();
        if (!door || !watched.locked || door->isDoorFirstState) continue;
        watched.locked = false;
        const glm::vec3 at = door->transform().position() + glm::vec3(0.0f, doorHeight, 0.0f);
        if (manager) manager->PositiveFeedback(at);
    }
}

// Walls side by side can push the crowd in the same step: their reactions stack.
void PopUpBindings::WatchWalls(PopUpManager* manager) {
    for (WatchedWall& watched : walls_) {
        const Obstacles::WallObstacle* wall = watched.wall.Get();
        if (!wall || wall->currentHealth <= watched.pushes) continue;
        watched.pushes = wall->currentHealth;
        if (manager) Stack(manager->NegativeFeedback(CrowdSpot()));
    }
}

void PopUpBindings::WatchRunOut(PopUpManager* manager) {
    const GameManager* game = game_.Get();
    if (inRunOut_ || !game || !game->IsFinalState()) return;
    inRunOut_ = true;
    if (manager) Stack(manager->BonusWayPopUp(CrowdSpot()));
}

}  // namespace General
