/*
 * Keeps the page's save folder in step with the browser's IndexedDB through JavaScript helpers
 * that share one state object, which the C++ functions below them start, prod and read. Mounting
 * settles who holds the lock, then reads the stored files in; only a successful read by a page
 * allowed to save turns on writing. Each write takes a number from the requested counter and
 * raises the confirmed counter to it on completion, so comparing the two shows whether anything is
 * still outstanding.
 */
#include "platform/storage/browser_storage.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <cstdlib>

// The bookkeeping lives on the page (Module.runnerStorage), where the syncs' callbacks run.
// clang-format off
EM_JS(void, runner_storage_mount, (const char* folder, int waitMs), {
    const s = Module.runnerStorage = {requested: 0, confirmed: 0, busy: false, again: false,
                                      error: "", loaded: false, lock: "pending", saving: false,
                                      closing: false, folder: UTF8ToString(folder)};
    // Every file of the folder in one transaction issued at once: the stored copy is emptied
    // and filled again, so it mirrors the folder exactly (or stays as it was when the write
    // fails). Not enumerable, so the state reads as plain data on the page.
    Object.defineProperty(s, "writeNow", {value: function() {
        const db = IDBFS.dbs[s.folder];
        if (!db) return;
        // This write counts as a request of its own, so callers must not count it too. With 3
        // requested and 2 confirmed it becomes request 4, and its completion confirms 3 as well.
        const covers = ++s.requested;
        const entries = [];
        try {
            // IDBFS runs these callbacks before the call returns, so the entries are complete
            // before the transaction opens and an error thrown inside reaches the catch below.
            IDBFS.getLocalSet({mountpoint: s.folder}, function(err, local) {
                if (err) throw err;
                Object.keys(local.entries).sort().forEach(function(path) {
                    IDBFS.loadLocalEntry(path, function(err, entry) {
                        if (err) throw err;
                        entries.push([path, entry]);
                    });
                });
            });
        } catch (err) {
            s.error = String(err);
            return;
        }
        let tx;
        try {
            tx = db.transaction([IDBFS.DB_STORE_NAME], "readwrite");
            tx.oncomplete = function() {
                // An ordinary sync that started earlier may finish later, so the maximum keeps the
                // confirmed count from going backwards.
                s.confirmed = Math.max(s.confirmed, covers);
                s.error = "";
            };
            tx.onabort = function() { s.error = String(tx.error || "write aborted"); };
            const store = tx.objectStore(IDBFS.DB_STORE_NAME);
            store.clear();
            entries.forEach(function(e) { store.put(e[1], e[0]); });
            // Asks for the commit at once where the browser supports it, instead of waiting for
            // the request callbacks that a closing page may never run.
            if (tx.commit) tx.commit();
        } catch (err) {
            s.error = String(err);
            if (tx) try { tx.abort(); } catch (ignored) {}
        }
    }});
    FS.mkdirTree(s.folder);
    FS.mount(IDBFS, {}, s.folder);
    const read = function(saving) {
        FS.syncfs(true, function(err) {
            if (err) s.error = String(err);
            // Stays false after a failed read, which turns every later flush into a no-op and
            // leaves the stored copy untouched.
            s.saving = saving && !err;
            s.loaded = true;
        });
    };
    if (!navigator.locks) {
        s.lock = "unsupported";
        read(true);
        return;
    }
    // The lock is held until the page goes away: the callback's promise never settles.
    const decide = function(lock) {
        // The timer and the lock callback race, and only the first to arrive decides; this also
        // keeps the folder from being read twice.
        if (s.lock !== "pending") return false;
        s.lock = lock;
        read(lock !== "other");
        return true;
    };
    const timer = setTimeout(function() { decide("other"); }, waitMs);
    navigator.locks.request("stickman-runner-save:" + s.folder, function() {
        clearTimeout(timer);
        // A lock granted after the timer fired changes only the reported state: saving stays off,
        // since the folder was read without the lock.
        if (!decide("held")) s.lock = "freed";
        return new Promise(function() {});
    }).catch(function(err) {
        // A page the browser gives no locks (an opaque origin) saves as before.
        clearTimeout(timer);
        decide("unsupported");
    });
});

EM_JS(int, runner_storage_loaded, (), {
    return Module.runnerStorage && Module.runnerStorage.loaded ? 1 : 0;
});

EM_JS(void, runner_storage_flush, (), {
    const s = Module.runnerStorage;
    if (!s || !s.saving) return;
    if (s.closing) {
        // Returns before the counter below is raised because the direct write raises it itself.
        s.writeNow();
        return;
    }
    s.requested++;
    if (s.busy) {
        // However many requests arrive during a copy, one flag is enough: the single follow-up
        // copy takes in all of them.
        s.again = true;
        return;
    }
    const run = function() {
        s.busy = true;
        // Fixed at the start, since later changes may miss this copy. If it starts at 5 and two
        // more requests arrive, it confirms 5 and the follow-up confirms 7.
        const covers = s.requested;
        FS.syncfs(false, function(err) {
            s.busy = false;
            s.error = err ? String(err) : "";
            if (!err) s.confirmed = Math.max(s.confirmed, covers);
            // Once the page is closing, the direct write has already taken over any waiting
            // request.
            if (s.again && !s.closing) {
                s.again = false;
                run();
            }
        });
    };
    run();
});

EM_JS(void, runner_storage_closing, (), {
    const s = Module.runnerStorage;
    if (!s || !s.saving || s.closing) return;
    s.closing = true;
    if (s.confirmed < s.requested) s.writeNow();
});

EM_JS(int, runner_storage_count, (int confirmed), {
    const s = Module.runnerStorage;
    return s ? (confirmed ? s.confirmed : s.requested) : 0;
});

// Gives the state's position in the list; a missing state object or an unknown name yields 0, the
// same as pending.
EM_JS(int, runner_storage_lock, (), {
    const names = ["pending", "held", "other", "freed", "unsupported"];
    const s = Module.runnerStorage;
    return s ? Math.max(0, names.indexOf(s.lock)) : 0;
});

EM_JS(int, runner_storage_saving, (), {
    return Module.runnerStorage && Module.runnerStorage.saving ? 1 : 0;
});

// The text is copied to the C heap and the caller must free it; a null pointer means there is no
// error.
EM_JS(char*, runner_storage_error, (), {
    const s = Module.runnerStorage;
    return s && s.error ? stringToNewUTF8(s.error) : 0;
});
// clang-format on

namespace platform::browser_storage {

void Mount(const std::string& folder) {
    runner_storage_mount(folder.c_str(), kLockWaitMs);
}

bool Loaded() {
    return runner_storage_loaded() != 0;
}

void Flush() {
    runner_storage_flush();
}

void Closing() {
    runner_storage_closing();
}

SaveLock Lock() {
    // The names' order on the page is the enumeration's.
    return static_cast<SaveLock>(runner_storage_lock());
}

SyncState State() {
    SyncState state;
    state.requested = runner_storage_count(0);
    state.confirmed = runner_storage_count(1);
    if (char* error = runner_storage_error()) {
        state.error = error;
        std::free(error);
    }
    state.lock = Lock();
    state.saving = runner_storage_saving() != 0;
    return state;
}

}  // namespace platform::browser_storage

#endif
