// Colliders and bodies joining and leaving, which Bullet object carries each collider, the
// shared shapes, and large batches taken in ahead of their first step.

#include "platform/physics/physics_world_impl.h"

namespace platform {

namespace {

// Largest collision margin; small shapes get a smaller one so they keep their size.
constexpr btScalar kMaxMargin = btScalar(0.04);

}  // namespace

// ---- registration -------------------------------------------------------------------------

int PhysicsWorld::Impl::AddProxy(Collider& c) {
    const int slot = physics_detail::TakeSlot(proxies, freeProxies);
    if (hot.size() < proxies.size()) hot.emplace_back();  // hot data runs alongside
    Proxy& p = proxies[static_cast<std::size_t>(slot)];
    hot[static_cast<std::size_t>(slot)].trigger = false;
    p.collider = Handle<Collider>(&c);
    p.object = Handle<SceneObject>(&c.Object());
    p.raw = &c;
    p.objectId = &c.Object();
    p.transform = &c.transform();
    p.placed = false;
    p.sinkVersion = ~0ull;
    p.inUse = true;
    p.active = true;
    p.trigger = c.isTrigger();
    p.layer = std::clamp(c.Object().layer(), 0, kLayerCount - 1);
    p.kind = ProxyKind::None;
    p.bodySlot = -1;
    p.hasPushed = false;
    p.pairRefs = 0;
    ++colliderCount;
    MarkDirty(slot);
    return slot;
}

void PhysicsWorld::Impl::RemoveProxy(int slot) {
    Proxy& p = proxies[static_cast<std::size_t>(slot)];
    if (!p.active) return;
    Detach(slot);
    p.active = false;
    p.raw = nullptr;
    p.transform = nullptr;
    if (Collider* c = p.collider.Get()) c->slot_ = -1;
    --colliderCount;
    released.push_back(slot);
}

void PhysicsWorld::Impl::MarkDirty(int slot) {
    Proxy& p = proxies[static_cast<std::size_t>(slot)];
    p.dirty = true;
    p.placed = false;  // the shape or its centre may have changed: read the placement again
    topologyDirty = true;
    if (!p.queued) {
        p.queued = true;
        dirtyList.push_back(slot);
    }
}

int PhysicsWorld::Impl::AddBodySlot(Rigidbody& rb) {
    const int slot = physics_detail::TakeSlot(bodies, freeBodies);
    BodySlot& b = bodies[static_cast<std::size_t>(slot)];
    b.rb = Handle<Rigidbody>(&rb);
    b.raw = &rb;
    b.inUse = true;
    b.dynamic = false;
    b.propsDirty = true;
    b.rebuild = true;
    b.children.clear();
    rb.velocityDirty_ = true;  // a velocity given before it joined takes effect
    topologyDirty = true;
    resolveAll = true;
    return slot;
}

void PhysicsWorld::Impl::RemoveBodySlot(int slot) {
    BodySlot& b = bodies[static_cast<std::size_t>(slot)];
    if (b.inWorld) bt.removeRigidBody(b.bt.get());
    b.inWorld = false;
    b.inUse = false;
    b.raw = nullptr;
    b.bt.reset();  // a body registered later in this slot starts from rest
    b.rb.Reset();
    b.children.clear();
    // Its colliders become plain ones (or join a body further up) at the next step.
    for (std::size_t i = 0; i < proxies.size(); ++i) {
        Proxy& p = proxies[i];
        if (p.active && p.bodySlot == slot) {
            if (p.kind == ProxyKind::Child) p.kind = ProxyKind::None;
            MarkDirty(static_cast<int>(i));
        }
    }
    freeBodies.push_back(slot);
    topologyDirty = true;
    resolveAll = true;
}

// ---- topology ---------------------------------------------------------------------------

int PhysicsWorld::Impl::ResolveBody(const Collider& c) const {
    for (const Transform* t = &c.Object().transform(); t; t = t->parent()) {
        if (const Rigidbody* rb = t->Object().GetComponent<Rigidbody>()) {
            if (rb->slot_ >= 0) return rb->slot_;
        }
    }
    return -1;
}

// Notices what needs rebuilding and reads the placement of colliders whose transform changed.
void PhysicsWorld::Impl::Scan() {
    for (std::size_t i = 0; i < proxies.size(); ++i) {
        Proxy& p = proxies[i];
        if (!p.active) continue;
        const Collider& c = *p.raw;
        if (c.IsDestroying()) {  // no more reports for a collider that is going away
            RemoveProxy(static_cast<int>(i));
            continue;
        }
        const int layer = std::clamp(c.Object().layer(), 0, kLayerCount - 1);
        if (layer != p.layer || p.trigger != c.isTrigger()) {
            p.layer = layer;
            p.trigger = c.isTrigger();
            MarkDirty(static_cast<int>(i));
        }
        if (p.placed && p.transform->changeCount() == p.seenChange) continue;
        ReadPlacement(p, static_cast<int>(i));
    }
}

void PhysicsWorld::Impl::ReadPlacement(Proxy& p, int slot) {
    const Collider& c = *p.raw;
    const Transform& t = *p.transform;
    const glm::vec3 scale = t.lossyScale();
    // The size follows the scale alone (a new size of the collider re-reads all of it).
    if (!p.placed || scale != p.readScale) {
        p.readScale = scale;
        if (c.LocalHalfExtents(scale) != p.dims) MarkDirty(slot);
    }
    p.rot = t.rotation();
    const glm::vec3 center = c.center();
    p.pos = t.position() + (center == glm::vec3(0.0f) ? center : p.rot * (center * scale));
    p.seenChange = t.changeCount();
    p.placed = true;
    QueuePush(p, slot);
}

void PhysicsWorld::Impl::QueuePush(Proxy& p, int slot) {
    if (p.pushStep == step) return;
    p.pushStep = step;
    pushList.push_back(slot);
}

void PhysicsWorld::Impl::ApplyBodyProps(BodySlot& b) {
    const Rigidbody& rb = *b.raw;
    b.dynamic = !rb.isKinematic();
    if (!b.bt) {
        b.empty = std::make_unique<btEmptyShape>();
        btRigidBody::btRigidBodyConstructionInfo info(rb.mass(), nullptr, b.empty.get());
        b.bt = std::make_unique<btRigidBody>(info);
    }
    b.bt->setDamping(rb.drag(), rb.angularDrag());
    b.bt->setFlags(b.bt->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.propsDirty = false;
}

// Hands a large batch of joining colliders to Bullet now, exactly as the next step's Sync would
// (same order, same placement unless they move meanwhile), leaving bodies to that step: a
// body rebuilt here would enter Bullet's object list ahead of colliders joining later.
void PhysicsWorld::Impl::TakeIn() {
    if (!topologyDirty || dirtyList.size() < kTakeInBatch) return;
    for (const int slot : dirtyList) {
        Proxy& p = proxies[static_cast<std::size_t>(slot)];
        if (!p.active || p.raw->IsDestroying()) return;  // the step sorts those out
        // As Scan would read them (every collider here is marked dirty already).
        p.layer = std::clamp(p.raw->Object().layer(), 0, kLayerCount - 1);
        p.trigger = p.raw->isTrigger();
    }
    const std::size_t pushed = pushList.size();
    for (std::size_t k = 0; k < dirtyList.size(); ++k) {  // index loop: reading may mark more
        const int slot = dirtyList[k];
        Proxy& p = proxies[static_cast<std::size_t>(slot)];
        if (!p.placed) ReadPlacement(p, slot);
    }
    takenIn += static_cast<int>(dirtyList.size());
    Sync(false);
    // The step reads these placements again and queues them in slot order, as it would have.
    for (std::size_t k = pushed; k < pushList.size(); ++k) {
        proxies[static_cast<std::size_t>(pushList[k])].placed = false;
    }
    pushList.resize(pushed);
    topologyDirty = true;
}

// After a large batch joined, the broadphase looks for the step's new pairs in one pass over its
// trees once every bound is handed over, not once for each collider that moved or joined: the
// same pairs, found together.
void PhysicsWorld::Impl::BeginJoinedStep() {
    broadphase.m_deferedcollide = batchJoined || joined >= static_cast<int>(kTakeInBatch);
}

void PhysicsWorld::Impl::EndJoinedStep() {
    broadphase.m_deferedcollide = false;
    joined = 0;
    batchJoined = false;
}

// A new collider's pairs are looked for once, when its first step hands its bounds over (Push,
// or Bullet's pass over awake objects), not also as it enters. One of a large batch enters with
// the very bounds that step hands over, so the step need not move it in the tree again, and the
// step's pass over the trees finds its pairs (as btCollisionWorld::addCollisionObject, but with
// those bounds).
void PhysicsWorld::Impl::AddToBroadphase(Proxy& p) {
    btCollisionObject* o = p.bt.get();
    broadphase.m_deferedcollide = true;
    if (!joiningBatch) {
        bt.addCollisionObject(o);
        broadphase.m_deferedcollide = false;
        return;
    }
    btVector3 lo, hi;
    p.shape->getAabb(o->getWorldTransform(), lo, hi);
    const btScalar grow = p.trigger ? kBoundsSlack : gContactBreakingThreshold;
    lo -= btVector3(grow, grow, grow);
    hi += btVector3(grow, grow, grow);
    o->setWorldArrayIndex(bt.getNumCollisionObjects());
    bt.getCollisionObjectArray().push_back(o);
    o->setBroadphaseHandle(broadphase.createProxy(
        lo, hi, p.shape->getShapeType(), o, btBroadphaseProxy::StaticFilter,
        btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter, &dispatcher));
    broadphase.m_deferedcollide = false;
    batchJoined = true;
}

void PhysicsWorld::Impl::Sync(bool rebuildBodies) {
    if (!topologyDirty) return;
    topologyDirty = false;
    joiningBatch = dirtyList.size() >= kTakeInBatch;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        BodySlot& b = bodies[i];
        if (!b.inUse || !b.propsDirty) continue;
        const bool wasDynamic = b.dynamic && b.bt;
        ApplyBodyProps(b);
        if (wasDynamic != b.dynamic) resolveAll = true;
        b.rebuild = true;
    }
    if (rebuildAll) {
        for (std::size_t i = 0; i < proxies.size(); ++i) {
            if (proxies[i].active) MarkDirty(static_cast<int>(i));
        }
    }
    auto rebuildProxy = [this](int slot, bool force) {
        Proxy& p = proxies[static_cast<std::size_t>(slot)];
        if (!p.active) return;
        const int bodySlot = ResolveBody(*p.raw);
        const BodySlot* b = bodySlot >= 0 ? &bodies[static_cast<std::size_t>(bodySlot)] : nullptr;
        const ProxyKind kind = (b && b->dynamic && !p.trigger) ? ProxyKind::Child : ProxyKind::Own;
        if (!force && bodySlot == p.bodySlot && kind == p.kind) return;
        Detach(slot);
        Attach(slot, bodySlot);
    };
    if (resolveAll) {
        for (std::size_t i = 0; i < proxies.size(); ++i) {
            if (!proxies[i].dirty) rebuildProxy(static_cast<int>(i), false);
        }
    }
    for (std::size_t k = 0; k < dirtyList.size(); ++k) {
        const int slot = dirtyList[k];
        proxies[static_cast<std::size_t>(slot)].queued = false;
        if (proxies[static_cast<std::size_t>(slot)].dirty) rebuildProxy(slot, true);
        proxies[static_cast<std::size_t>(slot)].dirty = false;
    }
    dirtyList.clear();
    joiningBatch = false;
    resolveAll = false;
    rebuildAll = false;
    if (!rebuildBodies) return;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        if (bodies[i].inUse && bodies[i].rebuild) RebuildBody(static_cast<int>(i));
    }
    DropUnusedShapes();
}

void PhysicsWorld::Impl::Detach(int slot) {
    Proxy& p = proxies[static_cast<std::size_t>(slot)];
    if (p.kind == ProxyKind::Own) {
        Park(p, slot);
    } else if (p.kind == ProxyKind::Child && p.bodySlot >= 0) {
        BodySlot& b = bodies[static_cast<std::size_t>(p.bodySlot)];
        std::erase(b.children, slot);
        b.rebuild = true;
        topologyDirty = true;
    }
    p.kind = ProxyKind::None;
    hot[static_cast<std::size_t>(slot)].trigger = false;
}

void PhysicsWorld::Impl::BuildShape(Proxy& p) {
    const Collider& c = *p.raw;
    const glm::vec3 dims = c.LocalHalfExtents(c.transform().lossyScale());
    const int axis = c.shape() == ColliderShape::Capsule
                         ? static_cast<const CapsuleCollider&>(c).direction()
                         : 1;
    if (p.shape && p.shapeKind == c.shape() && dims == p.dims && axis == p.axis) return;
    p.dims = dims;
    p.shapeKind = c.shape();
    p.axis = axis;
    const int entry = SharedShape(p.shapeKind, glm::max(dims, glm::vec3(1e-4f)), axis);
    if (p.shapeEntry >= 0) --shapeCache[static_cast<std::size_t>(p.shapeEntry)].users;
    p.shapeEntry = entry;
    p.shape = shapeCache[static_cast<std::size_t>(entry)].shape.get();
}

// Colliders of one kind and size share one Bullet shape, made the first time it is needed:
// the pool switches colliders on and off all the time, and a slot often passes to a collider
// of another size.
int PhysicsWorld::Impl::SharedShape(ColliderShape kind, const glm::vec3& d, int axis) {
    const ShapeKey key = ShapeKey::Of(kind, d, axis);
    if (const int* found = shapeIndex.find(key)) {
        ++shapeCache[static_cast<std::size_t>(*found)].users;
        return *found;
    }
    std::unique_ptr<btCollisionShape> shape;
    switch (kind) {
        case ColliderShape::Box: {
            auto box = std::make_unique<btBoxShape>(ToBt(d));
            const float smallest = std::min({d.x, d.y, d.z});
            box->setMargin(std::min(kMaxMargin, btScalar(smallest * 0.2f)));
            shape = std::move(box);
            break;
        }
        case ColliderShape::Sphere:
            shape = std::make_unique<btSphereShape>(d.x);
            break;
        case ColliderShape::Capsule: {
            const float r = d[(axis + 1) % 3];
            const float cyl = std::max(0.0f, 2.0f * (d[axis] - r));
            if (axis == 0) shape = std::make_unique<btCapsuleShapeX>(r, cyl);
            if (axis == 1) shape = std::make_unique<btCapsuleShape>(r, cyl);
            if (axis == 2) shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
            break;
        }
    }
    const int entry = physics_detail::TakeSlot(shapeCache, freeShapeEntries);
    SharedShapeEntry& e = shapeCache[static_cast<std::size_t>(entry)];
    e.key = key;
    e.shape = std::move(shape);
    e.users = 1;
    shapeIndex.insert(key, entry);
    return entry;
}

// Shapes no collider holds are kept for the next collider of their size, but not without end
// (a collider whose scale keeps changing would make new sizes every step). Called once the
// step's rebuilding is done, when no Bullet object in use points at a shape no entry holds.
void PhysicsWorld::Impl::DropUnusedShapes() {
    if (shapeCache.size() - freeShapeEntries.size() <= kShapeCacheLimit) return;
    for (std::size_t i = 0; i < shapeCache.size(); ++i) {
        SharedShapeEntry& e = shapeCache[i];
        if (!e.shape || e.users > 0) continue;
        shapeIndex.remove(e.key);
        e.shape.reset();
        freeShapeEntries.push_back(static_cast<int>(i));
    }
}

void PhysicsWorld::Impl::Attach(int slot, int bodySlot) {
    Proxy& p = proxies[static_cast<std::size_t>(slot)];
    p.bodySlot = bodySlot;
    BodySlot* b = bodySlot >= 0 ? &bodies[static_cast<std::size_t>(bodySlot)] : nullptr;
    p.body = b ? b->rb : Handle<Rigidbody>();
    p.bodyObject = b ? Handle<SceneObject>(&b->raw->Object()) : Handle<SceneObject>();
    BuildShape(p);
    p.hasPushed = false;
    if (b && b->dynamic && !p.trigger) {
        // A parked object of its own would keep pointing at the shape BuildShape may just have
        // replaced; the world must not step it any more.
        if (p.btInWorld) {
            bt.removeCollisionObject(p.bt.get());
            p.btInWorld = false;
        }
        p.kind = ProxyKind::Child;
        b->children.push_back(slot);
        b->rebuild = true;
        return;
    }
    p.kind = ProxyKind::Own;
    hot[static_cast<std::size_t>(slot)].trigger = p.trigger;
    if (!p.bt) p.bt = std::make_unique<btCollisionObject>();
    p.bt->setCollisionShape(p.shape);
    p.bt->setUserIndex(slot);
    int flags = b ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (p.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    p.bt->setCollisionFlags(flags);
    p.bt->setUserIndex2(p.trigger ? kTriggerMark : 0);
    // A trigger's bounds are kept by FitBounds, never by Bullet's own pass over awake objects.
    p.bt->forceActivationState(p.trigger ? ISLAND_SLEEPING : ACTIVE_TAG);
    p.bt->setWorldTransform(ToBt(p.pos, p.rot));
    p.bt->setInterpolationWorldTransform(p.bt->getWorldTransform());
    p.btRot = p.rot;
    p.btRotValid = true;
    p.fatValid = false;
    QueuePush(p, slot);
    ++joined;
    if (p.btInWorld) {
        bt.updateSingleAabb(p.bt.get());  // a jump in the broadphase: finds its pairs at once
    } else {
        AddToBroadphase(p);
        p.btInWorld = true;
    }
}

// Leaving colliders are parked rather than removed: the pool switches projectiles on and off
// all the time, and adding an object to Bullet's broadphase allocates. A parked object has no
// pairs, never gets new ones (the filter rejects it) and sits far from everything else.
void PhysicsWorld::Impl::Park(Proxy& p, int slot) {
    btBroadphaseProxy* handle = p.bt->getBroadphaseHandle();
    broadphase.getOverlappingPairCache()->removeOverlappingPairsContainingProxy(handle,
                                                                                &dispatcher);
    p.bt->setUserIndex(-1);
    p.bt->setUserIndex2(0);
    btTransform far;
    far.setIdentity();
    far.setOrigin(btVector3(btScalar(1e5) + btScalar(10 * slot), btScalar(-1e5), 0));
    p.bt->setWorldTransform(far);
    p.btRotValid = false;
    // It stays active on purpose: Bullet's broadphase moves objects whose bounds stop being
    // updated into a second tree, and each move there and back costs an allocation.
    p.bt->forceActivationState(ACTIVE_TAG);
    bt.updateSingleAabb(p.bt.get());
}

// Puts a dynamic body's solid colliders into one compound shape and the body into the world.
void PhysicsWorld::Impl::RebuildBody(int bodySlot) {
    BodySlot& b = bodies[static_cast<std::size_t>(bodySlot)];
    b.rebuild = false;
    if (b.inWorld) bt.removeRigidBody(b.bt.get());
    b.inWorld = false;
    if (!b.dynamic) return;
    const Rigidbody& rb = *b.raw;
    const Transform& t = rb.transform();
    const glm::vec3 bodyPos = t.position();
    const glm::quat bodyRot = t.rotation();
    const glm::quat inv = glm::inverse(bodyRot);
    // The compound is kept from build to build (and from body to body in the slot).
    if (!b.compound) {
        b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.children.size()));
    }
    while (b.compound->getNumChildShapes() > 0) {
        b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
    }
    b.compound->recalculateLocalAabb();  // removing children leaves the old bounds
    for (int child : b.children) {
        const Proxy& p = proxies[static_cast<std::size_t>(child)];
        b.compound->addChildShape(ToBt(inv * (p.pos - bodyPos), inv * p.rot), p.shape);
    }
    btCollisionShape* shape =
        b.children.empty() ? static_cast<btCollisionShape*>(b.empty.get()) : b.compound.get();
    btVector3 inertia(0, 0, 0);
    if (!b.children.empty()) b.compound->calculateLocalInertia(rb.mass(), inertia);
    b.bt->setCollisionShape(shape);
    b.bt->setMassProps(rb.mass(), inertia);
    b.bt->setAngularFactor(rb.freezeRotation() ? 0.0f : 1.0f);
    b.bt->setWorldTransform(ToBt(bodyPos, bodyRot));
    b.bt->setInterpolationWorldTransform(b.bt->getWorldTransform());
    b.bt->setUserIndex(BodyUserIndex(bodySlot));
    b.bt->updateInertiaTensor();
    b.lastPos = bodyPos;
    b.lastRot = bodyRot;
    bt.addRigidBody(b.bt.get());
    b.bt->setGravity(btVector3(0, 0, 0));
    b.bt->activate(true);
    b.inWorld = true;
    for (std::size_t i = 0; i < b.children.size(); ++i) {
        proxies[static_cast<std::size_t>(b.children[i])].hasPushed = false;
    }
}

}  // namespace platform
