#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/input.h"
#include "platform/core/routine.h"
#include "platform/render/camera.h"

/// Developer tool: at a key press, renders the main camera's view at each configured resolution
/// and writes each image to <data folder>/Screenshots/<width>x<height>/<number>.png, all images
/// of one press sharing one number from the stored "ssCount". Live only in developer mode; it
/// touches no game state.
class ScreenshotTaker : public platform::Component {
public:
    /// The main camera, taken before the first frame.
    platform::Handle<platform::Camera> myCamera;
    /// A capture waits for the camera's next render.
    bool takeScreenshotOnNextFrame = false;
    /// A capture sequence is running.
    bool routineControl = false;
    /// File number of the next set of images.
    int ssCount = 1;
    /// The key that takes a set.
    platform::Key ssKey = platform::Key::Escape;
    /// Image sizes (width, height; fractions are cut off), in order.
    std::vector<glm::vec2> Resolutions;

    /// Creates "Screenshots" and one folder per resolution under the data folder when missing.
    void OpenFolders();
    /// Points the camera at a temporary target of that size and asks for a capture.
    void TakeScreenShot(int width, int height);
    /// Path of the image of a size with the current number.
    std::string ScreenshotPath(int width, int height) const;

    /// Takes the main camera and the stored counter.
    void OnStart() override;
    /// Starts a sequence when the key goes down.
    void OnUpdate() override;
    /// Listens to the end of camera renders.
    void OnEnable() override;
    /// Stops listening.
    void OnDisable() override;

private:
    platform::Routine CaptureSequence();
    void OnCameraRendered(platform::Camera& camera);
    std::string ScreenshotFolder() const;
};
