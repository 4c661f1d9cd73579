/*
 * Collects sound requests during a frame and passes them, merged, to an exchangeable backend. Play
 * only queues; OnEndOfFrame picks up the engine's pause state and then flushes the queue through
 * Send. Music skips the queue: PlayMusic, SetMuted and SetBackend change the wanted state, and
 * SyncMusic starts or stops the loop to match it. Samples are made on demand by Buffer and kept in
 * the library entry, whose index is the sound's id.
 */
#include "platform/audio/audio_service.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform::audio {

namespace {

// Requests one frame can hold without growing (a crowd of 50 throwing, doors and the rest).
constexpr std::size_t kPendingReserve = 256;
// Loudness added per doubling of identical requests in one frame.
constexpr float kGainPerDoubling = 0.25f;

// Name returns a reference, so the answer for an unknown id needs a string that outlives the call.
const std::string& EmptyName() {
    static const std::string empty;
    return empty;
}

// What a backend that does not play samples is handed.
const SoundBuffer& NoSamples() {
    static const SoundBuffer none;
    return none;
}

}  // namespace

void HeadlessAudioBackend::Play(const PlayedSound& sound, const SoundBuffer&) {
    ++total_;
    if (sound.params.loop) musicPlaying_ = true;
    if (capacity_ == 0) return;
    // With a capacity of 4096, a full record loses its oldest 2049 sounds and keeps 2047. The
    // extra one makes sure that a capacity of 1 also frees a place.
    if (played_.size() >= capacity_) {
        // Drop the older half at once rather than shifting on every sound.
        played_.erase(played_.begin(),
                      played_.begin() + static_cast<std::ptrdiff_t>(played_.size() / 2 + 1));
    }
    played_.push_back(sound);
}

void HeadlessAudioBackend::Clear() {
    played_.clear();
    total_ = 0;
}

void MixerAudioBackend::Play(const PlayedSound& sound, const SoundBuffer& buffer) {
    const Mixer::VoiceId id = mixer_.Play(buffer, sound.params);
    // Only the looping voice's id is kept, since StopMusic is the one call that needs to find a
    // voice again.
    if (sound.params.loop) music_ = id;
}

void MixerAudioBackend::StopMusic() {
    if (music_ != 0) mixer_.Stop(music_);
    music_ = 0;
}

AudioService::AudioService(Engine& engine) : engine_(&engine) {
    pending_.reserve(kPendingReserve);
    auto headless = std::make_unique<HeadlessAudioBackend>();
    // The plain pointer is taken before the move empties the local owner; backend_ keeps the
    // object alive.
    headless_ = headless.get();
    backend_ = std::move(headless);
}

AudioService& AudioService::Shared() {
    return Engine::Current().GetOrAddSystem<AudioService>();
}

SoundId AudioService::AddSound(std::string name, SoundBuffer buffer) {
    return AddSound(std::move(name), std::make_shared<const SoundBuffer>(std::move(buffer)));
}

SoundId AudioService::AddSound(std::string name, std::shared_ptr<const SoundBuffer> buffer) {
    // A null buffer becomes an empty one, because a null entry means "not rendered yet" to Buffer
    // and IsRendered.
    if (!buffer) buffer = std::make_shared<const SoundBuffer>();
    return Add({std::move(name), std::move(buffer), nullptr});
}

SoundId AudioService::AddSound(std::string name, SoundRenderer render) {
    const SoundId id = Add({std::move(name), nullptr, std::move(render)});
    if (backend_->playsSamples()) Buffer(id);
    return id;
}

SoundId AudioService::Add(Entry entry) {
    // Names stay unique, and ids stay valid because entries are only ever appended. For a known
    // name the new entry is dropped.
    if (const SoundId found = Find(entry.name); found != kNoSound) return found;
    sounds_.push_back(std::move(entry));
    return static_cast<SoundId>(sounds_.size() - 1);
}

SoundId AudioService::Find(std::string_view name) const {
    for (std::size_t i = 0; i < sounds_.size(); ++i)
        if (sounds_[i].name == name) return static_cast<SoundId>(i);
    return kNoSound;
}

const std::string& AudioService::Name(SoundId id) const {
    if (!Known(id)) return EmptyName();
    return sounds_[static_cast<std::size_t>(id)].name;
}

const SoundBuffer* AudioService::Buffer(SoundId id) const {
    if (!Known(id)) return nullptr;
    const Entry& entry = sounds_[static_cast<std::size_t>(id)];
    if (!entry.buffer) {
        entry.buffer = entry.render ? entry.render() : nullptr;
        // A missing renderer or a null result is stored as an empty buffer, so the renderer is not
        // called again.
        if (!entry.buffer) entry.buffer = std::make_shared<const SoundBuffer>();
    }
    return entry.buffer.get();
}

bool AudioService::IsRendered(SoundId id) const {
    return Known(id) && sounds_[static_cast<std::size_t>(id)].buffer != nullptr;
}

void AudioService::RenderAll() const {
    for (SoundId id = 0; id < soundCount(); ++id) Buffer(id);
}

void AudioService::Play(SoundId id, const VoiceParams& params) {
    if (!Known(id) || muted_ || paused_) return;
    VoiceParams p = params;
    // Effects are forced to be one-shot: both backends take a looping sound for the music.
    p.loop = false;
    p.bus = Bus::Effects;
    pending_.push_back({id, p, false});
}

void AudioService::PlayMusic(SoundId id, float volume) {
    if (!Known(id)) return;
    // The same music keeps playing without a restart, and the new volume is ignored in that case.
    if (id == music_ && musicPlaying_) return;
    if (musicPlaying_) backend_->StopMusic();
    musicPlaying_ = false;
    // Remembered even while muted, so that SyncMusic can start it once sound is back.
    music_ = id;
    musicVolume_ = volume;
    SyncMusic();
}

void AudioService::StopMusic() {
    if (musicPlaying_) backend_->StopMusic();
    musicPlaying_ = false;
    // Forgetting the id keeps a later unmute from starting the music again.
    music_ = kNoSound;
}

void AudioService::SetMuted(bool muted) {
    if (muted_ == muted) return;
    muted_ = muted;
    backend_->SetMuted(muted);
    // Requests queued earlier in this frame are dropped too, or the flush would still send them.
    if (muted) pending_.clear();
    SyncMusic();
}

// The music plays whenever one is asked for and sound is on; muting stops it, so a player who
// switches sound back on hears it start again from the top.
void AudioService::SyncMusic() {
    const bool wanted = music_ != kNoSound && !muted_;
    if (wanted == musicPlaying_) return;
    if (!wanted) {
        backend_->StopMusic();
        musicPlaying_ = false;
        return;
    }
    VoiceParams p;
    p.volume = musicVolume_;
    p.loop = true;
    p.bus = Bus::Music;
    Send(music_, 1, p);
    musicPlaying_ = true;
}

void AudioService::SetBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) backend = std::make_unique<HeadlessAudioBackend>();
    // Looked up before the move; the result is null for any other kind of backend, which keeps
    // headless_ from pointing at the replaced one.
    headless_ = dynamic_cast<HeadlessAudioBackend*>(backend.get());
    backend_ = std::move(backend);
    // Rendered before anything plays, so no sound's first play waits for its samples.
    if (backend_->playsSamples()) RenderAll();
    backend_->SetMuted(muted_);
    backend_->SetPaused(paused_);
    // The new backend has not been given the loop yet. Clearing the flag makes SyncMusic see a
    // difference and send the music again.
    if (musicPlaying_) {
        musicPlaying_ = false;
        SyncMusic();
    }
}

void AudioService::OnEndOfFrame() {
    const bool paused = engine_->time().paused();
    if (paused != paused_) {
        paused_ = paused;
        backend_->SetPaused(paused);
        // Cleared before the flush below, so nothing requested in the frame that pauses is heard.
        if (paused) pending_.clear();
    }
    Flush();
}

// Identical requests of one frame become one sound: the loudest one's volume raised by a
// quarter per doubling, the average pan, the average pitch spread a little.
void AudioService::Flush() {
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        // Already counted in the group of an earlier request with the same id.
        if (pending_[i].merged) continue;
        VoiceParams merged = pending_[i].params;
        float loudest = merged.volume, pan = 0.0f, pitch = 0.0f;
        int count = 0;
        // Starts at i itself, so count is at least 1 and the averages below never divide by zero.
        for (std::size_t j = i; j < pending_.size(); ++j) {
            Request& r = pending_[j];
            if (r.merged || r.id != pending_[i].id) continue;
            r.merged = true;
            loudest = std::max(loudest, r.params.volume);
            pan += r.params.pan;
            pitch += r.params.pitch;
            ++count;
        }
        merged.pan = pan / static_cast<float>(count);
        merged.pitch = pitch / static_cast<float>(count);
        merged.volume = loudest;
        if (count > 1) {
            // Four requests give 1 + 0.25 * 2 = 1.5 times the loudest volume; sixteen give 2.0,
            // where the limit takes hold.
            const float gain = 1.0f + kGainPerDoubling * std::log2(static_cast<float>(count));
            merged.volume = loudest * std::min(gain, kMergedGainLimit);
            merged.pitch *= 1.0f + kMergedPitchSpread * spread_.Next();
        }
        Send(pending_[i].id, count, merged);
    }
    pending_.clear();
}

// Stamps the sound with the frame number and real time. Buffer, which may render, is called only
// for a backend that uses samples; its pointer is not null here, as callers pass ids that Known
// has accepted.
void AudioService::Send(SoundId id, int count, const VoiceParams& params) {
    PlayedSound sound;
    sound.sound = id;
    sound.count = count;
    sound.params = params;
    sound.frame = engine_->time().frameCount();
    sound.time = engine_->time().realtimeAsDouble();
    backend_->Play(sound, backend_->playsSamples() ? *Buffer(id) : NoSamples());
}

}  // namespace platform::audio
