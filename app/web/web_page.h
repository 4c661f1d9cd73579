#pragma once

#include <emscripten/html5.h>

#include <memory>
#include <optional>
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
/// pauses the game and a shown one resumes it; only a page that is really going away (pagehide
/// not keeping it for the back button) ends the game through its quit step, once, as closing
/// the window does on the desktop, and that step's saves are written at once. A second tab of
/// the game (one that does not get the save lock) says so and plays on the saved progress
/// without saving. The page reads its progress from Module: runnerFrames (frames run),
/// runnerLevel (the level being played), runnerWorkMs (milliseconds spent in the game's frames
/// so far), runnerPaused (1 while hidden), runnerQuit (1 once the quit step ran) and
/// runnerStorage (platform/storage/browser_storage.h).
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

    /// The page is going away for good: the game's quit step runs (only the first time) and the
    /// saves go to the browser's storage at once.
    void OnClosing();

private:
    bool Start();
    void AnnounceStorage();
    void WatchLock();
    void OnHidden(bool hidden);
    static EM_BOOL OnVisibility(int type, const EmscriptenVisibilityChangeEvent* event, void* page);

    std::string optionsError_;  // before options_, which is read into it
    std::optional<RunnerOptions> options_;
    bool mounted_ = false;
    // Another tab held the save lock at the start; set until this page has said it got it.
    bool watchLock_ = false;
    std::unique_ptr<WindowGame> game_;
    double workMs_ = 0.0;
};

}  // namespace app::web
