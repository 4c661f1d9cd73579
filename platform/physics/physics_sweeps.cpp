// Sweeps of moving colliders along their path: the collector, its tree walks, and the tree of
// the objects plain colliders' sweeps may report with.

#include "platform/physics/physics_world_impl.h"

namespace platform {

namespace {

// Room around an object's own shape bounds within which a sweep still tests the shape: ten
// times the touching distance, far beyond the shape test's own tolerance.
constexpr btScalar kSweepReachRoom = btScalar(0.01);
// Room around a moving sweep target's broadphase bounds in the tree of sweep targets, so a target
// moving with the crowd gets a new leaf only every few steps. A target joins without room: most
// never move, and the sweeps walk past them more cheaply.
constexpr btScalar kSweepTargetRoom = btScalar(0.15);

}  // namespace

// ---- sweeps -------------------------------------------------------------------------------

bool PhysicsWorld::Impl::SweepCollector::needsCollision(btBroadphaseProxy* proxy) const {
    const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (other == self || !impl->MayTouch(self, other)) return false;
    // A collider already in touch with this one gains nothing from the sweep (the table keeps
    // the pair as it is): no shape test.
    const int idx = other->getUserIndex();
    return idx < 0 || !impl->table.Contains(PairKey(selfSlot, idx));
}

btScalar PhysicsWorld::Impl::SweepCollector::addSingleResult(btCollisionWorld::LocalConvexResult& r,
                                                             bool) {
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    const int other = impl->SlotOf(r.m_hitCollisionObject, child);
    if (impl->Reportable(selfSlot, other)) {
        impl->table.AddSwept(PairKey(selfSlot, other), impl->TriggerPair(selfSlot, other));
    }
    return m_closestHitFraction;  // keep looking along the whole sweep
}

// The bounds of the moving shape and the path, worked out as Bullet's convex sweep does, so
// the walk below meets exactly the objects that sweep would meet.
void PhysicsWorld::Impl::SweepCollector::Aim() {
    btVector3 linear, angular;
    btTransformUtil::calculateVelocity(from, to, btScalar(1), linear, angular);
    btTransform turn;
    turn.setIdentity();
    turn.setRotation(from.getRotation());
    shape->calculateTemporalAabb(turn, btVector3(0, 0, 0), angular, btScalar(1), castMin, castMax);
    const btVector3 path = to.getOrigin() - from.getOrigin();
    const btVector3 dir = path.fuzzyZero() ? btVector3(0, 0, 0) : path.normalized();
    for (int i = 0; i < 3; ++i) {
        rayInverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
        raySigns[i] = rayInverse[i] < btScalar(0);
    }
    rayLength = dir.dot(path);
}

// Walks both broadphase trees (moving and still objects) along the path.
void PhysicsWorld::Impl::SweepCollector::Run(btDbvtBroadphase& broadphase,
                                             btAlignedObjectArray<const btDbvtNode*>& stack) {
    Aim();
    for (const btDbvt& tree : broadphase.m_sets) {
        tree.rayTestInternal(tree.m_root, from.getOrigin(), to.getOrigin(), rayInverse, raySigns,
                             rayLength, castMin, castMax, stack, *this);
    }
}

// Walks the tree of sweep targets: it holds every object such a sweep may report with, with
// room, so the same ones are found as in the broadphase once their broadphase bounds are checked.
// The walk goes by the box the whole path fills, cheaper per node than the path itself and
// meeting every node the path meets; Process tests the path on each leaf.
void PhysicsWorld::Impl::SweepCollector::Run(const btDbvt& targets,
                                             btAlignedObjectArray<const btDbvtNode*>& stack) {
    Aim();
    ownTree = true;
    btVector3 lo = from.getOrigin(), hi = from.getOrigin();
    lo.setMin(to.getOrigin());
    hi.setMax(to.getOrigin());
    const btDbvtVolume path = btDbvtVolume::FromMM(lo + castMin, hi + castMax);
    targets.collideTVNoStackAlloc(targets.m_root, path, stack, *this);
}

// True when the path may bring the shape within touching distance of the object's own shape
// bounds. Broadphase bounds are looser (they reach ahead of moving triggers, and have room),
// and a shape test of the many near misses that leaves costs far more than this.
bool PhysicsWorld::Impl::SweepCollector::MayReach(const btCollisionObject& other) const {
    // Well beyond the distance at which the shape test counts a touch.
    const btVector3 room(kSweepReachRoom, kSweepReachRoom, kSweepReachRoom);
    btVector3 lo, hi;
    other.getCollisionShape()->getAabb(other.getWorldTransform(), lo, hi);
    const btVector3 bounds[2] = {lo - castMax - room, hi - castMin + room};
    btScalar enter = 1;
    if (!btRayAabb2(from.getOrigin(), rayInverse, raySigns, bounds, enter, 0, rayLength)) {
        return false;
    }
    // A round collider of its own (a stickman's capsule) is seldom met where its bounds are:
    // its distance from the box the whole path fills tells.
    const int idx = other.getUserIndex();
    if (idx < 0) return true;
    const Proxy& p = impl->proxies[static_cast<std::size_t>(idx)];
    if (p.shapeKind == ColliderShape::Box) return true;
    btVector3 pathMin = from.getOrigin() + castMin;
    btVector3 pathMax = from.getOrigin() + castMax;
    pathMin.setMin(to.getOrigin() + castMin);
    pathMax.setMax(to.getOrigin() + castMax);
    physics_detail::PlacedShape path;
    path.kind = ColliderShape::Box;
    path.pos = ToGlm((pathMin + pathMax) * btScalar(0.5));
    path.half = ToGlm((pathMax - pathMin) * btScalar(0.5));
    return physics_detail::ShapesOverlap(impl->ShapeOf(p, p.pos, p.rot), path, kSweepReachRoom,
                                         true);
}

// A broadphase object on the path: the rules, the bounds, then the shape test.
void PhysicsWorld::Impl::SweepCollector::Process(const btDbvtNode* leaf) {
    btCollisionObject* other;
    if (ownTree) {
        other = static_cast<btCollisionObject*>(leaf->data);
        // The test the broadphase walk makes, on the object's bounds there.
        const auto* proxy = static_cast<const btDbvtProxy*>(other->getBroadphaseHandle());
        const btVector3 bounds[2] = {proxy->leaf->volume.Mins() - castMax,
                                     proxy->leaf->volume.Maxs() - castMin};
        btScalar enter = 1;
        if (!btRayAabb2(from.getOrigin(), rayInverse, raySigns, bounds, enter, 0, rayLength))
            return;
    } else {
        const auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
        other = static_cast<btCollisionObject*>(proxy->m_clientObject);
    }
    if (!needsCollision(other->getBroadphaseHandle()) || !MayReach(*other)) return;
    ++impl->stats.sweepShapeTests;
    btCollisionWorld::objectQuerySingle(shape, from, to, other, other->getCollisionShape(),
                                        other->getWorldTransform(), *this, btScalar(0));
}

// True for an object a plain collider (neither a trigger nor on a body) on the layer the tree
// serves may report with: a trigger or a collider of a kinematic body on a layer that one
// touches, or a dynamic body. Parked objects are none of these.
bool PhysicsWorld::Impl::SweepTargetOf(const btCollisionObject& o) const {
    const int idx = o.getUserIndex();
    if (idx >= 0) {
        const Proxy& p = proxies[static_cast<std::size_t>(idx)];
        return p.active && (p.trigger || p.bodySlot >= 0) && sweepLayer >= 0 &&
               (world.layerMasks_[static_cast<std::size_t>(p.layer)] & (1u << sweepLayer)) != 0;
    }
    return idx != -1;
}

// Brings the tree of sweep targets up to date with the world: objects join and leave it, and a
// target whose broadphase bounds left the room of its leaf gets a new leaf. Cheap when little
// changed; only steps with many plain sweeps use it.
void PhysicsWorld::Impl::SyncSweepTargets() {
    const btCollisionObjectArray& objects = bt.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        btCollisionObject* o = objects[i];
        const auto index = reinterpret_cast<std::intptr_t>(o->getUserPointer()) - 1;
        SweepTarget* entry =
            index >= 0 && index < static_cast<std::intptr_t>(sweepTargetList.size())
                ? &sweepTargetList[static_cast<std::size_t>(index)]
                : nullptr;
        if (entry && entry->object != o) entry = nullptr;  // a stale mark of an earlier life
        const auto* handle = static_cast<const btDbvtProxy*>(o->getBroadphaseHandle());
        if (!handle || !SweepTargetOf(*o)) {
            if (entry) {
                sweepTargets.remove(entry->leaf);
                *entry = SweepTarget{};
                freeSweepTargets.push_back(static_cast<int>(index));
            }
            o->setUserPointer(nullptr);
            continue;
        }
        btDbvtVolume volume = handle->leaf->volume;
        if (!entry) {
            const int slot = physics_detail::TakeSlot(sweepTargetList, freeSweepTargets);
            entry = &sweepTargetList[static_cast<std::size_t>(slot)];
            entry->object = o;
            entry->leaf = sweepTargets.insert(volume, o);
            o->setUserPointer(reinterpret_cast<void*>(static_cast<std::intptr_t>(slot) + 1));
        } else {
            sweepTargets.update(entry->leaf, volume, kSweepTargetRoom);
        }
        entry->seen = step;
    }
    // Objects that left the world since (or were destroyed): their leaves go.
    for (std::size_t i = 0; i < sweepTargetList.size(); ++i) {
        SweepTarget& entry = sweepTargetList[i];
        if (!entry.object || entry.seen == step) continue;
        sweepTargets.remove(entry.leaf);
        entry = SweepTarget{};
        freeSweepTargets.push_back(static_cast<int>(i));
    }
}

void PhysicsWorld::Impl::Sweep(int slot, bool targetsOnly) {
    Proxy& p = proxies[static_cast<std::size_t>(slot)];
    ++stats.sweeps;
    SweepCollector cb;
    cb.impl = this;
    cb.self = p.bt.get();
    cb.selfSlot = slot;
    cb.shape = static_cast<const btConvexShape*>(p.shape);
    cb.from = ToBt(p.pushedPos, p.pushedRot);
    cb.to = ToBt(p.pos, p.rot);
    if (targetsOnly && !p.trigger && p.bodySlot < 0 && p.layer == sweepLayer) {
        cb.Run(sweepTargets, sweepStack);
    } else {
        cb.Run(broadphase, sweepStack);
    }
    p.pushedPos = p.pos;
    p.pushedRot = p.rot;
}

}  // namespace platform
