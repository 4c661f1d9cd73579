/*
 * Turns one key press into a set of PNG files by spreading the work over several frames. OnUpdate
 * makes the folders and starts CaptureSequence, which calls TakeScreenShot for one size at a time
 * and then waits. The pixels are read in OnCameraRendered, once the camera has filled its
 * temporary target. The two halves meet only through takeScreenshotOnNextFrame and the camera's
 * target, so the render callback must be registered while a sequence runs.
 */
#include "tools/screenshot_taker.h"

#include <fmt/format.h>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/files/file_system.h"
#include "platform/render/pixel_image.h"
#include "platform/render/render_pipeline.h"
#include "platform/render/render_texture.h"
#include "platform/storage/preference_store.h"

namespace {

constexpr const char* kCountKey = "ssCount";
constexpr float kSecondsBetweenSizes = 0.2f;

}  // namespace

void ScreenshotTaker::OnStart() {
    if (platform::SceneObject* main = Object().scene().FindWithTag("MainCamera")) {
        myCamera = main->GetComponent<platform::Camera>();
    }
    platform::PreferenceStore& prefs = engine().prefs();
    const int stored = prefs.GetInt(kCountKey, 0);
    // Zero stands for "nothing stored", so a first run writes its starting number and later runs
    // continue from the stored one.
    if (stored == 0) {
        prefs.SetInt(kCountKey, ssCount);
    } else {
        ssCount = stored;
    }
}

void ScreenshotTaker::OnUpdate() {
    // A developer aid: inert in a player's build.
    if (!engine().developerMode() || !engine().input().GetKeyDown(ssKey)) return;
    OpenFolders();
    // A press during a running sequence starts no second one, which would compete for the same
    // camera target and counter.
    if (!routineControl) StartRoutine(CaptureSequence());
}

void ScreenshotTaker::OnEnable() {
    platform::RenderPipeline::Of(engine()).endCameraRendering().Add(
        this, &ScreenshotTaker::OnCameraRendered);
}

void ScreenshotTaker::OnDisable() {
    platform::RenderPipeline::Of(engine()).endCameraRendering().Remove(
        this, &ScreenshotTaker::OnCameraRendered);
}

std::string ScreenshotTaker::ScreenshotFolder() const {
    return engine().dataPath() + "/Screenshots/";
}

std::string ScreenshotTaker::ScreenshotPath(int width, int height) const {
    // Size 64 by 96 with ssCount 1 gives "<data folder>/Screenshots/64x96/1.png".
    return fmt::format("{}{}x{}/{}.png", ScreenshotFolder(), width, height, ssCount);
}

void ScreenshotTaker::OpenFolders() {
    // A session that keeps its data in memory has no folder to write into.
    if (engine().dataPath().empty()) return;
    const std::string root = ScreenshotFolder();
    if (!platform::files::DirectoryExists(root)) platform::files::CreateDirectory(root);
    for (const glm::vec2& size : Resolutions) {
        // The same cut to whole numbers as in CaptureSequence, so the folder name matches the path
        // the image is written to.
        const std::string folder =
            fmt::format("{}{}x{}", root, static_cast<int>(size.x), static_cast<int>(size.y));
        if (!platform::files::DirectoryExists(folder)) platform::files::CreateDirectory(folder);
    }
}

void ScreenshotTaker::TakeScreenShot(int width, int height) {
    platform::Camera* camera = myCamera.Get();
    // Without a camera nothing is requested, but the sequence still waits and counts.
    if (!camera) return;
    camera->SetTargetTexture(platform::RenderTexture::GetTemporary(width, height, 16));
    takeScreenshotOnNextFrame = true;
}

platform::Routine ScreenshotTaker::CaptureSequence() {
    routineControl = true;
    // A copy: the list may be edited by a developer tool while the sequence waits.
    const std::vector<glm::vec2> sizes = Resolutions;
    for (const glm::vec2& size : sizes) {
        TakeScreenShot(static_cast<int>(size.x), static_cast<int>(size.y));
        // Gives the camera time to render this size before the next pass replaces its target.
        co_await platform::WaitSeconds{kSecondsBetweenSizes};
    }
    // Raised only after the last size, since ScreenshotPath reads it for each image and the set
    // must share one number.
    ++ssCount;
    engine().prefs().SetInt(kCountKey, ssCount);
    routineControl = false;
}

void ScreenshotTaker::OnCameraRendered(platform::Camera& camera) {
    // Only the main camera's own render fills its target; a camera drawn before it in the same
    // frame would find the target not yet rendered.
    if (!takeScreenshotOnNextFrame || &camera != myCamera.Get()) return;
    // Cleared first, so one request yields at most one image even if the camera renders again.
    takeScreenshotOnNextFrame = false;
    const platform::RenderTextureRef target = camera.targetTexture();
    if (!target) return;
    platform::PixelImage image(target->width(), target->height());
    image.ReadPixels(*target, {0, 0, target->width(), target->height()}, 0, 0);
    if (!engine().dataPath().empty()) {
        const std::vector<std::uint8_t> png = image.EncodeToPNG();
        platform::files::WriteAllBytes(ScreenshotPath(target->width(), target->height()), png);
        engine().log().Info("Saved Screenshot");
    }
    // Done whether or not a file was written, and only after the pixels were copied out; clearing
    // the target then sends the camera back to the screen.
    platform::RenderTexture::ReleaseTemporary(target);
    camera.SetTargetTexture(nullptr);
}
