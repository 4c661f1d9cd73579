// The physics world's public face: its Bullet world made and taken down, layers, counts, and
// the step that runs the parts in order.

#include "platform/physics/physics_world_impl.h"

namespace platform {

// ---- the world's Bullet objects -----------------------------------------------------------

PhysicsWorld::Impl::Impl(PhysicsWorld& owner, Engine& e) : world(owner), engine(e) {
    filter.impl = this;
    broadphase.impl = this;
    tracker.impl = this;
    dispatcher.impl = this;
    bt.impl = this;
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&tracker);
    bt.setForceUpdateAllAabbs(false);
    bt.setGravity(btVector3(0, 0, 0));  // each body gets its own gravity
    // Room for a level's worth of colliders, bodies and pairs, so steady steps never allocate.
    proxies.reserve(256);
    hot.reserve(256);
    bodies.reserve(64);
    records.reserve(1024);
    events.reserve(1024);
    for (auto* list : {&freeProxies, &released, &dirtyList, &awakeList, &sweepList, &pushList,
                       &freeBodies, &bodyTested}) {
        list->reserve(256);
    }
    kinematicWakes.reserve(256);
    dispatcher.keys.reserve(1024);
    dispatcher.reordered.reserve(1024);
    freeRecords.reserve(1024);
    liveRecords.reserve(1024);
    solidRecords.reserve(1024);
    found.reserve(16);
    partsA.reserve(16);
    partsB.reserve(16);
}

PhysicsWorld::Impl::~Impl() {
    // No more pair bookkeeping while Bullet's objects go.
    broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(nullptr);
    for (auto& b : bodies) {
        if (b.inWorld) bt.removeRigidBody(b.bt.get());
    }
    for (auto& p : proxies) {
        if (p.btInWorld) bt.removeCollisionObject(p.bt.get());
    }
}

// ---- PhysicsWorld -------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine) {
    layerMasks_.fill(0xffffffffu);
    UseBlockAllocatorForBullet();  // before the world's own Bullet objects are made
    impl_ = std::make_unique<Impl>(*this, engine);
}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Find() {
    return Engine::HasCurrent() ? Engine::Current().GetSystem<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return;
    auto set = [this, collide](int x, int y) {
        auto& m = layerMasks_[static_cast<std::size_t>(x)];
        m = collide ? (m | (1u << y)) : (m & ~(1u << y));
    };
    set(a, b);
    set(b, a);
    // Pairs the broadphase already holds were filtered with the old matrix: start afresh.
    impl_->rebuildAll = true;
    impl_->topologyDirty = true;
}

bool PhysicsWorld::GetLayerCollision(int a, int b) const {
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return false;
    return (layerMasks_[static_cast<std::size_t>(a)] & (1u << b)) != 0;
}

std::uint32_t PhysicsWorld::LayerMask(int layer) const {
    if (layer < 0 || layer >= kLayerCount) return 0;
    return layerMasks_[static_cast<std::size_t>(layer)];
}

int PhysicsWorld::colliderCount() const {
    return impl_->colliderCount;
}

int PhysicsWorld::shapeCount() const {
    return static_cast<int>(impl_->shapeCache.size() - impl_->freeShapeEntries.size());
}

const PhysicsWorld::StepStats& PhysicsWorld::lastStepStats() const {
    return impl_->stats;
}

int PhysicsWorld::pairCount() const {
    return impl_->table.size();
}

void PhysicsWorld::OnPhysicsStep(float fixedDelta) {
    Impl& w = *impl_;
    ++w.step;
    w.stats = StepStats{};
    w.table.BeginStep();
    w.kinematicWakes.clear();
    w.Scan();
    w.Sync();
    w.BeginJoinedStep();
    w.Push();
    // Without a dynamic body nothing moves by itself: finding contacts is all there is to do.
    if (w.dynamicCount > 0) {
        w.bt.stepSimulation(fixedDelta, 0, fixedDelta);
    } else {
        w.bt.performDiscreteCollisionDetection();
    }
    w.EndJoinedStep();
    w.Pull();
    w.Collect();
    w.Deliver();
    w.ReleaseFinished();
}

void PhysicsWorld::OnEndOfFrame() {
    impl_->TakeIn();
}

void PhysicsWorld::OnSceneLoaded() {
    impl_->TakeIn();
}

int PhysicsWorld::takenInAhead() const {
    return impl_->takenIn;
}

void PhysicsWorld::AddCollider(Collider& collider) {
    if (collider.slot_ >= 0) return;
    collider.slot_ = impl_->AddProxy(collider);
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    if (collider.slot_ < 0) return;
    impl_->RemoveProxy(collider.slot_);
    collider.slot_ = -1;
}

void PhysicsWorld::ColliderChanged(Collider& collider) {
    if (collider.slot_ >= 0) impl_->MarkDirty(collider.slot_);
}

void PhysicsWorld::AddBody(Rigidbody& body) {
    if (body.slot_ >= 0) return;
    body.slot_ = impl_->AddBodySlot(body);
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
    if (body.slot_ < 0) return;
    impl_->RemoveBodySlot(body.slot_);
    body.slot_ = -1;
}

void PhysicsWorld::BodyChanged(Rigidbody& body) {
    if (body.slot_ < 0) return;
    impl_->bodies[static_cast<std::size_t>(body.slot_)].propsDirty = true;
    impl_->topologyDirty = true;
}

}  // namespace platform
