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
    sweepTargetList.reserve(1024);
    freeSweepTargets.reserve(1024);
    found.reserve(16);
    partsA.reserve(16);
    partsB.reserve(16);
    // The cache may hold past its limit until a step's end drops what no collider uses.
    shapeCache.reserve(2 * kShapeCacheLimit);
    freeShapeEntries.reserve(2 * kShapeCacheLimit);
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
    impl_->ReserveForScene();
}

// Room sized from the loaded scene's colliders, registered or not yet (the run-out and the
// objects still switched off join in the level's first frames): every one may join, move and
// wake in one step, and a packed level touches a few pairs per collider, so the level's steps
// find their lists big enough.
void PhysicsWorld::Impl::ReserveForScene() {
    const std::size_t inScene = engine.scene().FindObjectsOfType<Collider>(true).size();
    const std::size_t known = std::max(inScene, proxies.size());
    const std::size_t colliders = known + known / 4;
    const std::size_t pairs = 4 * colliders;
    for (auto* list :
         {&freeProxies, &released, &dirtyList, &awakeList, &sweepList, &pushList, &plainRefits}) {
        list->reserve(colliders);
    }
    kinematicWakes.reserve(colliders);
    proxies.reserve(colliders);
    hot.reserve(colliders);
    // The sweep targets (every Bullet object) are listed on the first step with many sweeps.
    sweepTargetList.reserve(std::max<std::size_t>(1024, colliders));
    freeSweepTargets.reserve(std::max<std::size_t>(1024, colliders));
    for (auto* list : {&freeRecords, &solidRecords, &bodyTested}) list->reserve(pairs);
    records.reserve(pairs);
    liveRecords.reserve(pairs);
    events.reserve(pairs);
    dispatcher.keys.reserve(pairs);
    dispatcher.reordered.reserve(pairs);
    table.Reserve(pairs);
    // Bullet's pair cache doubles its pair array and hash tables as the scene's pairs join;
    // blocks of every size it will pass through are taken now, also in a process's first level.
    // Bullet asks for a pointer and the alignment's slack on top of each array.
    constexpr std::size_t kBulletSlack = sizeof(void*) + 15;
    BlockAllocator& blocks = BlockAllocator::Instance();
    for (std::size_t room = 2; room < 2 * pairs; room *= 2) {
        blocks.Warm(room * sizeof(btBroadphasePair) + kBulletSlack, 1);
        blocks.Warm(room * sizeof(int) + kBulletSlack, 2);
    }
    // Tree nodes (a leaf and a branch each) for the broadphase's two trees and the tree of
    // sweep targets, and shapes for colliders whose size changes in play, up to the cache's limit.
    blocks.Warm(sizeof(btDbvtNode) + kBulletSlack, 6 * colliders);
    for (std::size_t bytes : {sizeof(btBoxShape), sizeof(btSphereShape), sizeof(btCapsuleShape)}) {
        blocks.Warm(bytes + kBulletSlack, kShapeCacheLimit);
    }
    // The scene's pieces that can fall (every body may turn dynamic), a few contact points each.
    const int bodiesInScene =
        static_cast<int>(engine.scene().FindObjectsOfType<Rigidbody>(true).size());
    solver.Reserve(bodiesInScene, 16 * bodiesInScene);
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
