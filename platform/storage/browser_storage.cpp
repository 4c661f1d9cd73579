#include "platform/storage/browser_storage.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <cstdlib>

// The bookkeeping lives on the page (Module.runnerStorage), where the syncs' callbacks run.
// clang-format off
EM_JS(void, runner_storage_mount, (const char* folder), {
    const s = Module.runnerStorage = {requested: 0, confirmed: 0, busy: false, again: false,
                                      error: "", loaded: false};
    const path = UTF8ToString(folder);
    FS.mkdirTree(path);
    FS.mount(IDBFS, {}, path);
    FS.syncfs(true, function(err) {
        if (err) s.error = String(err);
        s.loaded = true;
    });
});

EM_JS(int, runner_storage_loaded, (), {
    return Module.runnerStorage && Module.runnerStorage.loaded ? 1 : 0;
});

EM_JS(void, runner_storage_flush, (), {
    const s = Module.runnerStorage;
    if (!s) return;
    s.requested++;
    if (s.busy) {
        s.again = true;
        return;
    }
    const run = function() {
        s.busy = true;
        const covers = s.requested;
        FS.syncfs(false, function(err) {
            s.busy = false;
            s.error = err ? String(err) : "";
            if (!err) s.confirmed = covers;
            if (s.again) {
                s.again = false;
                run();
            }
        });
    };
    run();
});

EM_JS(int, runner_storage_count, (int confirmed), {
    const s = Module.runnerStorage;
    return s ? (confirmed ? s.confirmed : s.requested) : 0;
});

EM_JS(char*, runner_storage_error, (), {
    const s = Module.runnerStorage;
    return s && s.error ? stringToNewUTF8(s.error) : 0;
});
// clang-format on

namespace platform::browser_storage {

void Mount(const std::string& folder) {
    runner_storage_mount(folder.c_str());
}

bool Loaded() {
    return runner_storage_loaded() != 0;
}

void Flush() {
    runner_storage_flush();
}

SyncState State() {
    SyncState state;
    state.requested = runner_storage_count(0);
    state.confirmed = runner_storage_count(1);
    if (char* error = runner_storage_error()) {
        state.error = error;
        std::free(error);
    }
    return state;
}

}  // namespace platform::browser_storage

#endif
