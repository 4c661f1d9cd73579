#include "feedback/sound_bindings.h"

#include <algorithm>

#include "economy/money_manager.h"
#include "endgame/end_game_object_controller.h"
#include "endgame/end_road_controller.h"
#include "endgame/high_score_manager.h"
#include "frame/game_flow_actions.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/ui/button.h"
#include "run/formation_controller.h"
#include "run/game_manager.h"
#include "run/player_controller.h"
#include "run/stickman_controller.h"
#include "shooting/door_type1_controller.h"
#include "shooting/door_type2_controller.h"
#include "shooting/player_shoot_controller.h"
#include "stage/collect_tube_controller.h"
#include "stage/creator_tube_controller.h"

namespace General {

namespace {

// The backdrop of the settings panel is a button that only swallows presses: no tap sound.
constexpr const char* kSilentButton = "Backdrop";
constexpr float kMaxPan = 0.7f;
// Crowd members the fall watch has room for from the start, so a growing crowd does not make
// its copy of the member list grow during the run.
constexpr std::size_t kWatchedMembers = 64;

}  // namespace

float SoundBindings::DoorPassPitch(float bonusChange) {
    return std::clamp(1.0f + 0.5f * bonusChange, 0.6f, 1.6f);
}

platform::audio::AudioService& SoundBindings::Audio() const {
    return engine().GetOrAddSystem<platform::audio::AudioService>();
}

void SoundBindings::Play(SoundId id, float volume, float pitch, float pan) const {
    platform::audio::VoiceParams p;
    p.volume = volume;
    p.pitch = pitch;
    p.pan = pan;
    Audio().Play(id, p);
}

float SoundBindings::PanAt(float x) const {
    const PlayerController* crowd = crowd_.Get();
    const float centre = crowd ? crowd->transform().position().x : 0.0f;
    return std::clamp((x - centre) / std::max(panWidth, 0.01f), -kMaxPan, kMaxPan);
}

float SoundBindings::BonusSum() const {
    const PlayerController* crowd = crowd_.Get();
    if (!crowd) return 0.0f;
    return crowd->FireRateMultiply() + crowd->FireRangeMultiply() + crowd->DamageMultiply();
}

void SoundBindings::OnStart() {
    crowd_ = PlayerController::Instance();
    game_ = GameManager::Instance();
    bonus_ = BonusSum();
    falls_.Reserve(kWatchedMembers);
    // The level layout is built with the game manager, before the first frame: its doors and
    // tubes are there by now (the run-out's end objects are gathered when it is reached).
    platform::Scene& scene = Object().scene();
    for (DoorType1Controller* door : scene.FindObjectsOfType<DoorType1Controller>(true))
        doors_.push_back({door, door->mainValue});
    for (DoorType2Controller* door : scene.FindObjectsOfType<DoorType2Controller>(true))
        weaponDoors_.push_back({door, door->mainValue, door->isDoorFirstState});
    for (CollectTubeController* tube : scene.FindObjectsOfType<CollectTubeController>(true))
        tubes_.push_back({tube, tube->currentLbs()});
    for (CreatorTubeController* tube : scene.FindObjectsOfType<CreatorTubeController>(true))
        creators_.push_back({tube, tube->positionCounter});
    for (platform::Button* button : scene.FindObjectsOfType<platform::Button>(true)) {
        if (button->Object().name() != kSilentButton) BindButton(*button);
    }
    Subscribe();
    Audio().PlayMusic(sounds.music, musicVolume);
}

void SoundBindings::BindButton(platform::Button& button) {
    button.onClick.Add(this, [this] { Play(sounds.buttonTap, 0.5f); });
}

void SoundBindings::Subscribe() {
    PlayerShootController::ThrowAction.Add(this, &SoundBindings::Thrown);
    PlayerController::PlayerTouchDoorAction.Add(this, &SoundBindings::DoorPassed);
    if (auto* flow = Reusable::Actions::GameFlowActions::Instance()) {
        flow_ = flow;
        flow->onLevelCompleted.Add(
            this, [this](Reusable::Managers::LevelType) { Play(sounds.victory, 0.9f); });
        flow->onLevelFailed.Add(this, [this] { Play(sounds.defeat, 0.9f); });
    }
    listening_ = true;
}

void SoundBindings::OnDestroy() {
    if (!listening_) return;
    listening_ = false;
    PlayerShootController::ThrowAction.Remove(this, &SoundBindings::Thrown);
    PlayerController::PlayerTouchDoorAction.Remove(this, &SoundBindings::DoorPassed);
    if (auto* flow = flow_.Get()) {
        flow->onLevelCompleted.Remove(this);
        flow->onLevelFailed.Remove(this);
    }
}

void SoundBindings::OnUpdate() {
    WatchDoors();
    WatchWeaponDoors();
    WatchFalls();
    WatchMoney();
    WatchTubes();
    WatchCreators();
    WatchRunOut();
}

void SoundBindings::Thrown(int stickmanType) {
    const auto index = static_cast<std::size_t>(
        std::clamp(stickmanType, 0, static_cast<int>(sounds.throws.size()) - 1));
    Play(sounds.throws[index], throwVolume);
}

// The door event comes after the crowd's bonus changed: the difference to the sum last seen
// is what the door gave (or took).
void SoundBindings::DoorPassed() {
    const float now = BonusSum();
    const float change = now - bonus_;
    bonus_ = now;
    Play(sounds.doorPass, 0.7f, DoorPassPitch(change));
}

// A hit moves the door's value; a red door (negative value) sounds lower.
void SoundBindings::WatchDoors() {
    for (WatchedDoor& watched : doors_) {
        const DoorType1Controller* door = watched.door.Get();
        if (!door || door->mainValue == watched.value) continue;
        watched.value = door->mainValue;
        if (!door->isDoorOpen) continue;
        Play(sounds.doorHit, 0.45f, door->mainValue < 0.0f ? 0.8f : 1.0f,
             PanAt(door->transform().position().x));
    }
}

void SoundBindings::WatchWeaponDoors() {
    for (WatchedWeaponDoor& watched : weaponDoors_) {
        const DoorType2Controller* door = watched.door.Get();
        if (!door) continue;
        const float pan = PanAt(door->transform().position().x);
        if (watched.locked && door->mainValue < watched.lock)
            Play(sounds.doorHit, 0.45f, 1.15f, pan);
        watched.lock = door->mainValue;
        if (watched.locked && !door->isDoorFirstState)
            Play(sounds.weaponDoorUnlock, 0.7f, 1.0f, pan);
        watched.locked = door->isDoorFirstState;
    }
}

void SoundBindings::WatchFalls() {
    falls_.Step(crowd_.Get(), [this](const StickmanController& stickman) {
        Play(sounds.stickmanFall, 0.5f, 1.0f, PanAt(stickman.transform().position().x));
    });
}

// Money comes from coins on the track and, in the run-out, from the end objects paying.
void SoundBindings::WatchMoney() {
    const MoneyManager* money = MoneyManager::Instance();
    if (!money) return;
    const float now = money->currentMoney;
    if (moneyKnown_ && now > money_) {
        if (inRunOut_)
            Play(sounds.endObjectPay, 0.9f);
        else
            Play(sounds.coin, 0.6f);
    }
    money_ = now;
    moneyKnown_ = true;
}

// The blub rises with the tube's fill.
void SoundBindings::WatchTubes() {
    const float now = engine().time().time();
    for (WatchedTube& watched : tubes_) {
        const CollectTubeController* tube = watched.tube.Get();
        if (!tube) continue;
        const float lbs = tube->currentLbs();
        if (lbs > watched.lbs && now - watched.lastSound >= lbsInterval) {
            const float fill =
                tube->allLbs > 0.0f ? std::clamp(lbs / tube->allLbs, 0.0f, 1.0f) : 0.0f;
            Play(sounds.lbsFlow, 0.45f, 0.8f + 0.6f * fill, PanAt(tube->transform().position().x));
            watched.lastSound = now;
        }
        watched.lbs = lbs;
    }
}

void SoundBindings::WatchCreators() {
    for (WatchedCreator& watched : creators_) {
        const CreatorTubeController* tube = watched.tube.Get();
        if (!tube) continue;
        if (tube->positionCounter > watched.created) {
            const float pitch = 1.0f + 0.06f * static_cast<float>(tube->TubeIndex() % 5);
            Play(sounds.creatorTube, 0.6f, pitch, PanAt(tube->transform().position().x));
        }
        watched.created = tube->positionCounter;
    }
}

// The end roads are gathered once, at the first frame (they are laid before it); each road
// makes its end objects a frame or two later, and they are taken from it then. The crowd's
// projectiles may open the first objects well before the crowd reaches the run-out.
void SoundBindings::GatherEndObjects() {
    if (!roadsGathered_) {
        roadsGathered_ = true;
        for (EndRoadController* road : Object().scene().FindObjectsOfType<EndRoadController>(true))
            roads_.emplace_back(road);
    }
    // A road leaves the list once its objects are taken (or it is gone), so the watch stops
    // costing anything after the run-out is laid.
    std::erase_if(roads_, [this](const platform::Handle<EndRoadController>& handle) {
        const EndRoadController* road = handle.Get();
        if (!road) return true;
        if (road->objectList.empty()) return false;
        for (const auto& object : road->objectList) {
            if (auto* end = object ? object->GetComponent<EndGameObjectController>() : nullptr)
                ends_.push_back({end, end->IsOpen()});
        }
        return true;
    });
}

void SoundBindings::WatchRunOut() {
    GatherEndObjects();
    const GameManager* game = game_.Get();
    inRunOut_ = inRunOut_ || (game && game->IsFinalState());
    for (WatchedEnd& watched : ends_) {
        const EndGameObjectController* end = watched.end.Get();
        if (!end || watched.open || !end->IsOpen()) continue;
        watched.open = true;
        Play(sounds.endObjectOpen, 0.7f, 1.0f, PanAt(end->transform().position().x));
    }
    const HighScoreManager* board = HighScoreManager::Instance();
    if (board && board->isFollow && !bestReached_) Play(sounds.highScore, 0.8f);
    bestReached_ = board && board->isFollow;
}

}  // namespace General
