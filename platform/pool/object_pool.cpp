#include "platform/pool/object_pool.h"

namespace platform {

// Marks a copy made by the pool: which template it belongs to, whether it is handed out,
// and the root placement the template gave it, restored on every reuse.
class PoolMember : public Component {
public:
    int bucket = -1;
    unsigned generation = 0;
    bool spawned = false;
    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};
};

namespace {

void Notify(SceneObject& object, void (Component::*hook)()) {
    // Index loops: a hook may add components or children while we walk.
    const auto& components = object.components();
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component& c = *components[i];
        if (!c.IsDestroying()) (c.*hook)();
    }
    const auto& children = object.transform().children();
    for (std::size_t i = 0; i < children.size(); ++i) Notify(children[i]->Object(), hook);
}

}  // namespace

ObjectPool::ObjectPool(Engine& engine) : engine_(&engine) {
    buckets_.reserve(16);
}

void ObjectPool::OnSceneUnloaded() {
    // The scene's copies and the pool root went with the scene.
    buckets_.clear();
    ++generation_;
    root_.Reset();
}

Transform& ObjectPool::Root() {
    if (SceneObject* r = root_.Get(); r && !r->IsDestroying()) return r->transform();
    SceneObject& r = engine_->scene().CreateObject("[ObjectPool]");
    r.SetActive(false);
    root_ = Handle<SceneObject>(&r);
    return r.transform();
}

int ObjectPool::BucketIndex(const Template& tmpl) {
    for (std::size_t i = 0; i < buckets_.size(); ++i) {
        if (buckets_[i].tmpl == &tmpl) return static_cast<int>(i);
    }
    Bucket& b = buckets_.emplace_back();
    b.tmpl = &tmpl;
    b.free.reserve(32);
    return static_cast<int>(buckets_.size() - 1);
}

SceneObject* ObjectPool::TakeFree(Bucket& bucket) {
    while (!bucket.free.empty()) {
        SceneObject* o = bucket.free.back().Get();
        bucket.free.pop_back();
        // Copies destroyed while parked simply count as gone.
        if (o && !o->IsDestroying()) return o;
    }
    return nullptr;
}

SceneObject& ObjectPool::Build(const Template& tmpl, int bucket) {
    // Built inactive under the pool root, so the marker is in place and the placement final
    // before the copy's components get OnCreate at activation.
    SceneObject& o = engine_->scene().Instantiate(tmpl, &Root());
    o.SetActive(false);
    auto& m = o.AddComponent<PoolMember>();
    m.bucket = bucket;
    m.generation = generation_;
    m.localPosition = o.transform().localPosition();
    m.localRotation = o.transform().localRotation();
    m.localScale = o.transform().localScale();
    return o;
}

PoolMember* ObjectPool::MemberOf(const SceneObject& object) const {
    PoolMember* m = object.GetComponent<PoolMember>();
    // A copy that outlived a scene load (a persistent one) belongs to a pool long gone.
    return (m && m->generation == generation_) ? m : nullptr;
}

SceneObject& ObjectPool::Take(const Template& tmpl, Transform* parent) {
    const int index = BucketIndex(tmpl);
    SceneObject* o = TakeFree(buckets_[static_cast<std::size_t>(index)]);
    if (!o) o = &Build(tmpl, index);
    const PoolMember& m = *o->GetComponent<PoolMember>();
    o->transform().SetParent(parent, false);
    o->transform().SetLocalPosition(m.localPosition);
    o->transform().SetLocalRotation(m.localRotation);
    o->transform().SetLocalScale(m.localScale);
    return *o;
}

void ObjectPool::Activate(SceneObject& object) {
    PoolMember& m = *object.GetComponent<PoolMember>();
    m.spawned = true;
    object.SetActive(true);
    // OnCreate or OnEnable may already have sent it back or destroyed it.
    if (m.spawned && !object.IsDestroying()) Notify(object, &Component::OnSpawned);
}

SceneObject& ObjectPool::Spawn(const Template& tmpl, Transform* parent) {
    SceneObject& o = Take(tmpl, parent);
    Activate(o);
    return o;
}

SceneObject& ObjectPool::Spawn(const Template& tmpl, const glm::vec3& position,
                               const glm::quat& rotation, Transform* parent) {
    SceneObject& o = Take(tmpl, parent);
    o.transform().SetPosition(position);
    o.transform().SetRotation(rotation);
    Activate(o);
    return o;
}

void ObjectPool::Despawn(SceneObject& object) {
    if (object.IsDestroying()) return;
    PoolMember* m = MemberOf(object);
    if (!m) {
        engine_->log().Warning("ObjectPool: '{}' was not spawned by the pool; destroying it",
                               object.name());
        engine_->scene().Destroy(object);
        return;
    }
    if (!m->spawned) return;  // already back in the pool
    m->spawned = false;       // first, so a hook that despawns again is ignored
    Notify(object, &Component::OnDespawned);
    if (object.IsDestroying() || m->spawned) return;  // a hook destroyed or re-spawned it
    object.SetActive(false);
    object.transform().SetParent(&Root(), false);
    buckets_[static_cast<std::size_t>(m->bucket)].free.emplace_back(&object);
}

bool ObjectPool::IsSpawned(const SceneObject& object) const {
    const PoolMember* m = MemberOf(object);
    return m && m->spawned && !object.IsDestroying();
}

void ObjectPool::Prewarm(const Template& tmpl, int count) {
    const int index = BucketIndex(tmpl);
    for (int i = 0; i < count; ++i) {
        // OnCreate of a prewarmed copy waits for its first spawn.
        SceneObject& o = Build(tmpl, index);
        buckets_[static_cast<std::size_t>(index)].free.emplace_back(&o);
    }
}

int ObjectPool::AvailableCount(const Template& tmpl) const {
    for (const Bucket& b : buckets_) {
        if (b.tmpl != &tmpl) continue;
        int n = 0;
        for (const auto& h : b.free) n += (h && !h->IsDestroying()) ? 1 : 0;
        return n;
    }
    return 0;
}

}  // namespace platform
