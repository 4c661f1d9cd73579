#include "app/web/web_page.h"

#include <emscripten.h>

#include <cstdlib>
#include <iostream>

#include "app/runner_cli.h"
#include "content/content_loader.h"
#include "frame/save_system.h"
#include "platform/core/engine.h"
#include "platform/storage/browser_storage.h"
#include "platform/storage/preference_store.h"

// The page closing calls back into the game through this export.
extern "C" EMSCRIPTEN_KEEPALIVE void runner_web_page_closing(void* page) {
    static_cast<app::web::WebPage*>(page)->OnClosing();
}

// clang-format off
// A pagehide that keeps the page for the back button (persisted) is only a hidden page.
EM_JS(void, runner_listen_pagehide, (void* page), {
    const onHide = function(event) {
        if (!event.persisted) Module["_runner_web_page_closing"](page);
    };
    Object.defineProperty(Module, "runnerOnPageHide", {value: onHide, configurable: true});
    addEventListener("pagehide", onHide);
});

EM_JS(void, runner_unlisten_pagehide, (), {
    if (Module.runnerOnPageHide) removeEventListener("pagehide", Module.runnerOnPageHide);
});
// clang-format on

namespace app::web {

namespace {

// Seconds the notices about saving stay on screen: they tell the player that progress is lost.
constexpr double kStorageNoticeSeconds = 10.0;

// The page's own settings come first, so the page's ?arg= parameters can change them.
std::vector<std::string> PageArgs(std::vector<std::string> extra) {
    std::vector<std::string> args = {"--content", kContentFolder, "--data-dir", kSaveFolder};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

// The level the save system plays, for the page (0 before the first scene).
int CurrentLevel() {
    const auto* save = Reusable::Save::SaveSystem::Instance();
    return save ? save->currentLevel : 0;
}

}  // namespace

// The command line is read first: a page that does not save (--no-save) leaves the browser's
// storage and its lock alone, so it never stops another tab from saving.
WebPage::WebPage(std::vector<std::string> args)
    : options_(ParseRunnerOptions(PageArgs(std::move(args)), optionsError_)) {
    setenv("RUNNER_ASSET_DIR", kAssetFolder, 1);
    if (options_ && !options_->noSave && options_->dataDir == kSaveFolder) {
        platform::browser_storage::Mount(kSaveFolder);
        mounted_ = true;
    }
    emscripten_set_visibilitychange_callback(this, false, &WebPage::OnVisibility);
    runner_listen_pagehide(this);
}

WebPage::~WebPage() {
    runner_unlisten_pagehide();
    emscripten_set_visibilitychange_callback(nullptr, false, nullptr);
}

bool WebPage::Frame() {
    if (!game_) {
        if (mounted_ && !platform::browser_storage::Loaded()) return true;
        if (!Start()) return false;
    }
    const double start = emscripten_get_now();
    const bool running = game_->RunFrame();
    workMs_ += emscripten_get_now() - start;
    if (watchLock_) WatchLock();
    EM_ASM(
        {
            Module.runnerFrames = $0;
            Module.runnerLevel = $1;
            Module.runnerWorkMs = $2;
            Module.runnerQuit = $3;
        },
        static_cast<int>(game_->frames()), CurrentLevel(), workMs_, game_->quit() ? 1 : 0);
    return running;
}

// Reads the content, then opens the game on the page's canvas.
bool WebPage::Start() {
    if (!options_) {
        std::cerr << "runner: " << optionsError_ << "\n";
        return false;
    }
    std::optional<RunnerOptions> options = options_;
    options->headless = false;
    if (options->noSave) options->dataDir.clear();
    content::ContentErrors errors;
    std::optional<content::GameContent> loaded = content::LoadContent(options->contentDir, errors);
    if (!loaded) {
        std::cerr << errors.Joined() << "runner: content errors in " << options->contentDir << "\n";
        return false;
    }
    platform::window::OpenError openError = platform::window::OpenError::None;
    std::string error;
    game_ = WindowGame::Open(std::make_shared<const content::GameContent>(std::move(*loaded)),
                             *options, std::cout, openError, error);
    if (!game_) {
        std::cerr << "runner: no WebGL 2 canvas (" << error << ")\n";
        return false;
    }
    // The browser paces the frames; waiting as well would only lose time.
    game_->SetPaced(false);
    for (const std::string& problem : game_->startupProblems()) {
        std::cerr << "runner: " << problem << "\n";
    }
    if (!game_->startupProblems().empty()) {
        game_->ShowNotice("Saved progress could not be read in full.", kNoticeSeconds);
    }
    if (mounted_) AnnounceStorage();
    return true;
}

// A page that does not save says so, on the screen and in the console.
void WebPage::AnnounceStorage() {
    const platform::browser_storage::SyncState storage = platform::browser_storage::State();
    if (storage.saving) return;
    // The other tab may have closed already while this page was reading the saved data.
    if (storage.lock == platform::browser_storage::SaveLock::Other ||
        storage.lock == platform::browser_storage::SaveLock::Freed) {
        std::cerr << "runner: another tab is playing this game and saving its progress; this tab "
                     "plays without saving\n";
        game_->ShowNotice("The game is open in another tab.\nProgress made here is not saved.",
                          kStorageNoticeSeconds);
        watchLock_ = true;
        return;
    }
    std::cerr << "runner: the saved progress could not be read from the browser's storage ("
              << storage.error << "); this tab plays without saving\n";
    game_->ShowNotice("Saved progress could not be read.\nProgress made here is not saved.",
                      kStorageNoticeSeconds);
}

// Once the other tab has closed, a reload makes this one the saving tab; it says so when the
// screen is free of the first notice.
void WebPage::WatchLock() {
    if (platform::browser_storage::Lock() != platform::browser_storage::SaveLock::Freed) return;
    if (game_->notice()) return;
    watchLock_ = false;
    std::cerr << "runner: the other tab has closed; reload this page to save progress\n";
    game_->ShowNotice("The other tab has closed.\nReload the page to save progress.",
                      kStorageNoticeSeconds);
}

// The page is going away as a window closes: the quit step, and its saves kept at once.
void WebPage::OnClosing() {
    if (!game_) return;
    platform::browser_storage::Closing();
    game_->Quit();
    EM_ASM({ Module.runnerQuit = 1; });
}

// A hidden page may be closed without warning: the store goes to the browser's storage now.
void WebPage::OnHidden(bool hidden) {
    if (!game_ || game_->quit()) return;
    game_->engine().time().SetPaused(hidden);
    EM_ASM({ Module.runnerPaused = $0; }, hidden ? 1 : 0);
    if (hidden) game_->engine().prefs().Save();
}

EM_BOOL WebPage::OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* page) {
    static_cast<WebPage*>(page)->OnHidden(event->hidden != 0);
    return EM_FALSE;
}

}  // namespace app::web
