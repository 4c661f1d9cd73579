#pragma once

#include <memory>
#include <string>

#include "platform/audio/audio_service.h"

namespace platform::audio {

/// The audio device through SDL2: 48 kHz stereo float, mixed by a Mixer in SDL's audio
/// callback thread (see Mixer for the threading rule). SDL's audio driver may be chosen with
/// SDL_AUDIODRIVER (the "disk" driver writes the output to SDL_DISKAUDIOFILE, for tests).
/// Holds SDL's audio subsystem from opening to destruction; the device is closed before the
/// mixer goes.
class SdlAudioBackend : public MixerAudioBackend {
public:
    /// Opens the default device; nullptr (with `message` set) when there is none.
    static std::unique_ptr<SdlAudioBackend> Open(std::string& message);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    /// Frames per callback buffer the device asked for.
    int bufferFrames() const { return bufferFrames_; }

private:
    SdlAudioBackend() = default;
    static void Callback(void* self, unsigned char* stream, int bytes);

    unsigned int device_ = 0;
    int bufferFrames_ = 0;
};

}  // namespace platform::audio
