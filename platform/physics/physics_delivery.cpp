// The contact table brought up to date each step, and its reports handed to the components of
// both sides.

#include "platform/physics/physics_world_impl.h"

namespace platform {

namespace {

// True when two triggers' tight bounds are apart (BoundsMeet for two triggers, negated).
bool Apart(const HotProxy& a, const HotProxy& b) {
    return a.lo[0] > b.hi[0] || b.lo[0] > a.hi[0] || a.lo[1] > b.hi[1] || b.lo[1] > a.hi[1] ||
           a.lo[2] > b.hi[2] || b.lo[2] > a.hi[2];
}

}  // namespace

// ---- collect and deliver ------------------------------------------------------------------

// Brings the contact table up to date: solid pairs were settled during Bullet's narrowphase;
// here trigger pairs with a side that moved get their overlap test, then the sweeps run.
void PhysicsWorld::Impl::Collect() {
    SettleBodyPairs();
    for (std::size_t i = 0; i < liveRecords.size(); ++i) {
        const LivePair& e = liveRecords[i];
        if (e.quiet) {
            // Two triggers that touch nothing: only their bounds are read, and while those stay
            // apart the test would find nothing.
            const HotProxy& a = hot[static_cast<std::size_t>(e.ia)];
            const HotProxy& b = hot[static_cast<std::size_t>(e.ib)];
            if (a.movedStep != step && b.movedStep != step) continue;
            if (Apart(a, b)) {
                ++stats.overlapTests;
                continue;
            }
        }
        BroadphaseRecord& r = records[static_cast<std::size_t>(e.record)];
        if (r.fresh || Moved(r.ia) || Moved(r.ib)) TestTrigger(r);
    }
    table.ExpireSwept();
    // Many sweeps in one step (a crowd's volleys) look only at the objects they may report with.
    const bool targetsOnly = sweepList.size() >= kSweepTargetsFrom;
    if (targetsOnly) SyncSweepTargets();
    for (std::size_t i = 0; i < sweepList.size(); ++i) {
        const int slot = sweepList[i];
        if (proxies[static_cast<std::size_t>(slot)].active) Sweep(slot, targetsOnly);
    }
    sweepList.clear();
    events.clear();
    table.Finish(events, [this](std::uint64_t key) { return WantsStay(key); });
    auto ref = [this](std::uint64_t key, int delta) {
        int a, b;
        SplitPairKey(key, a, b);
        proxies[static_cast<std::size_t>(a)].pairRefs += delta;
        proxies[static_cast<std::size_t>(b)].pairRefs += delta;
    };
    for (std::uint64_t key : table.joined()) ref(key, +1);
    for (std::uint64_t key : table.left()) ref(key, -1);
}

// True when a component on either side may still take stays. A component that does not
// handle them drops out after its first one (see Component).
bool PhysicsWorld::Impl::WantsStay(std::uint64_t key) {
    int a, b;
    SplitPairKey(key, a, b);
    return HasStaySink(proxies[static_cast<std::size_t>(a)]) ||
           HasStaySink(proxies[static_cast<std::size_t>(b)]);
}

namespace {

bool TakesStays(const SceneObject* object) {
    if (!object) return false;
    for (const auto& c : object->components()) {
        if (c->handlesTriggerStay()) return true;
    }
    return false;
}

}  // namespace

// Kept per collider until the scene's structure changes (components come or go) or one of its
// components turns out not to take stays (see DeliverSide): the common case reads two numbers.
bool PhysicsWorld::Impl::HasStaySink(Proxy& p) {
    const unsigned long long version = engine.scene().structureVersion();
    if (version != p.sinkVersion) {
        const SceneObject* object = p.object.Get();
        const SceneObject* bodyObject = p.bodyObject.Get();
        p.staySink = TakesStays(object) || (bodyObject != object && TakesStays(bodyObject));
        p.sinkVersion = version;
    }
    return p.staySink;
}

void PhysicsWorld::Impl::Deliver() {
    // Index loop: handlers may register colliders, which grows the proxy table, never this list.
    for (std::size_t i = 0; i < events.size(); ++i) {
        const PairEvent e = events[i];
        int a, b;
        SplitPairKey(e.key, a, b);
        DeliverSide(a, b, e.kind);
        DeliverSide(b, a, e.kind);
    }
}

namespace {

// Sends one report to the object's components; true when a component showed, on a stay, that
// it takes none.
bool SendTo(SceneObject& object, const Contact& contact, EventKind kind) {
    bool dropped = false;
    const auto& components = object.components();
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (!object.activeInHierarchy()) return dropped;
        Component& c = *components[i];
        if (c.IsDestroying()) continue;
        switch (kind) {
            case EventKind::TriggerEnter:
                c.OnTriggerEnter(contact);
                break;
            case EventKind::TriggerStay:
                if (c.handlesTriggerStay()) {
                    c.OnTriggerStay(contact);
                    dropped = dropped || !c.handlesTriggerStay();
                }
                break;
            case EventKind::TriggerExit:
                c.OnTriggerExit(contact);
                break;
            case EventKind::CollisionEnter:
                c.OnCollisionEnter(contact);
                break;
        }
    }
    return dropped;
}

}  // namespace

void PhysicsWorld::Impl::DeliverSide(int self, int other, EventKind kind) {
    // Everything is read before the first handler runs: a handler may grow the table.
    Proxy& s = proxies[static_cast<std::size_t>(self)];
    const Proxy& o = proxies[static_cast<std::size_t>(other)];
    SceneObject* object = s.object.Get();
    SceneObject* bodyObject = s.bodyObject.Get();
    if (!object && !bodyObject) return;
    Contact contact;
    contact.self = s.collider.Get();
    contact.other = o.collider.Get();
    contact.otherObject = o.object.Get();
    contact.otherBody = o.body.Get();
    bool dropped = object && SendTo(*object, contact, kind);
    if (bodyObject && bodyObject != object) dropped = SendTo(*bodyObject, contact, kind) || dropped;
    // A component that turned out not to take stays dropped out: look again next time. (The
    // handlers may have grown the table, so the record is looked up again.)
    if (dropped) proxies[static_cast<std::size_t>(self)].sinkVersion = ~0ull;
}

void PhysicsWorld::Impl::ReleaseFinished() {
    std::size_t out = 0;
    for (std::size_t i = 0; i < released.size(); ++i) {
        const int slot = released[i];
        Proxy& p = proxies[static_cast<std::size_t>(slot)];
        if (p.active || !p.inUse) continue;  // re-used already (cannot happen) or gone
        if (p.pairRefs > 0) {
            released[out++] = slot;
            continue;
        }
        p.inUse = false;
        p.collider.Reset();
        p.object.Reset();
        p.body.Reset();
        p.bodyObject.Reset();
        p.objectId = nullptr;
        freeProxies.push_back(slot);
    }
    released.resize(out);
}

}  // namespace platform
