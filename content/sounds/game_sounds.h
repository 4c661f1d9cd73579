// The game's sounds, rendered by its own synthesizer once something can play them (an audio
// device or a recording of the mix): nothing is downloaded or shipped as a recording.
#pragma once

#include <array>
#include <string_view>

#include "platform/audio/sound_buffer.h"

namespace platform::audio {
class AudioService;
}

namespace content {

/// Every sound of the game, the music loop last.
enum class GameSound {
    ThrowKnife,
    ThrowStar,
    ThrowAxe,
    ThrowPistol,
    DoorHit,
    DoorPass,
    WeaponDoorUnlock,
    StickmanFall,
    Coin,
    LbsFlow,
    CreatorTube,
    EndObjectOpen,
    EndObjectPay,
    HighScore,
    Victory,
    Defeat,
    ButtonTap,
    Music,
};

/// Number of sounds.
inline constexpr int kGameSoundCount = static_cast<int>(GameSound::Music) + 1;

/// The library name of a sound ("throw_knife", ..., "music").
std::string_view GameSoundName(GameSound sound);

/// Longest a sound may last, in seconds (the music: its loop).
float GameSoundMaxSeconds(GameSound sound);

/// Renders one sound.
platform::audio::SoundBuffer RenderGameSound(GameSound sound);

/// Puts every sound into the service's library under its name; sounds already there (a later
/// scene of the same run) are kept. A sound is rendered when a service first needs its
/// samples (never behind the headless recorder) and shared by every service of the process
/// from then on.
void RegisterGameSounds(platform::audio::AudioService& service);

}  // namespace content
