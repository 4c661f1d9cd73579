// Which objects may touch, the broadphase's pairs as they come and go, Bullet's narrowphase
// over solid pairs and the settling of what they touch, and the overlap tests of trigger pairs.

#include "platform/physics/physics_world_impl.h"

namespace platform {

namespace {

// Contact points farther apart than this (Bullet keeps near misses) do not count as touching;
// trigger overlap tests use the same allowance.
constexpr btScalar kTouchSlop = btScalar(1e-3);

// Key of a broadphase pair, from the two broadphase proxies' unique ids.
std::uint64_t BroadphaseKey(const btBroadphaseProxy* a, const btBroadphaseProxy* b) {
    return PairKey(a->m_uniqueId, b->m_uniqueId);
}

}  // namespace

// ---- broadphase callbacks -----------------------------------------------------------------

void PhysicsWorld::Impl::Broadphase::rayTest(const btVector3& from, const btVector3& to,
                                             btBroadphaseRayCallback& callback,
                                             const btVector3& aabbMin, const btVector3& aabbMax) {
    TightRay tight;
    tight.impl = impl;
    tight.inner = &callback;
    tight.from = from;
    tight.aabbMin = aabbMin;
    tight.aabbMax = aabbMax;
    tight.m_rayDirectionInverse = callback.m_rayDirectionInverse;
    for (int i = 0; i < 3; ++i) tight.m_signs[i] = callback.m_signs[i];
    tight.m_lambda_max = callback.m_lambda_max;
    btDbvtBroadphase::rayTest(from, to, tight, aabbMin, aabbMax);
}

bool PhysicsWorld::Impl::TightRay::process(const btBroadphaseProxy* proxy) {
    const int idx = static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex();
    if (idx >= 0 && impl->hot[static_cast<std::size_t>(idx)].trigger) {
        const HotProxy& h = impl->hot[static_cast<std::size_t>(idx)];
        const btVector3 bounds[2] = {btVector3(h.lo[0], h.lo[1], h.lo[2]) - aabbMax,
                                     btVector3(h.hi[0], h.hi[1], h.hi[2]) - aabbMin};
        btScalar param = 1;
        if (!btRayAabb2(from, m_rayDirectionInverse, m_signs, bounds, param, 0,
                        inner->m_lambda_max)) {
            return true;
        }
    }
    return inner->process(proxy);
}

bool PhysicsWorld::Impl::PairFilter::needBroadphaseCollision(btBroadphaseProxy* a,
                                                             btBroadphaseProxy* b) const {
    return impl->MayTouch(static_cast<const btCollisionObject*>(a->m_clientObject),
                          static_cast<const btCollisionObject*>(b->m_clientObject));
}

btBroadphasePair* PhysicsWorld::Impl::PairTracker::addOverlappingPair(btBroadphaseProxy* a,
                                                                      btBroadphaseProxy* b) {
    impl->PairAdded(a, b);
    return nullptr;
}

void* PhysicsWorld::Impl::PairTracker::removeOverlappingPair(btBroadphaseProxy* a,
                                                             btBroadphaseProxy* b, btDispatcher*) {
    impl->PairRemoved(a, b);
    return nullptr;
}

// ---- lookup and rules -------------------------------------------------------------------

int PhysicsWorld::Impl::SlotOf(const btCollisionObject* o, int childIndex) const {
    const int idx = o->getUserIndex();
    if (idx >= 0) return idx;
    const int bodySlot = BodySlotOfUserIndex(idx);
    if (bodySlot < 0 || bodySlot >= static_cast<int>(bodies.size())) return -1;
    const auto& children = bodies[static_cast<std::size_t>(bodySlot)].children;
    if (childIndex < 0 || childIndex >= static_cast<int>(children.size())) return -1;
    return children[static_cast<std::size_t>(childIndex)];
}

bool PhysicsWorld::Impl::Reportable(int a, int b) const {
    if (a < 0 || b < 0 || a == b) return false;
    const Proxy& pa = proxies[static_cast<std::size_t>(a)];
    const Proxy& pb = proxies[static_cast<std::size_t>(b)];
    if (!pa.active || !pb.active || pa.objectId == pb.objectId) return false;
    if (pa.bodySlot >= 0 && pa.bodySlot == pb.bodySlot) return false;
    if ((world.layerMasks_[static_cast<std::size_t>(pa.layer)] & (1u << pb.layer)) == 0) {
        return false;
    }
    return pa.trigger || pb.trigger || pa.bodySlot >= 0 || pb.bodySlot >= 0;
}

// True when either collider of the pair is a trigger: its reports are trigger reports.
bool PhysicsWorld::Impl::TriggerPair(int a, int b) const {
    return proxies[static_cast<std::size_t>(a)].trigger ||
           proxies[static_cast<std::size_t>(b)].trigger;
}

bool PhysicsWorld::Impl::BodyMayTouch(const BodySlot& body, const btCollisionObject* other) const {
    const int otherIdx = other->getUserIndex();
    for (int child : body.children) {
        if (otherIdx >= 0) {
            if (Reportable(child, otherIdx)) return true;
            continue;
        }
        const int otherBody = BodySlotOfUserIndex(otherIdx);
        if (otherBody < 0 || otherBody >= static_cast<int>(bodies.size())) return false;
        for (int oc : bodies[static_cast<std::size_t>(otherBody)].children) {
            if (Reportable(child, oc)) return true;
        }
    }
    return false;
}

bool PhysicsWorld::Impl::MayTouch(const btCollisionObject* a, const btCollisionObject* b) const {
    const int ia = a->getUserIndex();
    const int ib = b->getUserIndex();
    if (ia >= 0 && ib >= 0) return Reportable(ia, ib);
    const int bodySlot = BodySlotOfUserIndex(ia < 0 ? ia : ib);
    if (bodySlot < 0 || bodySlot >= static_cast<int>(bodies.size())) return false;
    return BodyMayTouch(bodies[static_cast<std::size_t>(bodySlot)], ia < 0 ? b : a);
}

// ---- broadphase pairs ----------------------------------------------------------------------

void PhysicsWorld::Impl::PairAdded(const btBroadphaseProxy* a, const btBroadphaseProxy* b) {
    const int idx = physics_detail::TakeSlot(records, freeRecords);
    BroadphaseRecord& r = records[static_cast<std::size_t>(idx)];
    r.key = BroadphaseKey(a, b);
    r.a = static_cast<const btCollisionObject*>(a->m_clientObject);
    r.b = static_cast<const btCollisionObject*>(b->m_clientObject);
    r.ia = r.a->getUserIndex();
    r.ib = r.b->getUserIndex();
    r.trigger = r.a->getUserIndex2() == kTriggerMark || r.b->getUserIndex2() == kTriggerMark;
    r.fresh = true;
    r.touching.Clear();
    recordOf.insert(HashKey64{r.key}, idx);
    r.livePos = -1;
    r.solidPos = -1;
    if (r.trigger) {
        r.livePos = static_cast<int>(liveRecords.size());
        liveRecords.push_back({r.ia, r.ib, idx, false});
    } else {
        r.solidPos = static_cast<int>(solidRecords.size());
        solidRecords.push_back(idx);
    }
}

// The pair's touching collider pairs end (an exit at the next bookkeeping).
void PhysicsWorld::Impl::PairRemoved(const btBroadphaseProxy* a, const btBroadphaseProxy* b) {
    const HashKey64 key{BroadphaseKey(a, b)};
    const int* found = recordOf.find(key);
    if (!found) return;
    const int idx = *found;
    BroadphaseRecord& r = records[static_cast<std::size_t>(idx)];
    for (std::uint64_t k : r.touching) table.Lose(k);
    r.touching.Clear();
    if (r.trigger) {
        const LivePair last = liveRecords.back();
        liveRecords[static_cast<std::size_t>(r.livePos)] = last;
        records[static_cast<std::size_t>(last.record)].livePos = r.livePos;
        liveRecords.pop_back();
    } else {
        const int last = solidRecords.back();
        solidRecords[static_cast<std::size_t>(r.solidPos)] = last;
        records[static_cast<std::size_t>(last)].solidPos = r.solidPos;
        solidRecords.pop_back();
    }
    recordOf.remove(key);
    freeRecords.push_back(idx);
}

// Bullet's narrowphase runs over solid pairs only, and only those with a side awake; pairs with
// a trigger get our own overlap test (TestTrigger) and are not visited here at all. Manifolds are
// read right after each test, while the pair is at hand.
void PhysicsWorld::Impl::DispatchSolid(btOverlappingPairCache& cache,
                                       const btDispatcherInfo& info) {
    for (std::size_t i = 0; i < solidRecords.size(); ++i) {
        const int idx = solidRecords[i];
        const BroadphaseRecord& r = records[static_cast<std::size_t>(idx)];
        if (!dispatcher.needsCollision(r.a, r.b)) continue;  // neither side is awake
        btBroadphasePair* pair =
            cache.findPair(const_cast<btBroadphaseProxy*>(r.a->getBroadphaseHandle()),
                           const_cast<btBroadphaseProxy*>(r.b->getBroadphaseHandle()));
        if (!pair) continue;
        btCollisionDispatcher::defaultNearCallback(*pair, dispatcher, info);
        SolidTested(*pair, idx);
    }
}

// A solid collider of a kinematic body keeps the dynamic bodies it touches awake, moving or
// not, as Bullet does for kinematic objects that never sleep: a still kinematic collider sleeps
// here only to save work, which must not let the bodies resting on it fall asleep. The bodies
// wake once every pair is tested (WakeByKinematic): woken at once, a body would have its later
// pairs tested and earlier ones not, as the broadphase happened to order them.
void PhysicsWorld::Impl::KeepAwakeByKinematic(const btCollisionObject& kinematic,
                                              btCollisionObject& other) {
    if (!kinematic.isKinematicObject() || !kinematic.hasContactResponse()) return;
    if (other.isStaticOrKinematicObject()) return;
    kinematicWakes.push_back(&other);
}

void PhysicsWorld::Impl::WakeByKinematic() {
    for (btCollisionObject* o : kinematicWakes) o->activate();
    kinematicWakes.clear();
}

void PhysicsWorld::Impl::SolidTested(btBroadphasePair& pair, int recordIndex) {
    if (!pair.m_algorithm) return;
    BroadphaseRecord& r = records[static_cast<std::size_t>(recordIndex)];
    manifolds.resize(0);
    pair.m_algorithm->getAllContactManifolds(manifolds);
    bool touches = false;
    for (int i = 0; i < manifolds.size() && !touches; ++i) {
        touches = manifolds[i]->getNumContacts() > 0;
    }
    if (touches) {
        auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        KeepAwakeByKinematic(*a, *b);
        KeepAwakeByKinematic(*b, *a);
    }
    if (r.a->getUserIndex() < 0 || r.b->getUserIndex() < 0) {
        // Not every compound algorithm lists its manifolds: read them after the step.
        r.testedStep = step;
        r.pending.clear();
        bodyTested.push_back(recordIndex);
        return;
    }
    found.clear();
    for (int i = 0; i < manifolds.size(); ++i) AddTouching(*manifolds[i], found);
    Settle(r);
}

// Appends the reportable collider pairs a manifold holds within touching distance.
template <class Keys>
void PhysicsWorld::Impl::AddTouching(const btPersistentManifold& m, Keys& out) const {
    for (int j = 0; j < m.getNumContacts(); ++j) {
        const btManifoldPoint& pt = m.getContactPoint(j);
        if (pt.getDistance() > kTouchSlop) continue;
        const int a = SlotOf(m.getBody0(), pt.m_index0);
        const int b = SlotOf(m.getBody1(), pt.m_index1);
        if (!Reportable(a, b)) continue;
        const std::uint64_t key = PairKey(a, b);
        if (std::find(out.begin(), out.end(), key) == out.end()) out.push_back(key);
    }
}

// Solid pairs with a dynamic body tested this step: their manifolds, from the dispatcher.
void PhysicsWorld::Impl::SettleBodyPairs() {
    if (bodyTested.empty()) return;
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        if (m->getBody0()->getUserIndex() >= 0 && m->getBody1()->getUserIndex() >= 0) continue;
        const btBroadphaseProxy* h0 = m->getBody0()->getBroadphaseHandle();
        const btBroadphaseProxy* h1 = m->getBody1()->getBroadphaseHandle();
        if (!h0 || !h1) continue;
        const int* idx = recordOf.find(HashKey64{BroadphaseKey(h0, h1)});
        if (!idx) continue;
        BroadphaseRecord& r = records[static_cast<std::size_t>(*idx)];
        if (r.testedStep == step) AddTouching(*m, r.pending);
    }
    for (int idx : bodyTested) {
        BroadphaseRecord& r = records[static_cast<std::size_t>(idx)];
        found.assign(r.pending.begin(), r.pending.end());
        Settle(r);
    }
    bodyTested.clear();
}

// Hands the difference between what the record touched and what it touches now (`found`) to
// the contact table.
void PhysicsWorld::Impl::Settle(BroadphaseRecord& r) {
    r.fresh = false;
    for (std::uint64_t key : found) {
        if (r.touching.Contains(key)) continue;
        int a, b;
        SplitPairKey(key, a, b);
        table.Gain(key, TriggerPair(a, b));
    }
    for (std::uint64_t key : r.touching) {
        if (std::find(found.begin(), found.end(), key) == found.end()) table.Lose(key);
    }
    r.touching.Assign(found);
    if (r.livePos >= 0) {
        liveRecords[static_cast<std::size_t>(r.livePos)].quiet =
            found.empty() && r.ia >= 0 && r.ib >= 0 &&
            hot[static_cast<std::size_t>(r.ia)].trigger &&
            hot[static_cast<std::size_t>(r.ib)].trigger;
    }
}

bool PhysicsWorld::Impl::Moved(int idx) const {
    if (idx >= 0) return hot[static_cast<std::size_t>(idx)].movedStep == step;
    const int bodySlot = BodySlotOfUserIndex(idx);
    if (bodySlot < 0 || bodySlot >= static_cast<int>(bodies.size())) return false;
    return bodies[static_cast<std::size_t>(bodySlot)].movedStep == step;
}

PlacedShape PhysicsWorld::Impl::ShapeOf(const Proxy& p, const glm::vec3& pos,
                                        const glm::quat& rot) const {
    PlacedShape s;
    s.kind = p.shapeKind;
    s.pos = pos;
    s.rot = rot;
    s.half = glm::max(p.dims, glm::vec3(1e-4f));  // as the Bullet shape was built
    s.axis = p.axis;
    if (s.kind == ColliderShape::Box) s.margin = static_cast<float>(p.shape->getMargin());
    return s;
}

// The colliders a Bullet object carries, placed as at the start of this step.
void PhysicsWorld::Impl::PartsOf(const btCollisionObject* o, std::vector<Part>& out) const {
    out.clear();
    const int idx = o->getUserIndex();
    if (idx >= 0) {
        const Proxy& p = proxies[static_cast<std::size_t>(idx)];
        out.push_back({idx, ShapeOf(p, p.pos, p.rot)});
        return;
    }
    const int bodySlot = BodySlotOfUserIndex(idx);
    if (bodySlot < 0 || bodySlot >= static_cast<int>(bodies.size())) return;
    const BodySlot& b = bodies[static_cast<std::size_t>(bodySlot)];
    if (!b.compound) return;
    for (std::size_t i = 0; i < b.children.size(); ++i) {
        const btTransform t = b.stepStart * b.compound->getChildTransform(static_cast<int>(i));
        const Proxy& p = proxies[static_cast<std::size_t>(b.children[i])];
        out.push_back({b.children[i], ShapeOf(p, PositionOf(t), RotationOf(t))});
    }
}

// True when the two colliders' own bounds meet: a trigger's tight bounds of its last fit, a
// solid collider's bounds in the broadphase (both with room beyond the touching distance).
bool PhysicsWorld::Impl::BoundsMeet(const Proxy& a, const Proxy& b) const {
    const btBroadphaseProxy* ha = a.trigger || a.fatValid ? nullptr : a.bt->getBroadphaseHandle();
    const btBroadphaseProxy* hb = b.trigger || b.fatValid ? nullptr : b.bt->getBroadphaseHandle();
    const btVector3& minA = ha ? ha->m_aabbMin : a.lastMin;
    const btVector3& maxA = ha ? ha->m_aabbMax : a.lastMax;
    const btVector3& minB = hb ? hb->m_aabbMin : b.lastMin;
    const btVector3& maxB = hb ? hb->m_aabbMax : b.lastMax;
    return TestAabbAgainstAabb2(minA, maxA, minB, maxB);
}

void PhysicsWorld::Impl::TestTrigger(BroadphaseRecord& r) {
    ++stats.overlapTests;
    const int ia = r.ia;
    const int ib = r.ib;
    if (ia >= 0 && ib >= 0) {  // two colliders of their own: the common case, no part lists
        found.clear();
        const Proxy& pa = proxies[static_cast<std::size_t>(ia)];
        const Proxy& pb = proxies[static_cast<std::size_t>(ib)];
        if (Reportable(ia, ib) && BoundsMeet(pa, pb)) {
            const std::uint64_t key = PairKey(ia, ib);
            if (physics_detail::ShapesOverlap(ShapeOf(pa, pa.pos, pa.rot),
                                              ShapeOf(pb, pb.pos, pb.rot), kTouchSlop,
                                              r.touching.Contains(key))) {
                found.push_back(key);
            }
        }
        Settle(r);
        return;
    }
    PartsOf(r.a, partsA);
    PartsOf(r.b, partsB);
    found.clear();
    for (const Part& pa : partsA) {
        for (const Part& pb : partsB) {
            if (!Reportable(pa.slot, pb.slot)) continue;
            const std::uint64_t key = PairKey(pa.slot, pb.slot);
            const bool was = r.touching.Contains(key);
            if (!physics_detail::ShapesOverlap(pa.shape, pb.shape, kTouchSlop, was)) continue;
            found.push_back(key);
        }
    }
    Settle(r);
}

}  // namespace platform
