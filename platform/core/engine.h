#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/input.h"
#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/util/log.h"
#include "platform/util/random.h"

namespace platform {

class PreferenceStore;

/// A service the engine steps at fixed points of the frame (physics, tweens, UI, ...).
/// Hooks run in the order systems were added; a system added during a hook (made on first use)
/// is stepped from that point on.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    /// After the components' OnFixedUpdate in each fixed step: step the world, deliver contacts.
    virtual void OnPhysicsStep(float /*fixedDelta*/) {}
    /// Right after the frame's input was applied, before updates (touch surfaces, buttons).
    virtual void OnInput() {}
    /// After routines and delayed calls: advance tweens.
    virtual void OnTweens(float /*delta*/, float /*unscaledDelta*/) {}
    /// After the frame's deferred destruction.
    virtual void OnEndOfFrame() {}
    /// After the scene's objects were destroyed by a scene load.
    virtual void OnSceneUnloaded() {}
};

/// Options for a new engine.
struct EngineOptions {
    /// Seed of the engine's random generator.
    unsigned long long seed = 0;
    /// Echo log messages to standard error.
    bool echoLog = false;
    /// Developer mode: developer keys and tools are live.
    bool developerMode = false;
    /// Folder for the preference store and other written files; empty keeps the store in memory.
    std::string dataPath;
};

/// The engine: owns the scene, time, input, routines, delayed calls, random, log, preference
/// store and services, and runs frames.
///
/// One frame, in order: (1) OnStart of newly enabled components; (2) zero or more fixed steps
/// (game time of the frame over the fixed step, after the frame cap), each OnFixedUpdate then
/// the systems' physics step with contact delivery; (3) input for the frame, then the systems'
/// input hook; (4) OnUpdate; (5) routines that are due, then delayed calls that are due;
/// (6) the systems' tween hook; (7) OnLateUpdate; (8) deferred destruction (OnDisable and
/// OnDestroy), then the systems' end-of-frame hook; (9) a requested scene load. Components run
/// in creation order within each phase.
///
/// The engine under construction becomes Engine::Current(), the documented process singleton
/// through which components reach their services; only one engine lives at a time.
class Engine {
public:
    /// Starts an engine; a data folder that cannot be made or opened leaves the store in memory
    /// (with a warning in the log) instead of failing.
    explicit Engine(EngineOptions options = {});
    /// Runs the quit step if nothing did yet, saves the store, then destroys the scene.
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The running engine.
    static Engine& Current();
    /// True while an engine exists.
    static bool HasCurrent();

    /// The loaded scene.
    Scene& scene() { return *scene_; }
    /// Frame and physics time.
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    /// Pointer and keys.
    Input& input() { return input_; }
    /// The seedable random generator.
    Random& random() { return random_; }
    /// Log and warning log.
    Log& log() { return log_; }
    /// The persistent preference store.
    PreferenceStore& prefs() { return *prefs_; }
    /// Replaces the preference store (tests, or a store opened on another path).
    void SetPrefs(std::unique_ptr<PreferenceStore> store);
    /// Timed routines of every component.
    RoutineScheduler& routines() { return routines_; }
    /// Delayed calls by name.
    TimerQueue& timers() { return timers_; }

    /// Runs one frame of `realSeconds` (capped by the maximum frame time).
    void Tick(float realSeconds);
    /// Runs `frames` frames of `frameSeconds` each.
    void RunFrames(int frames, float frameSeconds);
    /// Runs frames of `frameSeconds` until `seconds` of real time have passed.
    void RunFor(float seconds, float frameSeconds);

    /// Registers a scene builder; its build index is its registration order.
    void RegisterScene(std::string name, std::function<void(Scene&)> builder);
    /// Requests a scene load by name, done at the end of the frame (at once outside a frame).
    /// The load destroys every non-persistent object with its hooks, tells the systems
    /// (OnSceneUnloaded), runs the scene's builder as one build and then the calls asked for
    /// with CallWhenLoaded. A load asked for outside a frame while lifecycle hooks run (a
    /// builder, OnCreate, OnDestroy) waits until the running load ends, or else until the end
    /// of the next frame; the last request wins.
    /// An unknown name is logged as an error and changes nothing.
    void LoadScene(std::string_view name);
    /// Requests a scene load by build index, like LoadScene(name); an index out of range is
    /// logged as an error.
    void LoadScene(int buildIndex);
    /// Number of registered scenes.
    int sceneCount() const { return static_cast<int>(scenes_.size()); }
    /// Name of a registered scene by build index, or "".
    std::string sceneName(int buildIndex) const;
    /// Name of the loaded scene.
    const std::string& activeSceneName() const { return activeScene_; }
    /// Build index of the loaded scene, or -1.
    int activeSceneIndex() const { return activeIndex_; }
    /// Number of scene loads done so far.
    int sceneLoads() const { return sceneLoads_; }
    /// True while a scene load destroys the old scene and builds the new one.
    bool loading() const { return loading_; }
    /// While a scene loads: runs `call` once the whole scene is built, before its first frame,
    /// in the order asked (calls asked for by those calls run too), unless `owner` is gone by
    /// then; returns true. Outside a load it does nothing and returns false, so heavy set-up
    /// (hundreds of objects) can be done at load time instead of in the first frame.
    bool CallWhenLoaded(Component& owner, std::function<void()> call);

    /// Adds a service, stepped after those added before it.
    template <class T, class... Args>
    T& AddSystem(Args&&... args) {
        auto sys = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *sys;
        systems_.push_back({std::type_index(typeid(T)), std::move(sys)});
        return ref;
    }
    /// The service of type T, or nullptr.
    template <class T>
    T* GetSystem() const {
        for (const auto& s : systems_) {
            if (s.type == std::type_index(typeid(T))) return static_cast<T*>(s.system.get());
        }
        return nullptr;
    }
    /// The service of type T, made on first use (T must construct from Engine&).
    template <class T>
    T& GetOrAddSystem() {
        if (T* t = GetSystem<T>()) return *t;
        return AddSystem<T>(*this);
    }

    /// Asks the application to quit: every active component gets OnQuit once.
    void Quit();
    /// True once Quit was called.
    bool quitRequested() const { return quit_; }
    /// Folder for written files ("" when nothing is written to disk).
    const std::string& dataPath() const { return options_.dataPath; }
    /// Frame rate the application asks the front-end for (-1: the platform default).
    int targetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    /// True when developer keys and tools are live.
    bool developerMode() const { return options_.developerMode; }
    void SetDeveloperMode(bool on) { options_.developerMode = on; }
    /// True while a frame is running.
    bool inFrame() const { return inFrame_; }
    /// Developer tool: tells a component that a designer setting of it changed.
    void NotifySettingsChanged(Component& component) { component.OnSettingsChanged(); }

private:
    struct SystemSlot {
        std::type_index type;
        std::unique_ptr<EngineSystem> system;
    };
    struct SceneEntry {
        std::string name;
        std::function<void(Scene&)> builder;
    };
    void DoLoad(int index);
    void RunLoadCalls();
    std::unique_ptr<PreferenceStore> OpenPrefs();
    // Index loop: a hook may add a system (made on first use), which moves the list; the new
    // system gets the rest of the phase.
    template <class Fn>
    void ForEachSystem(Fn&& fn) {
        for (std::size_t i = 0; i < systems_.size(); ++i) fn(*systems_[i].system);
    }

    EngineOptions options_;
    Time time_;
    Input input_;
    Random random_;
    Log log_;
    std::unique_ptr<PreferenceStore> prefs_;
    RoutineScheduler routines_{time_};
    TimerQueue timers_{time_};
    std::vector<SystemSlot> systems_;
    std::unique_ptr<Scene> scene_;
    std::vector<SceneEntry> scenes_;
    std::string activeScene_;
    int activeIndex_ = -1;
    int pendingLoad_ = -1;
    int sceneLoads_ = 0;
    struct LoadCall {
        Handle<Component> owner;
        std::function<void()> call;
    };
    std::vector<LoadCall> loadCalls_;
    int targetFrameRate_ = -1;
    bool inFrame_ = false;
    bool loading_ = false;
    bool quit_ = false;
};

}  // namespace platform
