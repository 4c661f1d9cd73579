#pragma once

#include <deque>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/scene_object.h"
#include "platform/core/template.h"

namespace platform {

class Engine;

/// Owns the objects of the loaded scene, in creation order, and runs their lifecycle.
///
/// Destruction is deferred: Destroy marks an object (with its children and components) at once,
/// so it gets no further calls and finds skip it, and the end of the frame runs OnDisable and
/// OnDestroy on it and frees it. Handles to it read as empty from then on. An object moved
/// under one being destroyed goes with it; one moved out of it after the Destroy goes anyway.
class Scene {
public:
    explicit Scene(Engine& engine);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /// The engine that runs this scene.
    Engine& engine() const { return *engine_; }

    /// Creates an empty object, optionally under a parent (at the parent's origin).
    SceneObject& CreateObject(std::string_view name = "Object", Transform* parent = nullptr);
    /// Copies a template under an optional parent; OnCreate runs once the whole copy is built.
    SceneObject& Instantiate(const Template& tmpl, Transform* parent = nullptr);
    /// Copies a template at a world position and rotation, optionally under a parent.
    SceneObject& Instantiate(const Template& tmpl, const glm::vec3& position,
                             const glm::quat& rotation = glm::quat(1, 0, 0, 0),
                             Transform* parent = nullptr);

    /// Marks an object and its subtree for destruction at the end of the frame.
    void Destroy(SceneObject& object);
    /// Destroys an object after `seconds` of game time (a delayed call).
    void Destroy(SceneObject& object, float seconds);
    /// Marks one component for destruction at the end of the frame.
    void Destroy(Component& component);
    /// Keeps an object (a root) alive across scene loads.
    void MarkPersistent(SceneObject& object);

    /// First active object with this tag, in creation order, or nullptr.
    SceneObject* FindWithTag(std::string_view tag) const;
    /// First active object tagged `tag` for which `pred(object)` holds, in scene order; makes
    /// no list, so it suits lookups during play.
    template <class Pred>
    SceneObject* FindWithTag(std::string_view tag, Pred&& pred) const {
        for (const auto& o : objects_) {
            if (Findable(*o, false) && o->CompareTag(tag) && pred(*o)) return o.get();
        }
        return nullptr;
    }
    /// Every active object with this tag, in creation order.
    std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
    /// First active object with this name, in creation order, or nullptr.
    SceneObject* Find(std::string_view name) const;
    /// First component of type T in the scene, in creation order.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        ComponentTypes::Row* row = nullptr;
        for (const auto& o : objects_) {
            if (!Findable(*o, includeInactive)) continue;
            if (T* t = o->FirstOf<T>(row)) return t;
        }
        return nullptr;
    }
    /// Every component of type T in the scene, in creation order.
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        ComponentTypes::Row* row = nullptr;
        for (const auto& o : objects_) {
            if (Findable(*o, includeInactive)) o->AppendOf<T>(out, row);
        }
        return out;
    }
    /// Every object, in creation order (including inactive ones and those being destroyed).
    const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }

    /// Defers OnCreate/OnEnable of everything created until the matching EndBuild, so builders
    /// can set fields first; builds nest, and the outermost EndBuild activates in creation order.
    void BeginBuild();
    /// Ends a build started with BeginBuild.
    void EndBuild();

    /// Engine phase: OnStart of components that became enabled since the last frame.
    void RunStartCalls();
    /// Engine phase: OnFixedUpdate of every started, active component.
    void RunFixedUpdate();
    /// Engine phase: OnUpdate of every started, active component.
    void RunUpdate();
    /// Engine phase: OnLateUpdate of every started, active component.
    void RunLateUpdate();
    /// Engine phase: tears down and frees everything marked for destruction.
    void FlushDestroyed();
    /// Destroys every object that is not persistent (scene unload), with their hooks.
    void Unload();
    /// Destroys every object, persistent ones too, with their hooks (engine shutdown).
    void DestroyAll();
    /// Calls OnQuit on every component of an active object.
    void BroadcastQuit();
    /// True while the scene runs lifecycle hooks, a build or deferred destruction; a scene load
    /// asked for then waits, so the objects being walked stay alive.
    bool busy() const { return scratchDepth_ > 0 || buildDepth_ > 0 || flushing_; }
    /// Changes whenever an object or component is made or freed or a tag changes, never on
    /// activation: a caller's list of what the scene holds is current while this stays put.
    unsigned long long structureVersion() const { return structureVersion_; }
    /// Entries in the per-frame hook lists: components that override a hook count once per hook
    /// (diagnostics; those that override none drop out after their first frame).
    std::size_t frameHookEntries() const {
        return fixedUpdates_.size() + updates_.size() + lateUpdates_.size();
    }
    /// Makes room in the scene's own lists for what play adds to a freshly loaded scene
    /// (called by the engine at the end of a load), so they do not grow in its frames.
    void ReserveForPlay();
    /// Number of components that receive per-frame calls (diagnostics).
    std::size_t liveComponentCount() const { return live_.size(); }

private:
    friend class SceneObject;
    friend class Component;

    static bool Findable(const SceneObject& o, bool includeInactive) {
        return !o.destroyPending_ && (includeInactive || o.activeInHierarchy_);
    }
    void ComponentAttached(Component& c);
    void ComponentEnabledChanged(Component& c);
    void RefreshActive(SceneObject& o);
    void CollectActiveChanges(SceneObject& o, std::vector<SceneObject*>& changed);
    void RunActiveHooks(const std::vector<SceneObject*>& changed);
    std::vector<SceneObject*>& AcquireScratch();
    void ReleaseScratch();
    void Activate(Component& c);
    void Deactivate(Component& c);
    void QueueStart(Component& c);
    void MarkDestroy(SceneObject& o);
    void MarkSubtree(SceneObject& o);
    void MarkAdopted(SceneObject& o);
    void TearDown(SceneObject& o);
    void TearDown(Component& c);
    void TearDownMarked();
    void FreeDestroyedComponents();
    template <void (Component::*Hook)()>
    void RunFrameHook(std::vector<Component*>& list, std::uint8_t bit);
    SceneObject& NewObject(std::string_view name, Transform* parent);

    Engine* engine_;
    ComponentTypes types_;  // before the objects: they point to it
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<Component*> live_;
    // Components that may override each per-frame hook, in creation order (see Component).
    std::vector<Component*> fixedUpdates_;
    std::vector<Component*> updates_;
    std::vector<Component*> lateUpdates_;
    std::vector<Component*> startQueue_;
    std::vector<Component*> startWork_;
    std::vector<SceneObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<SceneObject*> built_;
    std::vector<SceneObject*> touched_;
    std::deque<std::vector<SceneObject*>> scratch_;  // one list per nesting level of hooks
    std::size_t scratchDepth_ = 0;
    unsigned long long nextSerial_ = 1;
    unsigned long long structureVersion_ = 0;
    int buildDepth_ = 0;
    bool anyDestroyed_ = false;
    bool flushing_ = false;
};

/// Builds objects with deferred OnCreate for the lifetime of the scope.
class BuildScope {
public:
    explicit BuildScope(Scene& scene) : scene_(scene) { scene_.BeginBuild(); }
    ~BuildScope() { scene_.EndBuild(); }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

private:
    Scene& scene_;
};

}  // namespace platform
