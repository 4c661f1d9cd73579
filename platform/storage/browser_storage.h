// Saving inside a web page. The page's files (the preference store among them) live in memory
// on Emscripten's IndexedDB file system and reach the browser's storage only through an
// explicit, asynchronous sync. Only the web build has these calls.
#pragma once

#ifdef __EMSCRIPTEN__

#include <string>

namespace platform::browser_storage {

/// How far the copies to the browser's storage have come. A save counts as done only once a
/// sync that started after it has completed.
struct SyncState {
    /// Syncs asked for so far.
    int requested = 0;
    /// The highest request a completed sync covered; done when it equals `requested`.
    int confirmed = 0;
    /// The last sync's error, empty when it worked.
    std::string error;
};

/// Mounts the browser's storage at `folder` and starts reading it into the page; the page may
/// open files there only after Loaded() is true. Call once, before anything uses `folder`.
void Mount(const std::string& folder);
/// True once the folder holds what the browser had stored.
bool Loaded();
/// Starts copying the page's files to the browser's storage. A request while a copy is under
/// way runs one more copy after it, so the last change is always covered.
void Flush();
/// Where the syncs stand (also on the page as Module.runnerStorage, for scripts and tests).
SyncState State();

}  // namespace platform::browser_storage

#endif
