#pragma once

#include "platform/core/component.h"

namespace platform {

/// Wobbles the object's mesh with a travelling sine wave while the component is enabled; the
/// game only uses the enabled flag, the fields below set the look for the front-end.
class SineDeformer : public Component {
public:
    /// Height of the wave in local units.
    float amplitude() const { return amplitude_; }
    void SetAmplitude(float a) { amplitude_ = a; }
    /// Waves per local unit along the mesh.
    float frequency() const { return frequency_; }
    void SetFrequency(float f) { frequency_ = f; }
    /// Cycles per second of the wave's travel.
    float speed() const { return speed_; }
    void SetSpeed(float s) { speed_ = s; }

private:
    float amplitude_ = 0.1f;
    float frequency_ = 1.0f;
    float speed_ = 1.0f;
};

}  // namespace platform
