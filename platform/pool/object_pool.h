#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/handle.h"
#include "platform/core/template.h"

namespace platform {

class PoolMember;

/// Reuses copies of templates that come and go often (projectiles, pieces, end objects).
///
/// Spawn hands out a copy, taking a despawned one of the same template before building a new
/// one: the copy is placed, made active (OnCreate/OnEnable as usual), and then every component
/// on it and below it gets OnSpawned. Despawn gives OnDespawned to the same components, then
/// deactivates the copy and parks it under a hidden, inactive pool root. Templates are told
/// apart by address, so a template must outlive its copies. In steady state spawning and
/// despawning allocate nothing. A pooled copy destroyed by anyone simply counts as gone; a
/// scene load makes the pool forget everything. Reached through
/// Engine::GetOrAddSystem<ObjectPool>().
class ObjectPool : public EngineSystem {
public:
    explicit ObjectPool(Engine& engine);

    /// A copy under `parent` (or at the root), at the parent's origin with the template's
    /// own local rotation and scale.
    SceneObject& Spawn(const Template& tmpl, Transform* parent);
    SceneObject& Spawn(const TemplateRef& tmpl, Transform* parent) { return Spawn(*tmpl, parent); }
    /// A copy at a world position and rotation, optionally under `parent`.
    SceneObject& Spawn(const Template& tmpl, const glm::vec3& position,
                       const glm::quat& rotation = glm::quat(1, 0, 0, 0),
                       Transform* parent = nullptr);
    SceneObject& Spawn(const TemplateRef& tmpl, const glm::vec3& position,
                       const glm::quat& rotation = glm::quat(1, 0, 0, 0),
                       Transform* parent = nullptr) {
        return Spawn(*tmpl, position, rotation, parent);
    }
    /// Returns a spawned copy to the pool. An object that did not come from the pool is
    /// destroyed, with a warning in the log; a copy already in the pool is left alone.
    void Despawn(SceneObject& object);
    /// True while the object is a copy handed out by the pool and not yet despawned.
    bool IsSpawned(const SceneObject& object) const;
    /// Builds copies up front so later spawns reuse them (they get OnCreate at first spawn).
    void Prewarm(const Template& tmpl, int count);
    void Prewarm(const TemplateRef& tmpl, int count) { Prewarm(*tmpl, count); }
    /// Number of live despawned copies of the template waiting for reuse.
    int AvailableCount(const Template& tmpl) const;

    /// Forgets every copy: they went with the scene.
    void OnSceneUnloaded() override;

    /// The pool is often made at the first spawn, in play: its memory comes from the blocks.
    static void* operator new(std::size_t bytes) {
        return BlockAllocator::Instance().Allocate(bytes);
    }
    static void operator delete(void* p, std::size_t bytes) noexcept {
        BlockAllocator::Instance().Free(p, bytes);
    }

private:
    struct Bucket {
        const Template* tmpl = nullptr;
        BlockVector<Handle<SceneObject>> free;
    };
    int BucketIndex(const Template& tmpl);
    static SceneObject* TakeFree(Bucket& bucket);
    SceneObject& Build(const Template& tmpl, int bucket);
    SceneObject& Take(const Template& tmpl, Transform* parent);
    void Activate(SceneObject& object);
    PoolMember* MemberOf(const SceneObject& object) const;
    Transform& Root();

    Engine* engine_;
    BlockVector<Bucket> buckets_;
    Handle<SceneObject> root_;
    unsigned generation_ = 0;  // bumped by scene loads; older copies are strangers
};

}  // namespace platform
