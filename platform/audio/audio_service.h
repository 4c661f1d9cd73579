#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/audio/sound_buffer.h"
#include "platform/audio/synth.h"
#include "platform/core/engine.h"

namespace platform::audio {

/// Index of a sound in the service's library; kNoSound names none.
using SoundId = int;
inline constexpr SoundId kNoSound = -1;

/// One sound as it reached the backend: the requests for it in one frame, merged.
struct PlayedSound {
    SoundId sound = kNoSound;
    /// Requests merged into this one (a crowd throwing at once is one sound).
    int count = 1;
    VoiceParams params;
    /// Frame number and real seconds since start when it was played.
    long long frame = 0;
    double time = 0.0;
};

/// Makes a sound's samples; called once, when they are first needed.
using SoundRenderer = std::function<std::shared_ptr<const SoundBuffer>()>;

/// Plays sounds on a device. Called on the main thread only.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    /// Whether Play uses the samples. A backend that does not (a recorder of what was played)
    /// is handed an empty buffer, and sounds added with a renderer are never rendered for it.
    virtual bool playsSamples() const { return true; }
    /// Starts one sound.
    virtual void Play(const PlayedSound& sound, const SoundBuffer& buffer) = 0;
    /// Stops the music loop.
    virtual void StopMusic() {}
    /// Silences every voice (music included) or lets them be heard again.
    virtual void SetMuted(bool /*muted*/) {}
    /// Holds every voice still (true) or lets them go on.
    virtual void SetPaused(bool /*paused*/) {}
};

/// Backend without a device: records what was played so tests and bots can read it. Keeps
/// the most recent `capacity` sounds so a long session does not grow without end.
class HeadlessAudioBackend : public AudioBackend {
public:
    explicit HeadlessAudioBackend(std::size_t capacity = 4096) : capacity_(capacity) {
        played_.reserve(capacity_);  // recording in play allocates nothing
    }
    bool playsSamples() const override { return false; }
    void Play(const PlayedSound& sound, const SoundBuffer& buffer) override;
    void StopMusic() override { musicPlaying_ = false; }
    /// Recorded sounds, oldest first.
    const std::vector<PlayedSound>& played() const { return played_; }
    /// Sounds played since creation or the last Clear, dropped ones included.
    long long totalCount() const { return total_; }
    /// True while the music loop plays.
    bool musicPlaying() const { return musicPlaying_; }
    /// Forgets the recorded sounds.
    void Clear();

private:
    std::size_t capacity_;
    std::vector<PlayedSound> played_;
    long long total_ = 0;
    bool musicPlaying_ = false;
};

/// Backend that mixes into a Mixer; a device (or a test) pulls the frames with Mix.
class MixerAudioBackend : public AudioBackend {
public:
    explicit MixerAudioBackend(int maxVoices = Mixer::kDefaultVoices) : mixer_(maxVoices) {}
    void Play(const PlayedSound& sound, const SoundBuffer& buffer) override;
    void StopMusic() override;
    void SetMuted(bool muted) override { mixer_.SetMuted(muted); }
    void SetPaused(bool paused) override { mixer_.SetPaused(paused); }
    /// The mixer (its Mix runs on the device's thread).
    Mixer& mixer() { return mixer_; }

private:
    Mixer mixer_;
    Mixer::VoiceId music_ = 0;
};

/// The engine's one shared audio service (Engine::GetOrAddSystem<AudioService>()): a library of
/// sounds, effects and one music loop, a mute switch and a pause that follows the engine's
/// (Time::paused: a window in the background is silent). A sound added with a renderer is
/// rendered only once something can play it: when a backend that plays samples is installed
/// (or at once if one is), or when its samples are asked for; behind the headless recorder,
/// which only notes what was played, it is never rendered.
///
/// Requests made during a frame are gathered and reach the backend at the end of the frame,
/// where requests for the same sound are merged into one: louder the more there were (but
/// never more than kMergedGainLimit times), with a slightly spread pitch drawn from the
/// service's own random generator, so sound never touches the game's. While muted or paused
/// requests are dropped; the music is remembered and starts again when sound comes back. The
/// service starts unmuted with a headless backend and outlives scene loads. Main thread only.
class AudioService : public EngineSystem {
public:
    /// Largest factor by which merged requests raise the loudest one's volume.
    static constexpr float kMergedGainLimit = 2.0f;
    /// Largest pitch spread (fraction) of a merged sound.
    static constexpr float kMergedPitchSpread = 0.04f;

    explicit AudioService(Engine& engine);

    /// The current engine's shared service, made on first use.
    static AudioService& Shared();

    /// Adds a sound under a name and returns its id; a name already there keeps its sound.
    SoundId AddSound(std::string name, SoundBuffer buffer);
    /// Adds a sound shared with others (rendered once for every engine of the process); it
    /// must not change while any of them lives.
    SoundId AddSound(std::string name, std::shared_ptr<const SoundBuffer> buffer);
    /// Adds a sound whose samples `render` makes when they are first needed (see the class
    /// comment); a name already there keeps its sound.
    SoundId AddSound(std::string name, SoundRenderer render);
    /// The id of a named sound, or kNoSound.
    SoundId Find(std::string_view name) const;
    /// The name of a sound ("" for an unknown id).
    const std::string& Name(SoundId id) const;
    /// The sound's samples, rendered now if they have not been yet, or nullptr for an unknown
    /// id.
    const SoundBuffer* Buffer(SoundId id) const;
    /// Whether the sound's samples have been made (sounds added with samples always are).
    bool IsRendered(SoundId id) const;
    /// Number of sounds in the library.
    int soundCount() const { return static_cast<int>(sounds_.size()); }

    /// Asks for one effect this frame (an unknown id is ignored).
    void Play(SoundId id, const VoiceParams& params = {});
    /// Starts a music loop, unless it already plays; another music stops.
    void PlayMusic(SoundId id, float volume);
    /// Stops the music.
    void StopMusic();
    /// The music asked for, or kNoSound.
    SoundId music() const { return music_; }

    /// Whether sound is switched off.
    bool muted() const { return muted_; }
    /// Switches sound off or on at once (the music too).
    void SetMuted(bool muted);
    /// Whether the service is silent because the engine is paused.
    bool paused() const { return paused_; }

    /// Replaces the backend (the window front-end installs the device one).
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }
    /// The backend as the headless recorder, or nullptr when another one is installed.
    HeadlessAudioBackend* headless() { return headless_; }

    /// Follows the engine's pause and hands the frame's merged requests to the backend.
    void OnEndOfFrame() override;

private:
    struct Entry {
        std::string name;
        // Made from `render` on first need; never changed once made, as the mixer reads it.
        mutable std::shared_ptr<const SoundBuffer> buffer;
        SoundRenderer render;
    };
    struct Request {
        SoundId id;
        VoiceParams params;
        bool merged;
    };
    bool Known(SoundId id) const { return id >= 0 && id < soundCount(); }
    SoundId Add(Entry entry);
    void RenderAll() const;
    void Flush();
    void Send(SoundId id, int count, const VoiceParams& params);
    void SyncMusic();

    Engine* engine_;
    std::vector<Entry> sounds_;
    std::vector<Request> pending_;
    std::unique_ptr<AudioBackend> backend_;
    HeadlessAudioBackend* headless_ = nullptr;
    SoundId music_ = kNoSound;
    float musicVolume_ = 1.0f;
    bool musicPlaying_ = false;
    bool muted_ = false;
    bool paused_ = false;
    Noise spread_{0x2545F491u};  // pitch spread of merged sounds
};

}  // namespace platform::audio
