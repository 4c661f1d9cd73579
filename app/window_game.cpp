#include "app/window_game.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <stdexcept>

#include "app/game_setup.h"
#include "frame/level_manager.h"
#include "frame/save_system.h"
#include "platform/audio/audio_service.h"
#include "platform/audio/sdl_audio_backend.h"
#include "platform/gl/gl_render_backend.h"
#include "platform/render/render_pipeline.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "run/game_manager.h"

namespace app {

namespace {

// Game seconds from a level's end until it counts as over and the bot presses on: the win
// canvas comes 2 s after completion with the default delays (as in the headless game).
constexpr float kSettleSeconds = 2.5f;
// Game seconds the last level of a bounded run stays on screen after it is over, so the win
// canvas is seen (and photographed) before the window closes.
constexpr float kLingerSeconds = 1.5f;
// Frames per second while the window is in the background and the game is paused: enough to
// redraw and to notice the user coming back, little enough to leave the machine alone.
constexpr int kBackgroundFrameRate = 20;
// A frame rate so high that an unpaced loop never waits, while the pacer still measures the
// real seconds between frames.
constexpr int kUnpacedFrameRate = 1000000;

platform::window::WindowOptions WindowOptionsFor(const RunnerOptions& options) {
    platform::window::WindowOptions w;
    w.size = options.window.size;
    w.fullscreen = options.window.fullscreen;
    return w;
}

std::vector<Moment> WantedMoments(const RunnerOptions& options) {
    if (options.window.screenshotDir.empty()) return {};
    if (options.window.screenshotAt.empty()) return DefaultMoments();
    std::vector<Moment> moments;
    std::string list;
    for (const std::string& name : options.window.screenshotAt) list += name + ",";
    list.pop_back();
    ParseMomentList(list, moments);
    return moments;
}

}  // namespace

std::unique_ptr<WindowGame> WindowGame::Open(std::shared_ptr<const content::GameContent> content,
                                             const RunnerOptions& options, std::ostream& out,
                                             platform::window::OpenError& error,
                                             std::string& message) {
    auto window = platform::window::SdlWindow::Open(WindowOptionsFor(options), error, message);
    if (!window) return nullptr;
    return std::unique_ptr<WindowGame>(
        new WindowGame(std::move(content), options, out, std::move(window)));
}

WindowGame::WindowGame(std::shared_ptr<const content::GameContent> content,
                       const RunnerOptions& options, std::ostream& out,
                       std::unique_ptr<platform::window::SdlWindow> window)
    : options_(options),
      out_(&out),
      scenes_(std::make_shared<content::LevelSceneContent>(
          content::PrepareLevelScenes(std::move(content)))),
      window_(std::move(window)),
      engine_(MakeGameEngine(options_, scenes_)),
      startupMessages_(engine_->log().Count()),
      input_(*engine_),
      moments_(WantedMoments(options)) {
    auto backend = std::make_unique<platform::gl::GlRenderBackend>();
    backend_ = backend.get();
    backend_->SetScreenSize(window_->drawableSize());
    platform::RenderPipeline::Of(*engine_).SetBackend(std::move(backend));
    input_.SetWindow(window_->handle());
    input_.SetSizes(window_->windowSize(), window_->drawableSize());
    pacer_.SetVsync(window_->vsync());
    if (options.window.bot) bot_.emplace(options.bot, options.seed);
    OpenAudio();
    if (!options.window.screenshotDir.empty())
        std::filesystem::create_directories(options.window.screenshotDir);
    LoadFirstScene(*engine_, *scenes_);
}

WindowGame::~WindowGame() = default;

// The speakers through SDL; without an audio device the game plays on silently, its sounds
// going to the recorder as in the headless game.
void WindowGame::OpenAudio() {
    std::string message;
    auto audio = platform::audio::SdlAudioBackend::Open(message);
    if (!audio) {
        engine_->log().Info("no audio device (" + message + "); playing without sound");
        return;
    }
    audioBackend_ = audio.get();
    platform::audio::AudioService::Shared().SetBackend(std::move(audio));
}

bool WindowGame::RunFrame() {
    if (quit_) return false;
    const int rate = !paced_                    ? kUnpacedFrameRate
                     : engine_->time().paused() ? kBackgroundFrameRate
                                                : engine_->targetFrameRate();
    const double real = pacer_.Wait(rate);
    const platform::window::WindowEvents events = input_.Poll();
    if (events.resized) backend_->SetScreenSize(input_.drawableSize());
    if (events.quit) {
        Quit();
        return false;
    }
    if (engine_->sceneLoads() != sceneLoads_) OnSceneLoaded();
    UpdateNotice();
    DriveBot();
    const float seconds =
        options_.window.fixedFrameTime ? options_.frameTime : static_cast<float>(real);
    engine_->Tick(seconds);
    ++frames_;
    backend_->DrawScreenOverlay();
    TakeScreenshots();
    window_->Swap();
    WatchLevelEnd();
    // The game may quit by itself too; the store is saved all the same.
    if (EscapeQuits() || engine_->quitRequested() || BoundReached()) {
        Quit();
    }
    return !quit_;
}

// In a browser Escape belongs to the browser (it leaves full screen); a page that stopped its
// game on it would just freeze, since only the browser can close the tab.
bool WindowGame::EscapeQuits() const {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return engine_->input().GetKeyDown(platform::Key::Escape);
#endif
}

void WindowGame::Run() {
    while (RunFrame()) {
    }
}

void WindowGame::Quit() {
    if (quit_) return;
    quit_ = true;
    engine_->Quit();  // does nothing when the game asked for it itself
    engine_->prefs().Save();
}

// A new level scene: the bot starts over (shopping from the second level on) and the level's
// figures count from zero.
void WindowGame::OnSceneLoaded() {
    sceneLoads_ = engine_->sceneLoads();
    if (bot_) bot_->BeginScene(levelsEnded_ > 0);
    auto* save = Reusable::Save::SaveSystem::Instance();
    levelNumber_ = save ? save->currentLevel : 0;
    levelFrames_ = 0;
    levelSeconds_ = 0.0;
    settle_ = 0.0f;
    levelEnded_ = false;
}

// The bot plays only while the game runs: a paused game gets no finger. Once a level is over
// it presses next level (after a win) or retry (after a loss) until the scene changes.
void WindowGame::DriveBot() {
    if (!bot_ || engine_->time().paused()) return;
    if (levelEnded_ && !LastLevelOver() && !bot_->PressNextLevel(*engine_))
        bot_->PressRetry(*engine_);
    bot_->BeforeFrame(*engine_);
}

// A level is over once its end has settled for the same time the headless game waits.
void WindowGame::WatchLevelEnd() {
    ++levelFrames_;
    levelSeconds_ += engine_->time().deltaTime();
    const GameManager* game = GameManager::Instance();
    if (!game || !game->isGameFinished) return;
    settle_ += engine_->time().deltaTime();
    if (levelEnded_) return;
    if (settle_ < kSettleSeconds) return;
    levelEnded_ = true;
    ++levelsEnded_;
    const auto* levels = Reusable::Managers::LevelManager::Instance();
    nlohmann::ordered_json line;
    line["level"] = levelNumber_;
    line["won"] = levels && levels->levelCompleted;
    line["frames"] = levelFrames_;
    line["seconds"] = std::round(levelSeconds_ * 1000.0) / 1000.0;
    *out_ << line.dump() << std::endl;
}

void WindowGame::TakeScreenshots() {
    for (Moment moment : moments_.Update(*engine_)) {
        const std::vector<std::uint8_t> png = backend_->ReadScreen().EncodeToPNG();
        const std::filesystem::path file = std::filesystem::path(options_.window.screenshotDir) /
                                           (MomentName(moment) + std::string(".png"));
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()),
                   static_cast<std::streamsize>(png.size()));
    }
}

bool WindowGame::LastLevelOver() const {
    return options_.window.levels > 0 && levelsEnded_ >= options_.window.levels;
}

bool WindowGame::BoundReached() const {
    const WindowRunOptions& w = options_.window;
    return (w.frames > 0 && frames_ >= w.frames) ||
           (w.seconds > 0.0f && engine_->time().realtimeAsDouble() >= w.seconds) ||
           (LastLevelOver() && settle_ >= kSettleSeconds + kLingerSeconds);
}

std::vector<std::string> WindowGame::startupProblems() const {
    return StartupProblems(*engine_, startupMessages_);
}

void WindowGame::ShowNotice(std::string text, double seconds) {
    notice_ = std::move(text);
    noticeSeconds_ = seconds;
}

// The notice goes on top of the first scene once it is built, and away after its time; a
// later scene does not show it again.
void WindowGame::UpdateNotice() {
    platform::Scene& scene = engine_->scene();
    if (!notice_.empty() && engine_->activeSceneIndex() >= 0) {
        platform::SceneObject& root = scene.CreateObject("StartupNotice");
        auto& canvas = root.AddComponent<platform::Canvas>();
        canvas.SetSortingOrder(1000);
        auto& rect = root.AddComponent<platform::RectTransform>();
        rect.SetAnchorMin({0.0f, 0.0f});
        rect.SetAnchorMax({1.0f, 1.0f});
        rect.SetSizeDelta({0.0f, 0.0f});
        platform::SceneObject& line = scene.CreateObject("Text", &root.transform());
        auto& lineRect = line.AddComponent<platform::RectTransform>();
        lineRect.SetAnchors({0.5f, 0.5f});
        lineRect.SetSizeDelta({1000.0f, 200.0f});
        auto& text = line.AddComponent<platform::Text>();
        text.SetText(notice_);
        text.SetFontSize(40.0f);
        text.SetColor({1.0f, 0.9f, 0.4f, 1.0f});
        notice_.clear();
        noticeObject_ = &root;
        noticeEnds_ = engine_->time().realtimeAsDouble() + noticeSeconds_;
    }
    if (noticeObject_ && engine_->time().realtimeAsDouble() >= noticeEnds_) {
        scene.Destroy(*noticeObject_);
        noticeObject_.Reset();
    }
}

int RunWindowGame(std::shared_ptr<const content::GameContent> content, const RunnerOptions& options,
                  std::ostream& out, std::ostream& err) {
    platform::window::OpenError error = platform::window::OpenError::None;
    std::string message;
    try {
        std::unique_ptr<WindowGame> game =
            WindowGame::Open(std::move(content), options, out, error, message);
        if (!game) {
            err << "runner: cannot open a window (" << message
                << "); use --headless to play without one\n";
            return error == platform::window::OpenError::NoDisplay ? 2 : 3;
        }
        // A store set aside, a folder that cannot be made, values that could not be read: said
        // on standard error, and once on screen, where a player sees it.
        const std::vector<std::string> problems = game->startupProblems();
        for (const std::string& problem : problems) err << "runner: " << problem << "\n";
        if (!problems.empty()) {
            game->ShowNotice(
                "Saved progress could not be read in full.\nThe game goes on; see the terminal.",
                kNoticeSeconds);
        }
        game->Run();
    } catch (const std::exception& e) {
        err << "runner: " << e.what() << "\n";
        return 3;
    }
    return 0;
}

}  // namespace app
