/*
 * Turns queued play and stop requests into limited stereo output. Play, Stop and StopAll put
 * commands into a ring that Mix drains first, so a request takes effect at the start of a buffer.
 * Mix then works in chunks: voices are summed into an effects bus and a music bus, the effects'
 * peak steers the music's gain, and Limit treats the sum in place. Voice positions, duckGain_ and
 * limiterEnvelope_ carry over between chunks and calls, so sounds and gain curves run on across
 * buffer borders.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace platform::audio {

namespace {

// Frames mixed in one pass over the voices; longer requests are mixed in several passes, so
// the scratch buses are sized once.
constexpr int kChunkFrames = 1024;
// Frames over which the duck level is measured.
constexpr int kDuckBlock = 64;
// Effects louder than this duck the music.
constexpr float kDuckThreshold = 0.02f;
// Time constants (seconds): the music dips fast and comes back slowly; the limiter lets go
// slowly enough not to be heard pumping.
constexpr float kDuckAttack = 0.02f;
constexpr float kDuckRelease = 0.3f;
constexpr float kLimiterRelease = 0.15f;
constexpr float kPi = 3.14159265358979f;

// Per-frame factor of an exponential approach: after `seconds` the distance left is 1/e, about
// 37%. For 0.02 s at 48000 Hz that is exp(-1/960), about 0.99896.
float Coefficient(float seconds, float rate) {
    return std::exp(-1.0f / (seconds * rate));
}

}  // namespace

Mixer::Mixer(int maxVoices, int sampleRate)
    : voices_(static_cast<std::size_t>(std::max(1, maxVoices))),
      effects_(2 * kChunkFrames, 0.0f),
      music_(2 * kChunkFrames, 0.0f),
      sampleRate_(sampleRate > 0 ? sampleRate : kSampleRate) {}

bool Mixer::Push(const Command& command) {
    const std::size_t head = head_.load(std::memory_order_relaxed);
    // Pairs with the release store in TakeCommands: a slot counted as free here has been fully
    // read before it is overwritten.
    const std::size_t tail = tail_.load(std::memory_order_acquire);
    // The indices are masked only on access, so their difference is the fill count: head 260 and
    // tail 4 mean 256 waiting, a full ring.
    if (head - tail >= kQueueSize) {
        dropped_.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    queue_[head & (kQueueSize - 1)] = command;
    head_.store(head + 1, std::memory_order_release);
    return true;
}

Mixer::VoiceId Mixer::Play(const SoundBuffer& buffer, const VoiceParams& params) {
    Command c;
    c.op = Op::Play;
    c.id = nextId_++;
    // Skips 0 when the counter wraps, because Play returns 0 for failure.
    if (nextId_ == 0) nextId_ = 1;
    c.buffer = &buffer;
    c.params = params;
    return Push(c) ? c.id : 0;
}

void Mixer::Stop(VoiceId id) {
    Command c;
    c.op = Op::Stop;
    c.id = id;
    Push(c);
}

void Mixer::StopAll() {
    Command c;
    c.op = Op::StopAll;
    Push(c);
}

void Mixer::TakeCommands() {
    std::size_t tail = tail_.load(std::memory_order_relaxed);
    // Read once, so commands pushed during the loop wait for the next Mix and the work here stays
    // bounded.
    const std::size_t head = head_.load(std::memory_order_acquire);
    for (; tail != head; ++tail) {
        const Command& c = queue_[tail & (kQueueSize - 1)];
        switch (c.op) {
            case Op::Play:
                Start(c);
                break;
            case Op::Stop:
                // A null buffer is what marks a voice as free; an ended voice keeps its id, and
                // clearing it again changes nothing.
                for (Voice& v : voices_)
                    if (v.id == c.id) v.buffer = nullptr;
                break;
            case Op::StopAll:
                for (Voice& v : voices_) v.buffer = nullptr;
                break;
        }
    }
    // Stored only after the last command is used, since `c` refers into the ring and Push may
    // refill a slot once it is released.
    tail_.store(tail, std::memory_order_release);
}

// A voice of volume 0.8 that is a quarter through scores 0.8 x 0.75 = 0.6; a loop is judged by its
// current pass.
float Mixer::Priority(const Voice& voice) {
    if (!voice.buffer || voice.buffer->samples.empty()) return 0.0f;
    const double left = 1.0 - voice.position / static_cast<double>(voice.buffer->samples.size());
    return voice.volume * static_cast<float>(std::max(0.0, left));
}

// The first free slot wins at once. Otherwise an effect of volume 0.5 is dropped against a weakest
// score of 0.6, while one of exactly 0.6 takes the voice. New music takes the weakest effect
// whatever its own volume.
Mixer::Voice* Mixer::FreeOrStolen(const Command& command) {
    Voice* weakest = nullptr;
    for (Voice& v : voices_) {
        if (!v.buffer) return &v;
        if (v.bus == Bus::Music) continue;
        if (!weakest || Priority(v) < Priority(*weakest)) weakest = &v;
    }
    if (command.params.bus == Bus::Music && !weakest) return nullptr;
    if (!weakest ||
        (command.params.bus != Bus::Music && command.params.volume < Priority(*weakest))) {
        droppedSounds_.fetch_add(1, std::memory_order_relaxed);
        return nullptr;
    }
    stolen_.fetch_add(1, std::memory_order_relaxed);
    return weakest;
}

void Mixer::Start(const Command& c) {
    if (!c.buffer || c.buffer->samples.empty()) return;
    Voice* v = FreeOrStolen(c);
    if (!v) return;
    const float pan = std::clamp(c.params.pan, -1.0f, 1.0f);
    // Maps pan from [-1, 1] to [0, pi/2], where the squares of cosine and sine add up to 1; at the
    // centre both sides get about 0.707 of the volume.
    const float angle = (pan + 1.0f) * 0.25f * kPi;
    const float volume = std::max(0.0f, c.params.volume);
    v->buffer = c.buffer;
    v->id = c.id;
    v->position = 0.0;
    // Source samples per output frame: a 24000 Hz sound at pitch 2 in a 48000 Hz mixer steps by 1.
    v->step = std::clamp(c.params.pitch, 0.05f, 8.0f) * static_cast<double>(c.buffer->sampleRate) /
              sampleRate_;
    v->left = volume * std::cos(angle);
    v->right = volume * std::sin(angle);
    v->volume = volume;
    v->loop = c.params.loop;
    v->bus = c.params.bus;
}

// Linear interpolation between neighbouring samples: cheap and clean enough for the small
// pitch changes the game asks for.
void Mixer::MixVoice(Voice& v, float* bus, int frames) {
    const std::vector<float>& s = v.buffer->samples;
    const double length = static_cast<double>(s.size());
    for (int i = 0; i < frames; ++i) {
        if (v.position >= length) {
            if (!v.loop) {
                v.buffer = nullptr;
                return;
            }
            v.position -= length;
        }
        const auto at = static_cast<std::size_t>(v.position);
        const float frac = static_cast<float>(v.position - static_cast<double>(at));
        // The last sample has no right neighbour: a loop leans towards its first sample so the
        // seam is smooth, a one-shot towards silence.
        const float next = at + 1 < s.size() ? s[at + 1] : (v.loop ? s[0] : 0.0f);
        const float sample = s[at] + (next - s[at]) * frac;
        bus[2 * i] += sample * v.left;
        bus[2 * i + 1] += sample * v.right;
        v.position += v.step;
    }
}

// Moves a muted voice on as if it had been heard, freeing it if it ends. A loop may wrap several
// times in one call: length 100, position 50, step 1 and 1024 frames give 1074, which becomes 74.
void Mixer::Advance(Voice& v, int frames) {
    const double length = static_cast<double>(v.buffer->samples.size());
    v.position += v.step * frames;
    if (v.position < length) return;
    if (v.loop)
        v.position = std::fmod(v.position, length);
    else
        v.buffer = nullptr;
}

void Mixer::Limit(float* out, int frames) {
    const float release = Coefficient(kLimiterRelease, static_cast<float>(sampleRate_));
    float lowest = 1.0f;
    for (int i = 0; i < frames; ++i) {
        float& l = out[2 * i];
        float& r = out[2 * i + 1];
        // Must come before the peak: an infinite sample would stay in the envelope for good and
        // hold the gain at zero.
        if (!std::isfinite(l)) l = 0.0f;
        if (!std::isfinite(r)) r = 0.0f;
        const float peak = std::max(std::fabs(l), std::fabs(r));
        // A peak of 1.96 raises the envelope at once and gives a gain of 0.5. Both channels share
        // it, so the stereo balance holds.
        limiterEnvelope_ = std::max(peak, limiterEnvelope_ * release);
        // The envelope is never below this frame's peak, so the output never passes the
        // ceiling; it falls back smoothly, so the gain does too.
        const float gain = limiterEnvelope_ > kCeiling ? kCeiling / limiterEnvelope_ : 1.0f;
        lowest = std::min(lowest, gain);
        // The clamp only catches the last bit of rounding of peak x (ceiling / peak).
        l = std::clamp(l * gain, -kCeiling, kCeiling);
        r = std::clamp(r * gain, -kCeiling, kCeiling);
    }
    if (lowest < lowestGain_.load(std::memory_order_relaxed))
        lowestGain_.store(lowest, std::memory_order_relaxed);
}

void Mixer::Mix(float* out, int frames) {
    TakeCommands();
    const bool paused = paused_.load(std::memory_order_relaxed);
    const bool muted = muted_.load(std::memory_order_relaxed);
    const float master = master_.load(std::memory_order_relaxed);
    const float duck = duck_.load(std::memory_order_relaxed);
    const float rate = static_cast<float>(sampleRate_);
    const float duckDown = Coefficient(kDuckAttack, rate), duckUp = Coefficient(kDuckRelease, rate);
    int done = 0;
    while (done < frames) {
        const int n = std::min(kChunkFrames, frames - done);
        float* dst = out + 2 * done;
        // This is the whole output while paused; voices, duck gain and limiter envelope then stay
        // untouched.
        std::fill(dst, dst + 2 * n, 0.0f);
        if (!paused) {
            std::fill(effects_.begin(), effects_.begin() + 2 * n, 0.0f);
            std::fill(music_.begin(), music_.begin() + 2 * n, 0.0f);
            for (Voice& v : voices_) {
                if (!v.buffer) continue;
                if (muted)
                    Advance(v, n);
                else
                    MixVoice(v, v.bus == Bus::Music ? music_.data() : effects_.data(), n);
            }
            // Each block is measured before it is mixed, so the music starts to dip at the block's
            // start, slightly ahead of the loud sample. 100 frames make blocks of 64 and 36.
            for (int b = 0; b < n; b += kDuckBlock) {
                const int end = std::min(n, b + kDuckBlock);
                float peak = 0.0f;
                for (int i = 2 * b; i < 2 * end; ++i) peak = std::max(peak, std::fabs(effects_[i]));
                const float target = peak > kDuckThreshold ? duck : 1.0f;
                for (int i = b; i < end; ++i) {
                    const float k = target < duckGain_ ? duckDown : duckUp;
                    duckGain_ = target + (duckGain_ - target) * k;
                    dst[2 * i] = master * (effects_[2 * i] + duckGain_ * music_[2 * i]);
                    dst[2 * i + 1] = master * (effects_[2 * i + 1] + duckGain_ * music_[2 * i + 1]);
                }
            }
            if (!muted) Limit(dst, n);
        }
        done += n;
    }
    int active = 0;
    for (const Voice& v : voices_) active += v.buffer ? 1 : 0;
    active_.store(active, std::memory_order_relaxed);
    mixed_.fetch_add(static_cast<std::uint64_t>(frames), std::memory_order_relaxed);
}

}  // namespace platform::audio
