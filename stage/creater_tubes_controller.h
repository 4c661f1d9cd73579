#pragma once

#include "platform/core/component.h"
#include "platform/core/routine.h"

/// The common parent of a pouring area's creator tubes: gives them stepped heights in the
/// order of their types.
class CreaterTubesController : public platform::Component {
public:
    /// Orders the active tubes below by type and stretches the k-th to 0.8 + 0.1 k.
    void SetHeights();

    void OnStart() override;

private:
    platform::Routine StartSequence();
};
