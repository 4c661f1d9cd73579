#include "platform/core/engine.h"

#include <cassert>
#include <filesystem>

#include "platform/core/block_allocator.h"
#include "platform/storage/preference_store.h"

namespace platform {

namespace {
Engine* g_current = nullptr;
}

Engine::Engine(EngineOptions options) : options_(std::move(options)), log_(options_.echoLog) {
    assert(g_current == nullptr && "only one engine lives at a time");
    g_current = this;
    random_.Seed(options_.seed);
    systems_.reserve(32);  // systems made on first use in play find room
    try {
        prefs_ = OpenPrefs();
        scene_ = std::make_unique<Scene>(*this);
    } catch (...) {
        g_current = nullptr;  // no dangling current engine after a failed start
        throw;
    }
}

std::unique_ptr<PreferenceStore> Engine::OpenPrefs() {
    if (options_.dataPath.empty()) return std::make_unique<PreferenceStore>();
    // A folder that cannot be made (under a file, read-only) costs the session its saving,
    // never the start of the game: the store then runs in memory, as it does for a file it
    // cannot open.
    std::error_code error;
    std::filesystem::create_directories(options_.dataPath, error);
    if (error && !std::filesystem::is_directory(options_.dataPath)) {
        log_.Warning("data folder {} cannot be made ({}); this session will not be saved",
                     options_.dataPath, error.message());
        return std::make_unique<PreferenceStore>();
    }
    return std::make_unique<PreferenceStore>(
        PreferenceStore::Open(std::filesystem::path(options_.dataPath) / "preferences.db", log_));
}

Engine::~Engine() {
    // Every way out of the game ends here: the quit step runs (once) and the store is saved,
    // so quit hooks and a best score written after the last save are never lost.
    Quit();
    prefs_->Save();
    // Teardown hooks still reach the scene and the services through the engine.
    scene_->DestroyAll();
    scene_.reset();
    systems_.clear();
    if (g_current == this) g_current = nullptr;
}

Engine& Engine::Current() {
    assert(g_current && "no engine is running");
    return *g_current;
}

bool Engine::HasCurrent() {
    return g_current != nullptr;
}

void Engine::SetPrefs(std::unique_ptr<PreferenceStore> store) {
    prefs_ = std::move(store);
}

void Engine::Tick(float realSeconds) {
    inFrame_ = true;
    time_.BeginFrame(realSeconds);
    scene_->RunStartCalls();
    const int steps = time_.TakeFixedSteps();
    time_.SetInFixedStep(true);
    for (int step = 0; step < steps; ++step) {
        scene_->RunFixedUpdate();
        ForEachSystem([&](EngineSystem& s) { s.OnPhysicsStep(time_.fixedDeltaTime()); });
    }
    time_.SetInFixedStep(false);
    input_.BeginFrame();
    ForEachSystem([](EngineSystem& s) { s.OnInput(); });
    scene_->RunUpdate();
    routines_.Tick();
    timers_.Tick();
    ForEachSystem(
        [&](EngineSystem& s) { s.OnTweens(time_.deltaTime(), time_.unscaledDeltaTime()); });
    scene_->RunLateUpdate();
    scene_->FlushDestroyed();
    ForEachSystem([](EngineSystem& s) { s.OnEndOfFrame(); });
    inFrame_ = false;
    if (pendingLoad_ >= 0) {
        const int index = pendingLoad_;
        pendingLoad_ = -1;
        DoLoad(index);
    }
}

void Engine::RunFrames(int frames, float frameSeconds) {
    for (int i = 0; i < frames; ++i) Tick(frameSeconds);
}

void Engine::RunFor(float seconds, float frameSeconds) {
    const double end = time_.realtimeAsDouble() + seconds - 1e-6;
    while (time_.realtimeAsDouble() < end) Tick(frameSeconds);
}

void Engine::RegisterScene(std::string name, std::function<void(Scene&)> builder) {
    scenes_.push_back({std::move(name), std::move(builder)});
}

std::string Engine::sceneName(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= sceneCount()) return "";
    return scenes_[static_cast<std::size_t>(buildIndex)].name;
}

void Engine::LoadScene(std::string_view name) {
    for (int i = 0; i < sceneCount(); ++i) {
        if (scenes_[static_cast<std::size_t>(i)].name == name) {
            LoadScene(i);
            return;
        }
    }
    log_.Error(fmt::format("Scene '{}' is not registered", name));
}

void Engine::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        log_.Error(fmt::format("Scene build index {} is out of range", buildIndex));
        return;
    }
    // Loading at once from inside hooks would free the objects being walked; wait instead.
    if (inFrame_ || loading_ || scene_->busy()) {
        pendingLoad_ = buildIndex;
    } else {
        DoLoad(buildIndex);
    }
}

void Engine::DoLoad(int index) {
    loading_ = true;
    // A load asked for while this one builds (a start-up scene moving on) runs right after it.
    for (int next = index; next >= 0;) {
        pendingLoad_ = -1;
        scene_->Unload();
        ForEachSystem([](EngineSystem& s) { s.OnSceneUnloaded(); });
        activeIndex_ = next;
        activeScene_ = scenes_[static_cast<std::size_t>(next)].name;
        ++sceneLoads_;
        {
            BuildScope build(*scene_);
            scenes_[static_cast<std::size_t>(next)].builder(*scene_);
        }
        RunLoadCalls();
        // The systems' set-up for the new scene counts as load time, not as its first frame.
        if (pendingLoad_ < 0) ForEachSystem([](EngineSystem& s) { s.OnSceneLoaded(); });
        next = pendingLoad_;
    }
    // Blocks for what play makes (projectiles, pieces, popups, physics pairs) are taken now,
    // while the level loads, instead of from the system in its frames.
    scene_->ReserveForPlay();
    BlockAllocator::Instance().WarmToPeak();
    loading_ = false;
}

bool Engine::CallWhenLoaded(Component& owner, std::function<void()> call) {
    if (!loading_) return false;
    loadCalls_.push_back({Handle<Component>(&owner), std::move(call)});
    return true;
}

// Index loop: a call may ask for more. A scene load asked for by a call waits for the rest.
void Engine::RunLoadCalls() {
    for (std::size_t i = 0; i < loadCalls_.size(); ++i) {
        const Component* owner = loadCalls_[i].owner.Get();
        if (!owner || owner->IsDestroying()) continue;
        auto call = std::move(loadCalls_[i].call);
        call();
    }
    loadCalls_.clear();
}

void Engine::Quit() {
    if (quit_) return;
    quit_ = true;
    scene_->BroadcastQuit();
}

}  // namespace platform
