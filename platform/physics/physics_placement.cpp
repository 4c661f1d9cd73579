// Placements and broadphase bounds of colliders handed to Bullet each step, and colliders that
// did not move put to sleep.

#include "platform/physics/physics_world_impl.h"

namespace platform {

namespace {

// Steps of its last motion a moving trigger's broadphase bounds reach ahead.
constexpr float kBoundsLookAhead = 16.0f;
// The same for a plain collider (a projectile): many fly close together, and the longer their
// bounds the more of each other they overlap, which costs the broadphase's passes over all of
// its pairs (a step after a large batch joined) far more than fitting them every other step.
constexpr float kPlainLookAhead = 1.0f;

}  // namespace

// ---- placements and bounds handed to Bullet -----------------------------------------------

void PhysicsWorld::Impl::Wake(Proxy& p, int slot) {
    hot[static_cast<std::size_t>(slot)].movedStep = step;
    if (p.awake) return;
    p.awake = true;
    p.bt->forceActivationState(ACTIVE_TAG);
    awakeList.push_back(slot);
}

// Hands the placement to the Bullet object; a collider that only moved keeps its basis.
void PhysicsWorld::Impl::PlaceBt(Proxy& p) {
    if (p.btRotValid && p.rot == p.btRot) {
        btTransform wt = p.bt->getWorldTransform();
        wt.setOrigin(ToBt(p.pos));
        p.bt->setWorldTransform(wt);
        return;
    }
    p.bt->setWorldTransform(ToBt(p.pos, p.rot));
    p.btRot = p.rot;
    p.btRotValid = true;
}

// A moving trigger's broadphase bounds reach ahead along its motion, so the broadphase need
// not look for new pairs every step: only when the shape leaves them are they fitted again.
// They are handed over every step all the same (cheap while unchanged): bounds not handed
// over for a while move to the broadphase's tree of still objects, and back costs a heap block.
bool PhysicsWorld::Impl::FitBounds(Proxy& p, int slot, bool handOverNew) {
    btVector3 lo, hi;
    p.shape->getAabb(p.bt->getWorldTransform(), lo, hi);
    const btVector3 slack(kBoundsSlack, kBoundsSlack, kBoundsSlack);
    lo -= slack;
    hi += slack;
    const bool inside = p.fatValid && lo.x() >= p.fatMin.x() && lo.y() >= p.fatMin.y() &&
                        lo.z() >= p.fatMin.z() && hi.x() <= p.fatMax.x() &&
                        hi.y() <= p.fatMax.y() && hi.z() <= p.fatMax.z();
    if (!inside) {
        const btVector3 ahead =
            (lo - p.lastMin) * btScalar(p.trigger ? kBoundsLookAhead : kPlainLookAhead);
        p.fatMin = lo;
        p.fatMax = hi;
        for (int i = 0; i < 3; ++i) {
            if (!p.fatValid) break;  // no motion known yet
            if (ahead[i] < 0) p.fatMin[i] += ahead[i];
            if (ahead[i] > 0) p.fatMax[i] += ahead[i];
        }
        p.fatValid = true;
    }
    p.lastMin = lo;
    p.lastMax = hi;
    HotProxy& h = hot[static_cast<std::size_t>(slot)];
    for (int i = 0; i < 3; ++i) {
        h.lo[i] = lo[i];
        h.hi[i] = hi[i];
    }
    if (inside || handOverNew) {
        broadphase.setAabb(p.bt->getBroadphaseHandle(), p.fatMin, p.fatMax, &dispatcher);
    }
    return !inside;
}

// New bounds of plain colliders reach the broadphase once every collider has its place for the
// step. Bullet would walk both its trees for each one's new pairs, and where many fly together
// most of what it meets is other plain colliders, which never report with them. With many, the
// tree of sweep targets (everything a plain collider may report with) gives those pairs instead,
// and the broadphase only takes the bounds: what moves later in the step still meets them there.
void PhysicsWorld::Impl::HandOverPlainBounds() {
    std::size_t served = 0;  // refits on the layer the tree of sweep targets serves
    for (const int slot : plainRefits) {
        served += proxies[static_cast<std::size_t>(slot)].layer == sweepLayer;
    }
    const bool ownWalk = served >= kSweepTargetsFrom;
    if (ownWalk) SyncSweepTargets();
    PlainPairFinder finder;
    finder.impl = this;
    for (const int slot : plainRefits) {
        Proxy& p = proxies[static_cast<std::size_t>(slot)];
        auto* handle = static_cast<btDbvtProxy*>(p.bt->getBroadphaseHandle());
        // Other layers, and bounds in the broadphase's tree of still objects, go Bullet's way.
        if (!ownWalk || p.layer != sweepLayer || handle->stage == btDbvtBroadphase::STAGECOUNT) {
            broadphase.setAabb(handle, p.fatMin, p.fatMax, &dispatcher);
            continue;
        }
        // The leaf grows as Bullet's own update would grow it; bounds it holds bring no pair.
        btDbvtVolume volume = btDbvtVolume::FromMM(p.fatMin, p.fatMax);
        const bool moved = broadphase.m_sets[0].update(handle->leaf, volume, gDbvtMargin);
        broadphase.setAabb(handle, p.fatMin, p.fatMax, &dispatcher);  // the leaf holds them
        if (!moved) continue;
        broadphase.m_needcleanup = true;  // pairs the old leaf had may be over
        finder.self = handle;
        sweepTargets.collideTVNoStackAlloc(sweepTargets.m_root, handle->leaf->volume, sweepStack,
                                           finder);
    }
    plainRefits.clear();
}

// A sweep target near the new leaf: a pair once the two leaves meet, as Bullet finds them.
void PhysicsWorld::Impl::PlainPairFinder::Process(const btDbvtNode* leaf) {
    auto* other = static_cast<btCollisionObject*>(leaf->data);
    auto* proxy = static_cast<btDbvtProxy*>(other->getBroadphaseHandle());
    if (!Intersect(proxy->leaf->volume, self->leaf->volume)) return;
    impl->broadphase.getOverlappingPairCache()->addOverlappingPair(self, proxy);
    ++impl->broadphase.m_newpairs;
}

// Colliders that did not move this step leave Bullet's work: no bounds update, and no
// narrowphase for a pair of two of them.
void PhysicsWorld::Impl::SleepStill() {
    std::size_t out = 0;
    for (std::size_t i = 0; i < awakeList.size(); ++i) {
        const int slot = awakeList[i];
        Proxy& p = proxies[static_cast<std::size_t>(slot)];
        if (p.active && p.kind == ProxyKind::Own &&
            hot[static_cast<std::size_t>(slot)].movedStep == step) {
            awakeList[out++] = slot;
            continue;
        }
        // A parked object stays active (see Park).
        if (p.active && p.kind == ProxyKind::Own) p.bt->forceActivationState(ISLAND_SLEEPING);
        p.awake = false;
    }
    awakeList.resize(out);
}

void PhysicsWorld::Impl::Push() {
    plainMoves.fill(0);
    for (std::size_t k = 0; k < pushList.size(); ++k) {
        const int slot = pushList[k];
        Proxy& p = proxies[static_cast<std::size_t>(slot)];
        if (!p.active || p.kind != ProxyKind::Own) continue;
        // A collider placed anywhere by game code is swept along the straight line from its
        // last place; to move one without touching what lies between, switch it off meanwhile.
        if (p.hasPushed && p.pos == p.pushedPos && p.rot == p.pushedRot) continue;
        PlaceBt(p);
        p.sweep = false;
        if (p.hasPushed) {
            // Small, fast colliders are swept from where they were, so they cannot skip a
            // trigger: those that moved more than half their smallest size.
            const float reach = std::min({p.dims.x, p.dims.y, p.dims.z});
            const glm::vec3 moved = p.pos - p.pushedPos;
            p.sweep = glm::dot(moved, moved) > reach * reach;
        }
        if (p.sweep) {
            sweepList.push_back(slot);
        } else {
            p.pushedPos = p.pos;
            p.pushedRot = p.rot;
        }
        p.hasPushed = true;
        if (p.trigger) {
            hot[static_cast<std::size_t>(slot)].movedStep = step;
            FitBounds(p, slot);
        } else {
            Wake(p, slot);
            // A plain collider (a projectile, say): new bounds wait for the end of the loop.
            if (p.bodySlot < 0) {
                ++plainMoves[static_cast<std::size_t>(p.layer)];
                if (FitBounds(p, slot, false)) plainRefits.push_back(slot);
            }
        }
    }
    pushList.clear();
    const auto most = std::max_element(plainMoves.begin(), plainMoves.end());
    if (*most > 0) sweepLayer = static_cast<int>(most - plainMoves.begin());
    HandOverPlainBounds();
    SleepStill();
    PushBodies();
}

}  // namespace platform
