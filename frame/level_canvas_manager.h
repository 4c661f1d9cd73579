#pragma once

#include <vector>

#include "frame/level_type.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"
#include "platform/core/scene_object.h"

namespace Reusable::UI {

/// Switches the start, in-game, win and failed canvases with the level events, plays the
/// victory and defeat sequences, and offers restart and next level to the canvas buttons.
class LevelCanvasManager : public platform::Component {
public:
    /// Stored flag: 0 shows the start canvas in the next level scene created, else skips it.
    static constexpr const char* DisplayStartCanvasKey = "displayStartCanvas";

    /// When set, the victory sequence does not switch the victory effects on.
    bool particleElleKonuldu = false;
    /// Overlay shown during play.
    platform::Handle<platform::SceneObject> inGameCanvas;
    /// Overlay shown before the level starts.
    platform::Handle<platform::SceneObject> levelStartCanvas;
    /// Alternative win overlays; each victory shows one drawn at random (at least one).
    std::vector<platform::Handle<platform::SceneObject>> levelWinCanvasList;
    /// Overlay shown after a failed level.
    platform::Handle<platform::SceneObject> levelFailedCanvas;
    /// The victory effect objects, set active by the victory sequence.
    std::vector<platform::Handle<platform::SceneObject>> particleInstantiateTransforms;
    /// Seconds from level completed to the victory effects.
    float particleDelay = 1.0f;
    /// Seconds before the win canvas (after the effects) and the failed canvas.
    float endScreenDelay = 1.0f;

    /// Button action: loads the active scene again by its build index.
    void RestartLevel();
    /// Button action: loads the scene of the global level counter through the level loader.
    void LoadNextLevel();
    /// Level completed handler: starts the victory sequence (the kind is not used).
    void DisplayVictoryCanvas(Managers::LevelType levelType);
    /// Level failed handler: starts the defeat sequence.
    void DisplayDefeatCanvas();
    /// Level created and level started handler: leaves only the in-game canvas.
    void HideAllCanvas();

    void OnCreate() override;
    void OnDestroy() override;
    void OnQuit() override;

private:
    platform::SceneObject* GetRandomWinCanvas();
    void DisplayStartCanvas();
    platform::Routine VictoryRoutine();
    platform::Routine DefeatRoutine();

    // Built on creation; later changes to the delay fields do not reach them.
    float particleWait_ = 1.0f;
    float endScreenWait_ = 1.0f;
};

}  // namespace Reusable::UI
