#pragma once

#include <array>
#include <vector>

#include "feedback/crowd_fall_watch.h"
#include "platform/audio/audio_service.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

class CollectTubeController;
class CreatorTubeController;
class DoorType1Controller;
class DoorType2Controller;
class EndGameObjectController;
class EndRoadController;
class GameManager;
class PlayerController;
class StickmanController;

namespace platform {
class Button;
}

namespace Reusable::Actions {
class GameFlowActions;
}

namespace General {

/// The level's sounds, wired the way a designer binds editor events, each where the player
/// sees its cause: a throw per weapon type, a door hit, a door passed (higher the more it gave,
/// lower for a red door), a weapon door shot open, a stickman falling, coins, lbs flowing into
/// the collect tube, a creator tube making a stickman, an end object breaking open and paying,
/// a new best on the road board, the victory and defeat stings, button taps and the music
/// loop. It listens to the game's events (throws, doors passed, the level's end, button
/// clicks) and otherwise watches, each frame, only what it gathered at its start and its
/// first frame: it never scans the scene per frame. It plays sounds and changes
/// nothing in the game; identical sounds of one frame are merged by the audio service.
class SoundBindings : public platform::Component {
public:
    using SoundId = platform::audio::SoundId;

    /// The library's sounds, set by the level's content (kNoSound plays nothing).
    struct Sounds {
        /// Throws by stickman type: knife, star, axe, pistol (later types take the last).
        std::array<SoundId, 4> throws{platform::audio::kNoSound, platform::audio::kNoSound,
                                      platform::audio::kNoSound, platform::audio::kNoSound};
        SoundId doorHit = platform::audio::kNoSound;
        SoundId doorPass = platform::audio::kNoSound;
        SoundId weaponDoorUnlock = platform::audio::kNoSound;
        SoundId stickmanFall = platform::audio::kNoSound;
        SoundId coin = platform::audio::kNoSound;
        SoundId lbsFlow = platform::audio::kNoSound;
        SoundId creatorTube = platform::audio::kNoSound;
        SoundId endObjectOpen = platform::audio::kNoSound;
        SoundId endObjectPay = platform::audio::kNoSound;
        SoundId highScore = platform::audio::kNoSound;
        SoundId victory = platform::audio::kNoSound;
        SoundId defeat = platform::audio::kNoSound;
        SoundId buttonTap = platform::audio::kNoSound;
        SoundId music = platform::audio::kNoSound;
    };
    Sounds sounds;
    /// Volume of the music loop (it ducks further under effects).
    float musicVolume = 0.3f;
    /// Volume of one throw: a crowd's throws merge into a louder one.
    float throwVolume = 0.3f;
    /// Shortest time between two lbs sounds of one tube, in game seconds: pieces arrive in
    /// streams, and one blub per piece would be a rattle.
    float lbsInterval = 0.09f;
    /// Sideways distance from the crowd at which a sound is panned fully to one side (pans
    /// stay within +-0.7 so nothing sounds only in one ear).
    float panWidth = 8.0f;

    /// The pitch of a door passed for the bonus it changed: above 1 for a gain, below for a
    /// loss, 1 for none; clamped to [0.6, 1.6].
    static float DoorPassPitch(float bonusChange);

    /// Gives a button the tap sound (buttons made after the start, like the settings panel's
    /// sound toggle; those there at the start get it by themselves).
    void BindButton(platform::Button& button);

    /// Gathers what it watches, subscribes to the events and starts the music.
    void OnStart() override;
    /// Watches doors, weapon doors, falls, money, tubes, end objects and the board.
    void OnUpdate() override;
    /// Unsubscribes.
    void OnDestroy() override;

private:
    struct WatchedDoor {
        platform::Handle<DoorType1Controller> door;
        float value = 0.0f;
    };
    struct WatchedWeaponDoor {
        platform::Handle<DoorType2Controller> door;
        float lock = 0.0f;
        bool locked = false;
    };
    struct WatchedTube {
        platform::Handle<CollectTubeController> tube;
        float lbs = 0.0f;
        float lastSound = -1.0e9f;
    };
    struct WatchedCreator {
        platform::Handle<CreatorTubeController> tube;
        int created = 0;
    };
    struct WatchedEnd {
        platform::Handle<EndGameObjectController> end;
        bool open = false;
    };

    platform::audio::AudioService& Audio() const;
    void Play(SoundId id, float volume, float pitch = 1.0f, float pan = 0.0f) const;
    float PanAt(float x) const;
    float BonusSum() const;
    void Subscribe();
    void Thrown(int stickmanType);
    void DoorPassed();
    void WatchDoors();
    void WatchWeaponDoors();
    void WatchFalls();
    void WatchMoney();
    void WatchTubes();
    void WatchCreators();
    void GatherEndObjects();
    void WatchRunOut();

    platform::Handle<PlayerController> crowd_;
    platform::Handle<GameManager> game_;
    platform::Handle<Reusable::Actions::GameFlowActions> flow_;
    float bonus_ = 0.0f;
    float money_ = 0.0f;
    bool moneyKnown_ = false;
    bool inRunOut_ = false;
    bool roadsGathered_ = false;
    bool bestReached_ = false;
    bool listening_ = false;
    CrowdFallWatch falls_;
    std::vector<WatchedDoor> doors_;
    std::vector<WatchedWeaponDoor> weaponDoors_;
    std::vector<WatchedTube> tubes_;
    std::vector<WatchedCreator> creators_;
    // Roads whose end objects have not been taken yet.
    std::vector<platform::Handle<EndRoadController>> roads_;
    std::vector<WatchedEnd> ends_;
};

}  // namespace General
