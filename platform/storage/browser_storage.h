// Saving inside a web page. The page's files (the preference store among them) live in memory
// on Emscripten's IndexedDB file system and reach the browser's storage only through an
// explicit, asynchronous sync. Only the web build has these calls.
//
// One tab at a time saves. Tabs of the same site share one browser storage, so a second tab
// of the game would copy its own, older progress over the first one's. Before the folder is
// read the page asks the browser for a lock named after the folder (Web Locks, held until the
// page goes away however it goes, as a file lock is by a process); a page that does not get it
// reads the saved progress and plays on it in memory, writing nothing back.
#pragma once

#ifdef __EMSCRIPTEN__

#include <string>

namespace platform::browser_storage {

/// Milliseconds a page waits for the save lock before it counts as taken by another tab. A
/// reloaded page asks while the browser may still be releasing the old page's lock.
inline constexpr int kLockWaitMs = 1500;

/// Who holds the lock on the saved data.
enum class SaveLock {
    /// Not decided yet (the page is still being read).
    Pending,
    /// This page: it saves.
    Held,
    /// Another tab of the game: this page plays without saving.
    Other,
    /// Another tab held it when this page started and has closed since; this page now holds
    /// it but still does not save (its progress was read before the other tab's last saves).
    /// A reload makes it the saving tab.
    Freed,
    /// The browser has no Web Locks (a page not served over https or from this machine): this
    /// page saves, unguarded, as if it were the only tab.
    Unsupported,
};

/// How far the copies to the browser's storage have come. A save counts as done only once a
/// sync that started after it has completed.
struct SyncState {
    /// Syncs asked for so far.
    int requested = 0;
    /// The highest request a completed sync covered; done when it equals `requested`.
    int confirmed = 0;
    /// The last sync's error (or the first read's), empty when it worked.
    std::string error;
    /// Who holds the lock on the saved data.
    SaveLock lock = SaveLock::Pending;
    /// True when this page copies its saves to the browser's storage: it holds the lock (or
    /// there is none) and the saved data was read. A folder that could not be read is never
    /// copied back over what the browser holds.
    bool saving = false;
};

/// Takes the save lock for `folder`, mounts the browser's storage there and starts reading it
/// into the page; the page may open files there only after Loaded() is true. Call once, before
/// anything uses `folder`.
void Mount(const std::string& folder);
/// True once the folder holds what the browser had stored (and the lock is decided).
bool Loaded();
/// Starts copying the page's files to the browser's storage (nothing when the page does not
/// save). A request while a copy is under way runs one more copy after it, so the last change
/// is always covered. Once the page is closing, each request is one transaction started at once.
void Flush();
/// The page is going away and will run no more callbacks: a change not yet confirmed is written
/// now, in one transaction whose writes and commit are all issued before this returns, and so
/// is every Flush() from now on. Copies that would need another callback first are no longer
/// started.
void Closing();
/// Who holds the lock on the saved data (cheap enough to ask every frame).
SaveLock Lock();
/// Where the syncs stand (also on the page as Module.runnerStorage, for scripts and tests).
SyncState State();

}  // namespace platform::browser_storage

#endif
