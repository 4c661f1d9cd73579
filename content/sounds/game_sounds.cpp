/*
 * Synthesises the game's sound effects and its music loop in code and registers them with an audio
 * service. Each recipe starts from a silent buffer, mixes tones and filtered noise into it through
 * AddTone and AddHiss, and is scaled to its own peak. RenderGameSound picks the recipe, and
 * SharedGameSound keeps its result for the whole process. RegisterGameSounds gives the service a
 * function per sound that fetches the shared buffer, so engines hold the same samples.
 */
#include "content/sounds/game_sounds.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/audio_service.h"
#include "platform/audio/synth.h"

namespace content {

namespace {

using platform::audio::Adsr;
using platform::audio::BandPass;
using platform::audio::HighPass;
using platform::audio::LowPass;
using platform::audio::Noise;
using platform::audio::Oscillator;
using platform::audio::SoundBuffer;
using platform::audio::Wave;
namespace synth = platform::audio;

// Sample rate as a float, for turning seconds into sample indices and back.
constexpr float kRate = static_cast<float>(platform::audio::kSampleRate);

struct Spec {
    GameSound sound;
    const char* name;
    float maxSeconds;
};

// Rows must stand in the order of the GameSound values, because the name and length lookups index
// this table by the enum's value. The last column is an upper bound, not the rendered length: the
// knife's whoosh is 0.12 s against 0.2 here.
constexpr std::array<Spec, kGameSoundCount> kSpecs{{
    {GameSound::ThrowKnife, "throw_knife", 0.2f},
    {GameSound::ThrowStar, "throw_star", 0.2f},
    {GameSound::ThrowAxe, "throw_axe", 0.3f},
    {GameSound::ThrowPistol, "throw_pistol", 0.2f},
    {GameSound::DoorHit, "door_hit", 0.15f},
    {GameSound::DoorPass, "door_pass", 0.45f},
    {GameSound::WeaponDoorUnlock, "weapon_door_unlock", 0.6f},
    {GameSound::StickmanFall, "stickman_fall", 0.35f},
    {GameSound::Coin, "coin", 0.3f},
    {GameSound::LbsFlow, "lbs_flow", 0.15f},
    {GameSound::CreatorTube, "creator_tube", 0.3f},
    {GameSound::EndObjectOpen, "end_object_open", 0.4f},
    {GameSound::EndObjectPay, "end_object_pay", 0.5f},
    {GameSound::HighScore, "high_score", 0.9f},
    {GameSound::Victory, "victory", 1.6f},
    {GameSound::Defeat, "defeat", 1.4f},
    {GameSound::ButtonTap, "button_tap", 0.08f},
    {GameSound::Music, "music", 8.0f},
}};

// A tone gliding exponentially from `from` to `to` Hz under an envelope held `hold` seconds.
struct Tone {
    Wave wave = Wave::Sine;
    float from = 440.0f;
    float to = 440.0f;
    Adsr env;
    float hold = 0.0f;
    float gain = 1.0f;
    // Low-pass cut-off in Hz (0: none), to soften square and saw waves.
    float cutoff = 0.0f;
};

// Mixes `length` seconds from `at` into `out`, gliding exponentially from `from` to `to` Hz;
// `sample(hz, t)` makes the voice's sample at pitch `hz`, `t` seconds into it.
template <class Sample>
void AddGlide(SoundBuffer& out, float at, float length, float from, float to, Sample&& sample) {
    const auto start = static_cast<std::size_t>(at * kRate);
    const auto frames = static_cast<std::size_t>(length * kRate);
    const float ratio = to / from;
    // Adds to what is already there, so voices can overlap, and stops at the buffer's end: a voice
    // that would run longer is cut off.
    for (std::size_t i = 0; i < frames && start + i < out.samples.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // Equal times give equal pitch ratios, which the ear hears as an even slide: from 180 to
        // 60 Hz the halfway pitch is about 104, not 120. Equal ends give a steady tone; `from`
        // must not be zero.
        const float hz = from * std::pow(ratio, std::min(1.0f, t / length));
        out.samples[start + i] += sample(hz, t);
    }
}

// The voice lasts its hold plus the envelope's release, so the release has room to play out.
// Oscillator and filter are local, so each tone starts from fresh state and none carries over to
// the next.
void AddTone(SoundBuffer& out, const Tone& tone, float at) {
    Oscillator osc(tone.wave);
    LowPass low;
    AddGlide(out, at, tone.hold + tone.env.release, tone.from, tone.to, [&](float hz, float t) {
        float s = osc.Next(hz) * tone.env.At(t, tone.hold) * tone.gain;
        if (tone.cutoff > 0.0f) s = low.Process(s, tone.cutoff);
        return s;
    });
}

// Noise through a band-pass gliding from `from` to `to` Hz: whooshes, crunches and hats.
struct Hiss {
    float from = 2000.0f;
    float to = 2000.0f;
    float q = 1.0f;
    Adsr env;
    float hold = 0.0f;
    float gain = 1.0f;
    // Picks the noise sequence; the recipes below each pass a different seed.
    unsigned seed = 1;
};

// Works as AddTone does, but here the gliding value is the band-pass centre, so the noise seems to
// rise or fall in pitch.
void AddHiss(SoundBuffer& out, const Hiss& hiss, float at) {
    Noise noise(hiss.seed);
    BandPass band;
    AddGlide(out, at, hiss.hold + hiss.env.release, hiss.from, hiss.to, [&](float hz, float t) {
        return band.Process(noise.Next(), hz, hiss.q) * hiss.env.At(t, hiss.hold) * hiss.gain;
    });
}

// Sustain is zero, so the sound dies away over `decay` by itself; callers usually set the hold
// close to the decay.
Adsr Pluck(float decay, float release = 0.02f) {
    return Adsr{0.003f, decay, 0.0f, release};
}

// Stays at 0.8 of full level until the hold ends, for notes that should sound even rather than
// struck.
Adsr Held(float attack, float release) {
    return Adsr{attack, 0.05f, 0.8f, release};
}

// Scaling to a peak makes the gains inside a recipe matter only relative to each other; `peak`
// alone sets how loud the sound is beside the rest. The 10 ms fade comes last so that the samples
// end at silence without a click.
SoundBuffer Finish(SoundBuffer buffer, float peak) {
    synth::Normalize(buffer, peak);
    synth::FadeOut(buffer, 0.01f);
    return buffer;
}

// Hold and release are half of `seconds` each, so the noise fills the buffer exactly. The result
// is not yet scaled, which lets ThrowStar add a tone before Finish.
SoundBuffer Whoosh(float from, float to, float seconds, unsigned seed) {
    SoundBuffer b = synth::SilentBuffer(seconds);
    AddHiss(b,
            {from, to, 2.5f, Adsr{0.02f, seconds * 0.4f, 0.3f, seconds * 0.5f}, seconds * 0.5f,
             1.0f, seed},
            0.0f);
    return b;
}

// A faint, high ring over the whoosh sets the star apart from the knife and axe, which are
// whooshes alone.
SoundBuffer ThrowStar() {
    SoundBuffer b = Whoosh(4200.0f, 2200.0f, 0.14f, 7);
    AddTone(b, {Wave::Sine, 2600.0f, 2500.0f, Pluck(0.08f), 0.08f, 0.25f}, 0.0f);
    return Finish(std::move(b), 0.45f);
}

// A short burst of noise gives the crack, and a sine dropping from 180 to 60 Hz gives the thump
// under it.
SoundBuffer ThrowPistol() {
    SoundBuffer b = synth::SilentBuffer(0.16f);
    AddHiss(b, {3000.0f, 800.0f, 0.7f, Pluck(0.05f), 0.05f, 1.0f, 11}, 0.0f);
    AddTone(b, {Wave::Sine, 180.0f, 60.0f, Pluck(0.1f), 0.1f, 0.8f}, 0.0f);
    return Finish(std::move(b), 0.5f);
}

// The 15 ms of noise at the start is only the click of the impact; the triangle tone carries the
// rest.
SoundBuffer DoorHit() {
    SoundBuffer b = synth::SilentBuffer(0.12f);
    AddTone(b, {Wave::Triangle, 900.0f, 860.0f, Pluck(0.08f), 0.08f, 1.0f}, 0.0f);
    AddHiss(b, {5000.0f, 5000.0f, 1.0f, Pluck(0.015f), 0.015f, 0.6f, 3}, 0.0f);
    return Finish(std::move(b), 0.4f);
}

// The second note, a fifth above the first, enters 0.08 s later while the first still rings. The
// quiet triangle an octave above the first note brightens it.
SoundBuffer DoorPass() {
    SoundBuffer b = synth::SilentBuffer(0.42f);
    AddTone(b, {Wave::Sine, 660.0f, 660.0f, Pluck(0.25f, 0.05f), 0.2f, 1.0f}, 0.0f);
    AddTone(b, {Wave::Sine, 990.0f, 990.0f, Pluck(0.3f, 0.05f), 0.25f, 1.0f}, 0.08f);
    AddTone(b, {Wave::Triangle, 1320.0f, 1320.0f, Pluck(0.2f), 0.2f, 0.3f}, 0.08f);
    return Finish(std::move(b), 0.6f);
}

// Plays `count` notes `step` seconds apart; `notes` must hold at least that many.
SoundBuffer Arpeggio(const float* notes, int count, float step, Wave wave, float decay,
                     float cutoff, float seconds, float peak) {
    SoundBuffer b = synth::SilentBuffer(seconds);
    for (int i = 0; i < count; ++i) {
        const float at = step * static_cast<float>(i);
        // A late note is shortened to leave room for its 0.05 s release and 0.01 s more before the
        // buffer ends, but never below 0.01 s. The last unlock note starts at 0.21 s with 0.28 s
        // free, so it keeps its full 0.25 s.
        const float hold = std::max(0.01f, std::min(decay, seconds - at - 0.06f));
        AddTone(b, {wave, notes[i], notes[i], Pluck(hold, 0.05f), hold, 1.0f, cutoff}, at);
    }
    return Finish(std::move(b), peak);
}

// Climbs a C major chord to the octave; the 3000 Hz cut-off softens the square wave.
SoundBuffer WeaponDoorUnlock() {
    const float notes[] = {523.3f, 659.3f, 784.0f, 1046.5f};
    return Arpeggio(notes, 4, 0.07f, Wave::Square, 0.25f, 3000.0f, 0.55f, 0.55f);
}

// The tone slides down from 520 to 110 Hz over its full 0.28 s, release included, with low noise
// under its first part.
SoundBuffer StickmanFall() {
    SoundBuffer b = synth::SilentBuffer(0.3f);
    AddTone(b, {Wave::Triangle, 520.0f, 110.0f, Adsr{0.005f, 0.2f, 0.4f, 0.08f}, 0.2f, 1.0f}, 0.0f);
    AddHiss(b, {800.0f, 300.0f, 1.0f, Pluck(0.1f), 0.1f, 0.4f, 5}, 0.0f);
    return Finish(std::move(b), 0.45f);
}

// The second, higher note starts at 0.06 s, just as the first one's hold ends, so the two overlap
// only during the 0.01 s release.
SoundBuffer Coin() {
    SoundBuffer b = synth::SilentBuffer(0.28f);
    AddTone(b, {Wave::Square, 987.8f, 987.8f, Held(0.002f, 0.01f), 0.06f, 0.7f, 4000.0f}, 0.0f);
    AddTone(b, {Wave::Square, 1318.5f, 1318.5f, Pluck(0.18f, 0.02f), 0.18f, 0.7f, 4000.0f}, 0.06f);
    return Finish(std::move(b), 0.4f);
}

// A single rising sine, scaled to the lowest peak of all the sounds.
SoundBuffer LbsFlow() {
    SoundBuffer b = synth::SilentBuffer(0.12f);
    AddTone(b, {Wave::Sine, 280.0f, 720.0f, Pluck(0.08f), 0.08f, 1.0f}, 0.0f);
    return Finish(std::move(b), 0.35f);
}

// The rising sine ends at 0.11 s; the steady higher note comes in at 0.08 s, so the slide runs
// into it.
SoundBuffer CreatorTube() {
    SoundBuffer b = synth::SilentBuffer(0.26f);
    AddTone(b, {Wave::Sine, 380.0f, 900.0f, Pluck(0.09f), 0.09f, 1.0f}, 0.0f);
    AddTone(b, {Wave::Triangle, 1250.0f, 1250.0f, Pluck(0.14f), 0.14f, 0.5f}, 0.08f);
    return Finish(std::move(b), 0.5f);
}

// Noise falling from 1800 to 400 Hz makes the burst, and the sine under it falls to 50 Hz for
// weight.
SoundBuffer EndObjectOpen() {
    SoundBuffer b = synth::SilentBuffer(0.38f);
    AddHiss(b, {1800.0f, 400.0f, 0.8f, Pluck(0.3f, 0.05f), 0.3f, 1.0f, 13}, 0.0f);
    AddTone(b, {Wave::Sine, 130.0f, 50.0f, Pluck(0.25f), 0.25f, 1.0f}, 0.0f);
    return Finish(std::move(b), 0.75f);
}

// Three quick notes 0.05 s apart, rising hiss and a low thump, scaled to the highest peak of all
// the sounds.
SoundBuffer EndObjectPay() {
    SoundBuffer b = synth::SilentBuffer(0.48f);
    const float notes[] = {1318.5f, 1568.0f, 2093.0f};
    for (int i = 0; i < 3; ++i) {
        AddTone(b, {Wave::Square, notes[i], notes[i], Pluck(0.2f), 0.2f, 0.6f, 5000.0f},
                0.05f * static_cast<float>(i));
    }
    AddHiss(b, {7000.0f, 9000.0f, 1.5f, Pluck(0.3f, 0.1f), 0.3f, 0.5f, 17}, 0.0f);
    AddTone(b, {Wave::Sine, 90.0f, 70.0f, Pluck(0.15f), 0.15f, 0.8f}, 0.0f);
    return Finish(std::move(b), 0.9f);
}

// Wider steps than the door unlock, 0.12 s against 0.07, let each note be heard before the next.
SoundBuffer HighScore() {
    const float notes[] = {784.0f, 987.8f, 1174.7f, 1568.0f};
    return Arpeggio(notes, 4, 0.12f, Wave::Saw, 0.35f, 2500.0f, 0.85f, 0.6f);
}

// Three rising notes lead into a chord at 0.4 s. The chord voices last 0.5 s of hold plus 0.5 s of
// release, so they end at 1.4 s, inside the 1.5 s buffer.
SoundBuffer Victory() {
    SoundBuffer b = synth::SilentBuffer(1.5f);
    const float notes[] = {523.3f, 659.3f, 784.0f};
    for (int i = 0; i < 3; ++i) {
        AddTone(b, {Wave::Saw, notes[i], notes[i], Pluck(0.2f), 0.15f, 0.6f, 2200.0f},
                0.12f * static_cast<float>(i));
    }
    const float chord[] = {523.3f, 659.3f, 784.0f, 1046.5f};
    // Four voices sound at once here, so each has a lower gain than the single notes before them.
    for (float hz : chord)
        AddTone(b, {Wave::Saw, hz, hz, Adsr{0.01f, 0.3f, 0.5f, 0.5f}, 0.5f, 0.4f, 2000.0f}, 0.4f);
    // Two octaves below the chord's lowest note, as its bass.
    AddTone(b, {Wave::Triangle, 130.8f, 130.8f, Adsr{0.01f, 0.3f, 0.6f, 0.5f}, 0.5f, 0.7f}, 0.4f);
    return Finish(std::move(b), 0.8f);
}

// The notes step down a semitone at a time. Each lasts 0.27 s and the next starts after 0.28 s, so
// they stay separate; the last one sags from 329.6 towards 300 Hz.
SoundBuffer Defeat() {
    SoundBuffer b = synth::SilentBuffer(1.3f);
    const float notes[] = {392.0f, 370.0f, 349.2f};
    for (int i = 0; i < 3; ++i) {
        AddTone(b, {Wave::Saw, notes[i], notes[i], Held(0.01f, 0.05f), 0.22f, 0.6f, 1200.0f},
                0.28f * static_cast<float>(i));
    }
    AddTone(b, {Wave::Saw, 329.6f, 300.0f, Adsr{0.01f, 0.2f, 0.6f, 0.3f}, 0.35f, 0.6f, 1000.0f},
            0.84f);
    return Finish(std::move(b), 0.7f);
}

// Hold and release take 0.055 s, just inside the 0.06 s buffer.
SoundBuffer ButtonTap() {
    SoundBuffer b = synth::SilentBuffer(0.06f);
    AddTone(b, {Wave::Sine, 1400.0f, 1100.0f, Pluck(0.035f), 0.035f, 1.0f}, 0.0f);
    return Finish(std::move(b), 0.4f);
}

// A note added into a loop: what rings past the end comes round to the start, so the loop
// joins without a seam.
void AddLooped(SoundBuffer& loop, const Tone& tone, float at) {
    // The note is rendered into a buffer of its own first, because AddGlide would cut it at the
    // loop's end.
    SoundBuffer note = synth::SilentBuffer(tone.hold + tone.env.release);
    AddTone(note, tone, 0.0f);
    const std::size_t n = loop.samples.size();
    const auto start = static_cast<std::size_t>(at * kRate);
    // In an 8 s loop, a note of 0.35 s placed at 7.8 s puts its last 0.15 s at the start. The loop
    // must not be empty, since its length is the divisor.
    for (std::size_t i = 0; i < note.samples.size(); ++i)
        loop.samples[(start + i) % n] += note.samples[i];
}

// Four bars at 120 beats a minute over C, G, A minor and F: a soft bass on the beats, a
// plucked arpeggio on the eighths and a light hat on the off-beats.
SoundBuffer Music() {
    constexpr float kBeat = 0.5f;
    // Sixteen beats of half a second make exactly 8 s; the loop's length must stay a whole number
    // of bars for the beat to carry on across the join.
    SoundBuffer loop = synth::SilentBuffer(16 * kBeat);
    const float roots[4] = {130.8f, 98.0f, 110.0f, 87.3f};
    const float chords[4][3] = {{261.6f, 329.6f, 392.0f},
                                {246.9f, 293.7f, 392.0f},
                                {261.6f, 329.6f, 440.0f},
                                {261.6f, 349.2f, 440.0f}};
    for (int bar = 0; bar < 4; ++bar) {
        for (int beat = 0; beat < 4; ++beat) {
            const float at = (4.0f * static_cast<float>(bar) + static_cast<float>(beat)) * kBeat;
            AddLooped(loop,
                      {Wave::Triangle, roots[bar], roots[bar], Pluck(0.35f, 0.05f), 0.3f, 0.8f},
                      at);
            for (int half = 0; half < 2; ++half) {
                // Steps through the three chord notes over the bar's eight eighths as 0, 1, 2, 0,
                // 1, 2, 0, 1, starting again at 0 in each bar. Doubling the pitch lifts it an
                // octave above the table.
                const float hz = chords[bar][(2 * beat + half) % 3] * 2.0f;
                AddLooped(loop, {Wave::Triangle, hz, hz, Pluck(0.18f), 0.15f, 0.35f, 3000.0f},
                          at + 0.5f * kBeat * static_cast<float>(half));
            }
        }
    }
    // Odd eighths are the off-beats: 0.25 s, 0.75 s and so on to 7.75 s. A hat is 0.05 s long, so
    // none reaches past the end and plain mixing is enough.
    for (int eighth = 1; eighth < 32; eighth += 2) {
        SoundBuffer hat = synth::SilentBuffer(0.05f);
        AddHiss(hat, {8000.0f, 8000.0f, 1.2f, Pluck(0.03f), 0.03f, 0.25f, 19u + unsigned(eighth)},
                0.0f);
        synth::MixInto(loop, hat, 0.5f * kBeat * static_cast<float>(eighth));
    }
    // Removes what lies under the music; the lowest bass note, 87.3 Hz, is well above the 40 Hz
    // cut-off.
    HighPass rumble;
    for (float& s : loop.samples) s = rumble.Process(s, 40.0f);
    // Scales without Finish, whose fade-out would leave a dip each time the loop comes round.
    synth::Normalize(loop, 0.5f);
    return loop;
}

}  // namespace

// The view points at a string literal, so it stays valid for the whole run. `sound` must be one of
// the table's values.
std::string_view GameSoundName(GameSound sound) {
    return kSpecs[static_cast<std::size_t>(sound)].name;
}

float GameSoundMaxSeconds(GameSound sound) {
    return kSpecs[static_cast<std::size_t>(sound)].maxSeconds;
}

// Renders from scratch on every call; SharedGameSound is what avoids repeating the work.
SoundBuffer RenderGameSound(GameSound sound) {
    switch (sound) {
        case GameSound::ThrowKnife:
            return Finish(Whoosh(2600.0f, 900.0f, 0.12f, 2), 0.45f);
        case GameSound::ThrowStar:
            return ThrowStar();
        case GameSound::ThrowAxe:
            return Finish(Whoosh(1000.0f, 380.0f, 0.22f, 9), 0.5f);
        case GameSound::ThrowPistol:
            return ThrowPistol();
        case GameSound::DoorHit:
            return DoorHit();
        case GameSound::DoorPass:
            return DoorPass();
        case GameSound::WeaponDoorUnlock:
            return WeaponDoorUnlock();
        case GameSound::StickmanFall:
            return StickmanFall();
        case GameSound::Coin:
            return Coin();
        case GameSound::LbsFlow:
            return LbsFlow();
        case GameSound::CreatorTube:
            return CreatorTube();
        case GameSound::EndObjectOpen:
            return EndObjectOpen();
        case GameSound::EndObjectPay:
            return EndObjectPay();
        case GameSound::HighScore:
            return HighScore();
        case GameSound::Victory:
            return Victory();
        case GameSound::Defeat:
            return Defeat();
        case GameSound::ButtonTap:
            return ButtonTap();
        case GameSound::Music:
            return Music();
    }
    // Reached only by a value outside the enum's names, which gives an empty buffer.
    return {};
}

namespace {

// Rendered at most once per process, the first time a service needs it, and never changed
// after: every engine of the process (a test program makes hundreds) shares the samples
// instead of rendering them again. The slots are written once each, under their flag.
std::shared_ptr<const SoundBuffer> SharedGameSound(GameSound sound) {
    struct Slot {
        std::once_flag once;
        std::shared_ptr<const SoundBuffer> buffer;
    };
    static std::array<Slot, kGameSoundCount> slots;
    Slot& slot = slots[static_cast<std::size_t>(sound)];
    // Threads asking for the same sound at once wait here until the first has rendered it, while
    // other sounds have their own flags. If rendering throws, the flag stays unset and the next
    // call tries again.
    std::call_once(slot.once, [&slot, sound] {
        slot.buffer = std::make_shared<const SoundBuffer>(RenderGameSound(sound));
    });
    return slot.buffer;
}

}  // namespace

void RegisterGameSounds(platform::audio::AudioService& service) {
    for (const Spec& spec : kSpecs) {
        // Names the service already knows are skipped, so registering twice adds nothing and a
        // sound added earlier under the same name is kept.
        if (service.Find(spec.name) != platform::audio::kNoSound) continue;
        const GameSound sound = spec.sound;
        // Hands over a function instead of samples, leaving it to the service when to render. The
        // enum value is copied into it, so it does not depend on the loop's variables.
        service.AddSound(spec.name, [sound] { return SharedGameSound(sound); });
    }
}

}  // namespace content
