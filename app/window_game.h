#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/level_bot.h"
#include "app/runner_options.h"
#include "app/screenshot_moments.h"
#include "content/level_scene.h"
#include "platform/core/engine.h"
#include "platform/window/frame_pacer.h"
#include "platform/window/sdl_input.h"
#include "platform/window/sdl_window.h"

namespace platform::gl {
class GlRenderBackend;
}
namespace platform::audio {
class SdlAudioBackend;
}

namespace app {

/// Seconds a start-up notice stays on screen.
inline constexpr double kNoticeSeconds = 6.0;

/// The game in a window: the same engine and level scenes as the headless game, drawn by the
/// GPU backend and played with a mouse or a finger (or, with --bot, by the bot for all to see).
///
/// Each frame: wait for the frame to fall due, translate the window's events into input, let
/// the bot feed its finger, run one engine frame of the real seconds that passed (or the fixed
/// --frame-time), draw the screen canvases over the cameras' picture, take the screenshots
/// that are due and present. Closing the window, Escape, SIGINT or SIGTERM, or a bound of the
/// options (frames, seconds, levels) ends the game through the engine's quit step, once, and
/// saves the store.
class WindowGame {
public:
    /// Opens the window and the game on it; nullptr (with `error` and `message` set) when no
    /// window can be opened. Throws std::runtime_error when the GPU backend cannot start.
    static std::unique_ptr<WindowGame> Open(std::shared_ptr<const content::GameContent> content,
                                            const RunnerOptions& options, std::ostream& out,
                                            platform::window::OpenError& error,
                                            std::string& message);
    ~WindowGame();
    WindowGame(const WindowGame&) = delete;
    WindowGame& operator=(const WindowGame&) = delete;

    /// Runs one turn of the loop; false once the game has quit.
    bool RunFrame();
    /// Runs the loop until the game quits.
    void Run();
    /// Ends the game: the engine's quit step, then the store is saved (only the first call).
    void Quit();

    /// The engine (tests read the scene through it).
    platform::Engine& engine() { return *engine_; }
    /// The window.
    platform::window::SdlWindow& window() { return *window_; }
    /// The GPU backend the engine draws with.
    platform::gl::GlRenderBackend& backend() { return *backend_; }
    /// The audio device the game plays through, or nullptr when there is none.
    platform::audio::SdlAudioBackend* audio() const { return audioBackend_; }
    /// Frames run so far.
    long long frames() const { return frames_; }
    /// Levels that ended (won or lost) so far.
    int levelsEnded() const { return levelsEnded_; }
    /// Warnings and errors the engine logged while it started (the store's), before any scene.
    std::vector<std::string> startupProblems() const;
    /// Shows a message over the game for `seconds` of real time, from the first built scene on.
    void ShowNotice(std::string text, double seconds);
    /// The notice object while it shows (tests).
    platform::SceneObject* notice() const { return noticeObject_.Get(); }

    /// True once the game has quit.
    bool quit() const { return quit_; }
    /// Lets the loop run flat out (benchmarks): frames no longer wait until they fall due.
    void SetPaced(bool paced) { paced_ = paced; }

private:
    WindowGame(std::shared_ptr<const content::GameContent> content, const RunnerOptions& options,
               std::ostream& out, std::unique_ptr<platform::window::SdlWindow> window);
    void OpenAudio();
    void OnSceneLoaded();
    void DriveBot();
    void WatchLevelEnd();
    void TakeScreenshots();
    bool LastLevelOver() const;
    bool BoundReached() const;
    /// Whether Escape was pressed this frame where it quits the game (not in a browser).
    bool EscapeQuits() const;
    void UpdateNotice();

    RunnerOptions options_;
    std::ostream* out_;
    std::shared_ptr<const content::LevelSceneContent> scenes_;
    // Declared first so it goes last: the engine frees GPU objects in the window's context.
    std::unique_ptr<platform::window::SdlWindow> window_;
    std::unique_ptr<platform::Engine> engine_;
    std::size_t startupMessages_ = 0;  // log messages written before the first scene
    platform::gl::GlRenderBackend* backend_ = nullptr;  // owned by the engine's render pipeline
    platform::audio::SdlAudioBackend* audioBackend_ = nullptr;  // owned by the audio service
    platform::window::SdlInput input_;
    platform::window::FramePacer pacer_;
    std::optional<LevelBot> bot_;
    MomentWatcher moments_;
    long long frames_ = 0;
    int sceneLoads_ = -1;
    int levelNumber_ = 0;
    long long levelFrames_ = 0;
    double levelSeconds_ = 0.0;
    float settle_ = 0.0f;
    bool levelEnded_ = false;
    int levelsEnded_ = 0;
    bool quit_ = false;
    bool paced_ = true;
    std::string notice_;
    double noticeSeconds_ = 0.0;
    double noticeEnds_ = 0.0;
    platform::Handle<platform::SceneObject> noticeObject_;
};

/// Plays in a window until it closes; gives 0 after a normal run, 2 when there is no display
/// (the message on `err` names --headless), 3 on an internal error.
int RunWindowGame(std::shared_ptr<const content::GameContent> content, const RunnerOptions& options,
                  std::ostream& out, std::ostream& err);

}  // namespace app
