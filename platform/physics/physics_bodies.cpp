// Dynamic bodies: the manifolds in a fixed order, islands by what bodies touch, and placements
// handed to the bodies and read back after Bullet's step.

#include "platform/physics/physics_world_impl.h"

namespace platform {

namespace {

// A Bullet user index as a key that sorts like the index.
std::uint64_t OrderKey(int index) {
    return static_cast<std::uint32_t>(index) ^ 0x80000000u;
}

// Joins two islands under the lower index of the two, so the islands' ids do not hang on the
// order the joins came in.
void UniteAtLowest(btUnionFind& islands, int p, int q) {
    const int i = islands.find(p);
    const int j = islands.find(q);
    if (i != j) islands.getElement(std::max(i, j)).m_id = std::min(i, j);
}

}  // namespace

// ---- manifold order and islands -----------------------------------------------------------

// Sorts the manifolds by their two objects (collider and body slots) and the parts of them
// that touch, those with contact points first. Bullet keeps them in the order the pairs were
// found and hands them to the solver in that order, which changes its result.
void PhysicsWorld::Impl::Dispatcher::OrderManifolds() {
    const int n = m_manifoldsPtr.size();
    keys.clear();
    touchingManifolds = 0;
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold& m = *m_manifoldsPtr[i];
        if (m.getNumContacts() == 0) {
            keys.push_back({~0ull, ~0ull, i});
            continue;
        }
        ++touchingManifolds;
        std::uint64_t a = OrderKey(m.getBody0()->getUserIndex());
        std::uint64_t b = OrderKey(m.getBody1()->getUserIndex());
        std::uint64_t partA = OrderKey(m.getContactPoint(0).m_index0);
        std::uint64_t partB = OrderKey(m.getContactPoint(0).m_index1);
        if (a > b) {
            std::swap(a, b);
            std::swap(partA, partB);
        }
        keys.push_back({(a << 32) | b, (partA << 32) | partB, i});
    }
    std::sort(keys.begin(), keys.end(), [](const ManifoldKey& x, const ManifoldKey& y) {
        if (x.objects != y.objects) return x.objects < y.objects;
        if (x.parts != y.parts) return x.parts < y.parts;
        return x.index < y.index;
    });
    reordered.clear();
    for (const ManifoldKey& k : keys) reordered.push_back(m_manifoldsPtr[k.index]);
    for (int i = 0; i < n; ++i) {
        m_manifoldsPtr[i] = reordered[static_cast<std::size_t>(i)];
        m_manifoldsPtr[i]->m_index1a = i;  // where releaseManifold looks for it
    }
}

// As Bullet's own, but islands join through manifolds with contact points rather than through
// every pair of overlapping bounds (which the broadphase drops some steps late, as its clean-up
// pass reaches them), and each island takes the lowest index among its bodies as its id.
void PhysicsWorld::Impl::DynamicsWorld::calculateSimulationIslands() {
    impl->WakeByKinematic();
    Dispatcher& d = impl->dispatcher;
    d.OrderManifolds();
    btCollisionObjectArray& objects = getCollisionObjectArray();
    int index = 0;
    for (int i = 0; i < objects.size(); ++i) {
        btCollisionObject& o = *objects[i];
        if (!o.isStaticOrKinematicObject()) o.setIslandTag(index++);
        o.setCompanionId(-1);
        o.setHitFraction(btScalar(1));
    }
    btSimulationIslandManager& islands = *getSimulationIslandManager();
    islands.initUnionFind(index);
    for (int i = 0; i < d.touchingManifolds; ++i) {
        const btPersistentManifold& m = *d.getManifoldByIndexInternal(i);
        if (!m.getBody0()->mergesSimulationIslands() || !m.getBody1()->mergesSimulationIslands()) {
            continue;
        }
        UniteAtLowest(islands.getUnionFind(), m.getBody0()->getIslandTag(),
                      m.getBody1()->getIslandTag());
    }
    islands.storeIslandActivationState(this);
}

// As Bullet's own, but the bounds FitBounds keeps (those of plain colliders that moved; triggers
// sleep and are skipped anyway) are left as they are.
void PhysicsWorld::Impl::DynamicsWorld::updateAabbs() {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        if (!o->isActive()) continue;
        const int idx = o->getUserIndex();
        if (idx >= 0 && impl->proxies[static_cast<std::size_t>(idx)].fatValid) continue;
        updateSingleAabb(o);
    }
}

// The solver (and Bullet's wake-ups by kinematic objects) see the manifolds with contact
// points only, in the order OrderManifolds gave them: an empty one is there or not as the
// broadphase happened to keep its pair, and its place would move the others in Bullet's sort.
void PhysicsWorld::Impl::DynamicsWorld::solveConstraints(btContactSolverInfo& info) {
    Dispatcher& d = impl->dispatcher;
    d.solving = true;
    btDiscreteDynamicsWorld::solveConstraints(info);
    d.solving = false;
}

// ---- body placements ----------------------------------------------------------------------

void PhysicsWorld::Impl::PushBodies() {
    const btVector3 gravity = ToBt(world.gravity_);
    dynamicCount = 0;
    for (auto& b : bodies) {
        if (!b.inWorld) continue;
        ++dynamicCount;
        Rigidbody& rb = *b.raw;
        const Transform& t = rb.transform();
        const glm::vec3 pos = t.position();
        const glm::quat rot = t.rotation();
        if (pos != b.lastPos || rot != b.lastRot) {  // game code placed the body: teleport
            b.bt->setWorldTransform(ToBt(pos, rot));
            b.bt->setInterpolationWorldTransform(b.bt->getWorldTransform());
            b.bt->activate(true);
        }
        if (rb.velocityDirty_) {
            b.bt->setLinearVelocity(ToBt(rb.velocity_));
            b.bt->setAngularVelocity(ToBt(rb.angularVelocity_));
            rb.velocityDirty_ = false;
        }
        if (rb.pendingForce_ != glm::vec3(0.0f)) {
            b.bt->applyCentralForce(ToBt(rb.pendingForce_));
            rb.pendingForce_ = glm::vec3(0.0f);
        }
        if (rb.wakeRequest_) b.bt->activate(true);
        if (rb.sleepRequest_) {
            b.bt->setLinearVelocity(btVector3(0, 0, 0));
            b.bt->setAngularVelocity(btVector3(0, 0, 0));
            b.bt->setActivationState(ISLAND_SLEEPING);
        }
        rb.wakeRequest_ = rb.sleepRequest_ = false;
        b.bt->setGravity(rb.useGravity() ? gravity : btVector3(0, 0, 0));
        b.stepStart = b.bt->getWorldTransform();
        if (b.bt->isActive()) b.movedStep = step;
    }
}

void PhysicsWorld::Impl::Pull() {
    for (auto& b : bodies) {
        if (!b.inWorld) continue;
        Rigidbody& rb = *b.raw;
        const btTransform& wt = b.bt->getWorldTransform();
        Transform& t = rb.transform();
        t.SetPosition(PositionOf(wt));
        t.SetRotation(RotationOf(wt));
        b.lastPos = t.position();
        b.lastRot = t.rotation();
        rb.velocity_ = ToGlm(b.bt->getLinearVelocity());
        rb.angularVelocity_ = ToGlm(b.bt->getAngularVelocity());
        rb.sleeping_ = !b.bt->isActive();
    }
}

// Room for the lists the solver fills each step with a dynamic body: one entry per body, and
// per contact point one constraint and one friction constraint (both also in an order list).
void PhysicsWorld::Impl::Solver::Reserve(int bodies, int contacts) {
    m_tmpSolverBodyPool.reserve(bodies + 1);
    m_tmpSolverContactConstraintPool.reserve(contacts);
    m_tmpSolverContactFrictionConstraintPool.reserve(contacts);
    m_orderTmpConstraintPool.reserve(contacts);
    m_orderFrictionConstraintPool.reserve(contacts);
}

}  // namespace platform
