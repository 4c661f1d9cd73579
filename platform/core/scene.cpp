#include "platform/core/scene.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace platform {

Scene::Scene(Engine& engine) : engine_(&engine) {}

Scene::~Scene() {
    DestroyAll();
}

SceneObject& Scene::NewObject(std::string_view name, Transform* parent) {
    objects_.push_back(std::make_unique<SceneObject>(*this, name));
    SceneObject& o = *objects_.back();
    o.serial_ = nextSerial_++;
    ++structureVersion_;
    if (buildDepth_ > 0) {
        o.building_ = true;
        built_.push_back(&o);
    }
    if (parent) {
        o.transform().SetParent(parent, false);  // refreshes the active state
    } else {
        RefreshActive(o);
    }
    return o;
}

SceneObject& Scene::CreateObject(std::string_view name, Transform* parent) {
    return NewObject(name, parent);
}

SceneObject& Scene::Instantiate(const Template& tmpl, Transform* parent) {
    BuildScope build(*this);
    SceneObject& root = NewObject(tmpl.name, parent);
    if (tmpl.build) tmpl.build(root);
    return root;
}

SceneObject& Scene::Instantiate(const Template& tmpl, const glm::vec3& position,
                                const glm::quat& rotation, Transform* parent) {
    BuildScope build(*this);
    SceneObject& root = NewObject(tmpl.name, parent);
    if (tmpl.build) tmpl.build(root);
    root.transform().SetPosition(position);
    root.transform().SetRotation(rotation);
    return root;
}

void Scene::ReserveForPlay() {
    // A quarter more than the load made, and some: projectiles, pieces, popups and stickmen.
    // Components of objects still inactive join the lists when their objects first turn on.
    auto room = [](auto& list, std::size_t base) { list.reserve(base + base / 4 + 256); };
    std::size_t components = 0;
    for (const auto& o : objects_) components += o->components_.size();
    room(objects_, objects_.size());
    room(live_, components);
    room(fixedUpdates_, components);
    room(updates_, components);
    room(lateUpdates_, components);
    room(startQueue_, components);
    room(startWork_, components);
    room(destroyQueue_, 0);
    room(componentDestroyQueue_, 0);
    room(built_, 0);
    room(touched_, 0);
}

void Scene::BeginBuild() {
    ++buildDepth_;
}

void Scene::EndBuild() {
    if (--buildDepth_ > 0) return;
    // Swap out the list: activation may build more objects, which start a list of their own.
    std::vector<SceneObject*> built;
    built.swap(built_);
    for (SceneObject* o : built) o->building_ = false;
    // Every object of the build turns active before any hook runs, so an OnCreate can find the
    // rest of the build; hooks then run in creation order.
    std::vector<SceneObject*>& changed = AcquireScratch();
    for (SceneObject* o : built) {
        if (!o->destroyPending_) CollectActiveChanges(*o, changed);
    }
    std::sort(changed.begin(), changed.end(),
              [](const SceneObject* a, const SceneObject* b) { return a->serial_ < b->serial_; });
    RunActiveHooks(changed);
    ReleaseScratch();
    // Hand the list's storage back for the next build, unless a nested one took its own.
    if (built_.empty() && built_.capacity() < built.capacity()) {
        built.clear();
        built_.swap(built);
    }
}

void Scene::RefreshActive(SceneObject& o) {
    std::vector<SceneObject*>& changed = AcquireScratch();
    CollectActiveChanges(o, changed);
    RunActiveHooks(changed);
    ReleaseScratch();
}

void Scene::CollectActiveChanges(SceneObject& o, std::vector<SceneObject*>& changed) {
    const Transform* parent = o.transform().parent();
    const bool parentActive = parent ? parent->Object().activeInHierarchy_ : true;
    const bool now = o.activeSelf_ && parentActive && !o.building_ && !o.destroyPending_;
    if (now != o.activeInHierarchy_) {
        o.activeInHierarchy_ = now;
        changed.push_back(&o);
    }
    for (Transform* child : o.transform().children())
        CollectActiveChanges(child->Object(), changed);
}

void Scene::RunActiveHooks(const std::vector<SceneObject*>& changed) {
    // Hooks may flip the state again; each component follows the object's state as it is now.
    // Index loops: hooks may add components or objects while we walk.
    for (std::size_t k = 0; k < changed.size(); ++k) {
        SceneObject& o = *changed[k];
        for (std::size_t i = 0; i < o.components_.size(); ++i) {
            Component& c = *o.components_[i];
            if (o.activeInHierarchy_) {
                Activate(c);
            } else {
                Deactivate(c);
            }
        }
    }
}

std::vector<SceneObject*>& Scene::AcquireScratch() {
    // A deque keeps the outer levels' lists in place while nested hooks add levels.
    if (scratchDepth_ == scratch_.size()) scratch_.emplace_back();
    std::vector<SceneObject*>& list = scratch_[scratchDepth_++];
    list.clear();
    return list;
}

void Scene::ReleaseScratch() {
    scratch_[--scratchDepth_].clear();
}

void Scene::Activate(Component& c) {
    if (c.destroyPending_ || !c.object_->activeInHierarchy_) return;
    if (!c.created_) {
        c.created_ = true;
        live_.push_back(&c);
        fixedUpdates_.push_back(&c);
        updates_.push_back(&c);
        lateUpdates_.push_back(&c);
        c.OnCreate();
        if (!c.object_->activeInHierarchy_ || c.destroyPending_) return;
    }
    if (c.enabled_ && !c.enabledNotified_) {
        c.enabledNotified_ = true;
        QueueStart(c);
        c.OnEnable();
    }
}

void Scene::Deactivate(Component& c) {
    engine_->routines().StopAll(c);
    if (c.enabledNotified_) {
        c.enabledNotified_ = false;
        c.OnDisable();
    }
}

void Scene::QueueStart(Component& c) {
    if (c.started_ || c.startQueued_) return;
    c.startQueued_ = true;
    startQueue_.push_back(&c);
}

void Scene::ComponentAttached(Component& c) {
    ++structureVersion_;
    if (c.object_->activeInHierarchy_) Activate(c);
}

void Scene::ComponentEnabledChanged(Component& c) {
    if (!c.object_->activeInHierarchy_ || c.destroyPending_) return;
    if (c.enabled_) {
        Activate(c);
    } else if (c.enabledNotified_) {
        c.enabledNotified_ = false;
        c.OnDisable();
    }
}

void Scene::RunStartCalls() {
    startWork_.clear();
    startWork_.swap(startQueue_);
    for (Component* c : startWork_) {
        c->startQueued_ = false;
        if (c->started_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        c->OnStart();
    }
    startWork_.clear();
}

// Index loop up to the size at the start: components made during the phase start next frame.
// One that turned out not to override the hook (its bit cleared) leaves the list afterwards.
template <void (Component::*Hook)()>
void Scene::RunFrameHook(std::vector<Component*>& list, std::uint8_t bit) {
    bool dropped = false;
    for (std::size_t i = 0, n = list.size(); i < n; ++i) {
        Component* c = list[i];
        if (!c->started_ || !c->isActiveAndEnabled()) continue;
        (c->*Hook)();
        dropped = dropped || (c->frameHooks_ & bit) == 0;
    }
    if (dropped)
        std::erase_if(list, [bit](const Component* c) { return (c->frameHooks_ & bit) == 0; });
}

void Scene::RunFixedUpdate() {
    RunFrameHook<&Component::OnFixedUpdate>(fixedUpdates_, Component::kFixedUpdateHook);
}

void Scene::RunUpdate() {
    RunFrameHook<&Component::OnUpdate>(updates_, Component::kUpdateHook);
}

void Scene::RunLateUpdate() {
    RunFrameHook<&Component::OnLateUpdate>(lateUpdates_, Component::kLateUpdateHook);
}

void Scene::Destroy(SceneObject& object) {
    if (object.destroyPending_) return;
    MarkDestroy(object);
}

void Scene::Destroy(SceneObject& object, float seconds) {
    Handle<SceneObject> h(&object);
    engine_->timers().Add(nullptr, "Destroy", seconds, [h] {
        if (SceneObject* o = h.Get()) o->scene().Destroy(*o);
    });
}

void Scene::Destroy(Component& component) {
    if (component.destroyPending_) return;
    componentDestroyQueue_.push_back(&component);
    component.destroyPending_ = true;
    anyDestroyed_ = true;
}

void Scene::MarkPersistent(SceneObject& object) {
    object.transform().root().Object().persistent_ = true;
}

void Scene::MarkDestroy(SceneObject& o) {
    // Marked at once so the object and its subtree get no further calls this frame.
    if (o.destroyPending_) return;
    MarkSubtree(o);
    anyDestroyed_ = true;
    destroyQueue_.push_back(&o);
}

void Scene::MarkSubtree(SceneObject& o) {
    o.destroyPending_ = true;
    for (auto& c : o.components_) c->destroyPending_ = true;
    for (Transform* child : o.transform().children()) MarkSubtree(child->Object());
}

void Scene::MarkAdopted(SceneObject& o) {
    // Moved under an object that is going away: it goes with it.
    MarkSubtree(o);
    anyDestroyed_ = true;
}

void Scene::TearDown(SceneObject& o) {
    if (!o.IsAlive()) return;
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        engine_->routines().StopAll(c);
        engine_->timers().CancelAll(&c);  // drop them now, not when they fall due
        if (c.enabledNotified_) {
            c.enabledNotified_ = false;
            c.OnDisable();
        }
    }
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.created_ && c.IsAlive()) c.OnDestroy();
        c.MarkDead();
    }
    const auto& children = o.transform().children();
    for (std::size_t i = 0; i < children.size(); ++i) TearDown(children[i]->Object());
    o.activeInHierarchy_ = false;
    o.MarkDead();
}

void Scene::TearDown(Component& c) {
    if (!c.IsAlive()) return;
    engine_->routines().StopAll(c);
    engine_->timers().CancelAll(&c);
    if (c.enabledNotified_) {
        c.enabledNotified_ = false;
        c.OnDisable();
    }
    if (c.created_) c.OnDestroy();
    c.MarkDead();
}

void Scene::FlushDestroyed() {
    if (!anyDestroyed_ || flushing_) return;
    flushing_ = true;
    // Teardown hooks may destroy more; keep going until nothing marked is left alive.
    std::size_t ci = 0, oi = 0;
    bool again = true;
    while (again) {
        while (ci < componentDestroyQueue_.size() || oi < destroyQueue_.size()) {
            for (; ci < componentDestroyQueue_.size(); ++ci) TearDown(*componentDestroyQueue_[ci]);
            for (; oi < destroyQueue_.size(); ++oi) {
                SceneObject& o = *destroyQueue_[oi];
                TearDown(o);
                o.transform().DetachFromParent();
            }
        }
        TearDownMarked();
        again = ci < componentDestroyQueue_.size() || oi < destroyQueue_.size();
    }
    ++structureVersion_;
    auto dead = [](const Tracked* t) { return !t->IsAlive(); };
    std::erase_if(live_, dead);
    std::erase_if(fixedUpdates_, dead);
    std::erase_if(updates_, dead);
    std::erase_if(lateUpdates_, dead);
    std::erase_if(startQueue_, dead);
    FreeDestroyedComponents();
    std::erase_if(objects_, [&](const std::unique_ptr<SceneObject>& o) { return dead(o.get()); });
    componentDestroyQueue_.clear();
    destroyQueue_.clear();
    anyDestroyed_ = false;
    flushing_ = false;
}

void Scene::TearDownMarked() {
    // Objects marked with a destroyed parent but moved out of its subtree before the end of the
    // frame are not reached from the queue; they still go.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        SceneObject& o = *objects_[i];
        if (!o.destroyPending_ || !o.IsAlive()) continue;
        TearDown(o);
        o.transform().DetachFromParent();
    }
}

void Scene::FreeDestroyedComponents() {
    // Collect the owners first: freeing the components of one owner frees every destroyed
    // component on it, and later queue entries may name those.
    touched_.clear();
    for (Component* c : componentDestroyQueue_) {
        SceneObject* o = c->object_;
        if (!o->IsAlive() || o->componentsDirty_) continue;
        o->componentsDirty_ = true;
        touched_.push_back(o);
    }
    for (SceneObject* o : touched_) {
        std::erase_if(o->components_,
                      [](const std::unique_ptr<Component>& p) { return !p->IsAlive(); });
        o->componentsDirty_ = false;
    }
    touched_.clear();
}

void Scene::Unload() {
    // Objects made by teardown hooks belong to the old scene too; a few rounds at most.
    for (int round = 0; round < 8; ++round) {
        bool any = false;
        for (auto& o : objects_) {
            if (o->transform().parent() || o->persistent_ || o->destroyPending_) continue;
            MarkDestroy(*o);
            any = true;
        }
        if (!any) break;
        FlushDestroyed();
    }
}

void Scene::DestroyAll() {
    // Teardown hooks may create objects; give those their hooks too, a few rounds at most.
    for (int round = 0; round < 8 && !objects_.empty(); ++round) {
        for (auto& o : objects_) {
            if (!o->transform().parent()) MarkDestroy(*o);
        }
        FlushDestroyed();
    }
    if (objects_.empty()) return;
    ++structureVersion_;
    live_.clear();
    fixedUpdates_.clear();
    updates_.clear();
    lateUpdates_.clear();
    startQueue_.clear();
    objects_.clear();
}

SceneObject* Scene::FindWithTag(std::string_view tag) const {
    return FindWithTag(tag, [](const SceneObject&) { return true; });
}

std::vector<SceneObject*> Scene::FindAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (const auto& o : objects_) {
        if (Findable(*o, false) && o->CompareTag(tag)) out.push_back(o.get());
    }
    return out;
}

SceneObject* Scene::Find(std::string_view name) const {
    for (const auto& o : objects_) {
        if (Findable(*o, false) && o->name() == name) return o.get();
    }
    return nullptr;
}

void Scene::BroadcastQuit() {
    for (std::size_t i = 0; i < live_.size(); ++i) {
        Component* c = live_[i];
        if (!c->IsDestroying() && c->Object().activeInHierarchy()) c->OnQuit();
    }
}

}  // namespace platform
