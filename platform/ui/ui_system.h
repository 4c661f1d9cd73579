#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/handle.h"

namespace platform {

class Button;
class Canvas;
class TouchSurface;

/// Routes the pointer to the UI once per frame, in the engine's input phase. A press lands
/// on the topmost pressable button under the pointer (screen-overlay canvases by sort order,
/// then later in the hierarchy on top) and then does not reach the touch surfaces; otherwise
/// every enabled touch surface gets it. A release over the pressed button clicks it; a
/// release after a press that no button took goes to the touch surfaces. Created by the
/// first canvas or touch surface that is enabled.
class UiSystem : public EngineSystem {
public:
    explicit UiSystem(Engine& engine);

    /// Routes this frame's press, release and drag.
    void OnInput() override;
    /// Forgets the unloaded scene's elements and any held press.
    void OnSceneUnloaded() override;

    /// Canvas: starts taking part in press routing.
    void Register(Canvas& canvas);
    /// Canvas: stops taking part in press routing.
    void Unregister(Canvas& canvas);
    /// Touch surface: starts receiving presses.
    void Register(TouchSurface& surface);
    /// Touch surface: stops receiving presses.
    void Unregister(TouchSurface& surface);

    /// The topmost pressable button under a screen point, or nullptr.
    Button* RaycastButton(glm::vec2 screenPixels);
    /// The button held down by the current press, or nullptr.
    Button* pressedButton() const { return pressed_.Get(); }
    /// Appends the enabled canvases to `out` in draw order: lowest sort order first, ties in
    /// the order they were enabled (renderers reuse `out`, so this allocates nothing once it
    /// has grown).
    void CollectCanvases(std::vector<Canvas*>& out);

private:
    struct CanvasEntry {
        Handle<Canvas> canvas;
        unsigned long long order = 0;  // registration order breaks sort-order ties
    };
    void HandleDown(glm::vec2 p);
    void HandleUp(glm::vec2 p);
    void HandleDrag(glm::vec2 p);
    void SortCanvases();
    Button* RaycastIn(SceneObject& object, glm::vec2 p, bool isRoot);
    static bool Hit(Button& button, glm::vec2 p);

    Engine* engine_;
    BlockVector<CanvasEntry> canvases_;  // popups' canvases come and go in play
    std::vector<Handle<TouchSurface>> surfaces_;
    Handle<Button> pressed_;
    bool buttonPress_ = false;   // the current press went to a button
    bool surfacePress_ = false;  // the current press went to the touch surfaces
    glm::vec2 lastPosition_{0.0f};
    unsigned long long nextOrder_ = 0;
};

}  // namespace platform
