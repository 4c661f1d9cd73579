#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"

class Stage2Controller;

/// A switch on the track that stickmen run into; an enter switch starts the collecting stage.
class StageChanger : public platform::Component {
public:
    /// Kind of switch.
    enum class StageType { Enter = 0, Exit = 1 };

    /// Kind of this switch (set in the editor).
    StageType stageType = StageType::Enter;
    /// The pouring area above the switch, found before the first frame.
    platform::Handle<Stage2Controller> stage2Controller;

    /// Switches the switch's own collider off, so the stage is entered once.
    void PlayerEnter();

    void OnStart() override;
};
