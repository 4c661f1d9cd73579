// The cost of sound: mixing one device buffer with 32 voices playing (against summing the same
// samples into a buffer with no pitch, pan, ducking or limiter, the floor any mixer pays),
// rendering every game sound (goal: under 50 ms for all of them), which a device or a
// recording of the mix pays when it is installed, and what the headless start-up pays instead:
// registering the sounds with a service behind the recorder, which renders none of them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "content/sounds/game_sounds.h"
#include "platform/audio/audio_service.h"
#include "platform/audio/mixer.h"
#include "platform/audio/synth.h"
#include "platform/core/engine.h"

namespace {

using platform::audio::Mixer;
using platform::audio::SoundBuffer;

constexpr int kFrames = 1024;  // the window's device buffer
constexpr int kVoices = 32;

std::vector<SoundBuffer> Sounds() {
    std::vector<SoundBuffer> sounds;
    for (int i = 0; i < kVoices; ++i) {
        SoundBuffer b = platform::audio::SilentBuffer(2.0f);
        platform::audio::Noise noise(static_cast<unsigned>(i + 1));
        for (float& s : b.samples) s = 0.3f * noise.Next();
        sounds.push_back(std::move(b));
    }
    return sounds;
}

void BM_Mix32Voices(benchmark::State& state) {
    const std::vector<SoundBuffer> sounds = Sounds();
    Mixer mixer(kVoices);
    std::vector<float> out(2 * kFrames);
    // Looping voices, each at its own pitch and pan, so all 32 play in every buffer.
    for (int i = 0; i < kVoices; ++i) {
        platform::audio::VoiceParams p;
        p.pitch = 0.9f + 0.01f * static_cast<float>(i);
        p.pan = -1.0f + 2.0f * static_cast<float>(i) / kVoices;
        p.loop = true;
        mixer.Play(sounds[static_cast<std::size_t>(i)], p);
    }
    for (auto _ : state) {
        mixer.Mix(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["voices"] = mixer.activeVoices();
    state.SetItemsProcessed(state.iterations() * kFrames * kVoices);
}
BENCHMARK(BM_Mix32Voices);

// The reference: the same 32 x 1024 samples added into a stereo buffer, straight copies.
void BM_Sum32VoicesReference(benchmark::State& state) {
    const std::vector<SoundBuffer> sounds = Sounds();
    std::vector<float> out(2 * kFrames);
    std::size_t at = 0;
    for (auto _ : state) {
        std::fill(out.begin(), out.end(), 0.0f);
        for (const SoundBuffer& s : sounds) {
            const float* in = s.samples.data() + at;
            for (int i = 0; i < kFrames; ++i) {
                out[2 * static_cast<std::size_t>(i)] += in[i];
                out[2 * static_cast<std::size_t>(i) + 1] += in[i];
            }
        }
        at = (at + kFrames) % (sounds[0].samples.size() - kFrames);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames * kVoices);
}
BENCHMARK(BM_Sum32VoicesReference);

void BM_RenderAllGameSounds(benchmark::State& state) {
    for (auto _ : state) {
        for (int i = 0; i < content::kGameSoundCount; ++i) {
            SoundBuffer b = content::RenderGameSound(static_cast<content::GameSound>(i));
            benchmark::DoNotOptimize(b.samples.data());
        }
    }
}
BENCHMARK(BM_RenderAllGameSounds)->Unit(benchmark::kMillisecond);

// The headless start-up: a fresh service (as every engine has) takes the game's sounds behind
// its recorder. Next to BM_RenderAllGameSounds, what every headless process paid before.
void BM_RegisterGameSoundsHeadless(benchmark::State& state) {
    platform::Engine engine;
    int rendered = 0;
    for (auto _ : state) {
        platform::audio::AudioService service(engine);
        content::RegisterGameSounds(service);
        rendered = 0;
        for (int id = 0; id < service.soundCount(); ++id) rendered += service.IsRendered(id);
        benchmark::DoNotOptimize(rendered);
    }
    state.counters["sounds_rendered"] = rendered;
}
BENCHMARK(BM_RegisterGameSoundsHeadless)->Unit(benchmark::kMicrosecond);

// The reference: filling the same number of samples with zeros, what the buffers cost alone.
void BM_AllocateSameSamplesReference(benchmark::State& state) {
    std::size_t total = 0;
    for (int i = 0; i < content::kGameSoundCount; ++i)
        total += content::RenderGameSound(static_cast<content::GameSound>(i)).samples.size();
    for (auto _ : state) {
        std::vector<float> b(total, 0.0f);
        benchmark::DoNotOptimize(b.data());
    }
    state.counters["samples"] = static_cast<double>(total);
}
BENCHMARK(BM_AllocateSameSamplesReference)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
