#pragma once

#include <emscripten/html5.h>

#include <memory>
#include <string>
#include <vector>

#include "app/runner_options.h"
#include "app/window_game.h"

namespace app::web {

/// Folder of the page's saved data, kept in the browser's storage (IndexedDB).
inline constexpr const char* kSaveFolder = "/save";
/// Folder of the content files packed into the page's data file.
inline constexpr const char* kContentFolder = "/content/data";
/// Folder of the assets (the font) packed into the page's data file.
inline constexpr const char* kAssetFolder = "/assets";

/// The game in a web page: the window front-end (WindowGame) on the page's canvas, turned by
/// the browser's animation frames instead of a loop of its own.
///
/// The saved data is read from the browser's storage before the game starts; every save of the
/// store is copied back (platform/storage/browser_storage.h), and so is everything when the
/// page is hidden, because a hidden page may be closed without another word. A hidden page
/// pauses the game and a shown one resumes it. The page reads its progress from Module:
/// runnerFrames (frames run), runnerLevel (the level being played), runnerWorkMs (milliseconds
/// spent in the game's frames so far), runnerPaused (1 while hidden) and runnerStorage
/// (platform/storage/browser_storage.h).
class WebPage {
public:
    /// A page playing with the command line `args` (the page's ?arg= parameters).
    explicit WebPage(std::vector<std::string> args);
    ~WebPage();
    WebPage(const WebPage&) = delete;
    WebPage& operator=(const WebPage&) = delete;

    /// One animation frame: starts the game once the saved data is in, then runs a frame;
    /// false once the game has ended (or could not start).
    bool Frame();

private:
    bool Start();
    void OnHidden(bool hidden);
    static EM_BOOL OnVisibility(int type, const EmscriptenVisibilityChangeEvent* event, void* page);

    std::vector<std::string> args_;
    std::unique_ptr<WindowGame> game_;
    double workMs_ = 0.0;
};

}  // namespace app::web
