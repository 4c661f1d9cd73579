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

namespace app::web {

namespace {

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

WebPage::WebPage(std::vector<std::string> args) : args_(PageArgs(std::move(args))) {
    setenv("RUNNER_ASSET_DIR", kAssetFolder, 1);
    platform::browser_storage::Mount(kSaveFolder);
    emscripten_set_visibilitychange_callback(this, false, &WebPage::OnVisibility);
}

WebPage::~WebPage() {
    emscripten_set_visibilitychange_callback(nullptr, false, nullptr);
}

bool WebPage::Frame() {
    if (!game_) {
        if (!platform::browser_storage::Loaded()) return true;
        if (!Start()) return false;
    }
    const double start = emscripten_get_now();
    const bool running = game_->RunFrame();
    workMs_ += emscripten_get_now() - start;
    EM_ASM(
        {
            Module.runnerFrames = $0;
            Module.runnerLevel = $1;
            Module.runnerWorkMs = $2;
        },
        static_cast<int>(game_->frames()), CurrentLevel(), workMs_);
    return running;
}

// Reads the command line and the content, then opens the game on the page's canvas.
bool WebPage::Start() {
    std::string error;
    std::optional<RunnerOptions> options = ParseRunnerOptions(args_, error);
    if (!options) {
        std::cerr << "runner: " << error << "\n";
        return false;
    }
    options->headless = false;
    if (options->noSave) options->dataDir.clear();
    content::ContentErrors errors;
    std::optional<content::GameContent> loaded = content::LoadContent(options->contentDir, errors);
    if (!loaded) {
        std::cerr << errors.Joined() << "runner: content errors in " << options->contentDir << "\n";
        return false;
    }
    platform::window::OpenError openError = platform::window::OpenError::None;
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
    return true;
}

// A hidden page may be closed without warning: the store goes to the browser's storage now.
void WebPage::OnHidden(bool hidden) {
    if (!game_) return;
    game_->engine().time().SetPaused(hidden);
    EM_ASM({ Module.runnerPaused = $0; }, hidden ? 1 : 0);
    if (hidden) game_->engine().prefs().Save();
}

EM_BOOL WebPage::OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* page) {
    static_cast<WebPage*>(page)->OnHidden(event->hidden != 0);
    return EM_FALSE;
}

}  // namespace app::web
