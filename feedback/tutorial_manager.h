#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene_object.h"
#include "platform/render/animator.h"

namespace General::UI_Scripts {

/// Steps the tutorial overlay through its hints: hold and drag, tap to speed, click to add,
/// drag and merge, end. The steps are bound to UI events by the level content; the tutorial
/// only moves forward, and each middle step runs once.
class TutorialManager : public platform::Component {
public:
    /// The last manager created, or nullptr.
    static TutorialManager* Instance();

    /// The pointing hand.
    platform::Handle<platform::SceneObject> handImage;
    /// The tutorial overlay.
    platform::Handle<platform::SceneObject> Panel;
    /// Drives the hand: bools "TapToSpeed", "ClickToAdd", "DragAndMerge".
    platform::Handle<platform::Animator> animator;
    /// The hint of each step.
    platform::Handle<platform::SceneObject> holdAndDrag, tapToSpeed, clickToAdd, dragAndMerge;
    /// Whether a middle step has run.
    bool isTapWorked = false, isClickWorked = false, isDragWorked = false;

    /// Shows the hand, the overlay and the hold-and-drag hint.
    void StartTutorial();
    /// Once: the hand taps; the tap-to-speed hint replaces hold and drag.
    void TapToSpeed();
    /// Once: the hand clicks; the click-to-add hint replaces tap to speed.
    void ClickToAdd();
    /// Once: the hand drags; the drag-and-merge hint replaces click to add.
    void DragToMerge();
    /// Stores "isTutorialEnd" = 1 and hides the hand and the overlay.
    void EndTutorial();

    /// Takes the instance slot.
    void OnCreate() override;

private:
    // Swaps the shown hint and sets the hand's animation bool.
    void Step(const char* parameter, platform::Handle<platform::SceneObject>& hide,
              platform::Handle<platform::SceneObject>& show);
};

}  // namespace General::UI_Scripts
