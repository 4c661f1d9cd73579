#include "platform/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/core/contact.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/bullet_memory.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact_table.h"
#include "platform/physics/overlap.h"
#include "platform/physics/rigidbody.h"

namespace platform {

using physics_detail::ContactTable;
using physics_detail::EventKind;
using physics_detail::HashKey64;
using physics_detail::PairEvent;
using physics_detail::PairKey;
using physics_detail::PlacedShape;
using physics_detail::PositionOf;
using physics_detail::RotationOf;
using physics_detail::SplitPairKey;
using physics_detail::ToBt;
using physics_detail::ToGlm;

namespace {

// Contact points farther apart than this (Bullet keeps near misses) do not count as touching;
// trigger overlap tests use the same allowance.
constexpr btScalar kTouchSlop = btScalar(1e-3);
// Largest collision margin; small shapes get a smaller one so they keep their size.
constexpr btScalar kMaxMargin = btScalar(0.04);
// Room around a trigger's broadphase bounds, as Bullet gives every object.
constexpr btScalar kBoundsSlack = btScalar(0.02);
// Shapes the world keeps at most before it drops those no collider holds.
constexpr std::size_t kShapeCacheLimit = 512;
// Colliders waiting to join at the end of a frame from which they join ahead of the next step.
constexpr std::size_t kTakeInBatch = 64;
// Steps of its last motion a moving trigger's broadphase bounds reach ahead.
constexpr float kBoundsLookAhead = 16.0f;
// Room around an object's own shape bounds within which a sweep still tests the shape: ten
// times the touching distance, far beyond the shape test's own tolerance.
constexpr btScalar kSweepReachRoom = btScalar(0.01);
// Room around a moving sweep target's broadphase bounds in the tree of sweep targets, so a target
// moving with the crowd gets a new leaf only every few steps. A target joins without room: most
// never move, and the sweeps walk past them more cheaply.
constexpr btScalar kSweepTargetRoom = btScalar(0.15);
// Sweeps in one step from which they walk the tree of sweep targets rather than the broadphase.
constexpr std::size_t kSweepTargetsFrom = 48;
// Bullet user index 2 of a trigger's own collision object: its pairs skip Bullet's narrowphase.
constexpr int kTriggerMark = 1;

enum class ProxyKind : std::uint8_t { None, Own, Child };

// Bullet user index of a body's object: negative, so it never clashes with a collider slot.
int BodyUserIndex(int bodySlot) {
    return -(bodySlot + 2);
}

// Key of a broadphase pair, from the two broadphase proxies' unique ids.
std::uint64_t BroadphaseKey(const btBroadphaseProxy* a, const btBroadphaseProxy* b) {
    return PairKey(a->m_uniqueId, b->m_uniqueId);
}

}  // namespace

// Kind, size and axis of a collider's Bullet shape, as a key of the shape cache.
struct ShapeKey {
    std::array<std::uint32_t, 4> bits{};
    static ShapeKey Of(ColliderShape kind, const glm::vec3& halfExtents, int axis) {
        ShapeKey k;
        std::memcpy(k.bits.data(), &halfExtents.x, sizeof(float));
        std::memcpy(k.bits.data() + 1, &halfExtents.y, sizeof(float));
        std::memcpy(k.bits.data() + 2, &halfExtents.z, sizeof(float));
        k.bits[3] = static_cast<std::uint32_t>(kind) | (static_cast<std::uint32_t>(axis) << 8);
        return k;
    }
    /// Hash of the key (for btHashMap).
    unsigned int getHash() const {
        std::uint64_t h = 0;
        for (std::uint32_t b : bits) h = (h ^ b) * 0x9E3779B97F4A7C15ull;
        return static_cast<unsigned int>(h >> 32);
    }
    /// Key equality (for btHashMap).
    bool equals(const ShapeKey& other) const { return bits == other.bits; }
};

// One registered collider. Kept after the collider leaves until no pair refers to it, so
// the exit reports can still name both sides.
struct Proxy {
    Collider* raw = nullptr;  // valid while active
    const SceneObject* objectId = nullptr;
    const Transform* transform = nullptr;  // valid while active
    ColliderShape shapeKind = ColliderShape::Box;
    glm::vec3 dims{-1.0f};      // world half extents the shape was built for
    glm::vec3 readScale{0.0f};  // world scale at the last placement read
    glm::vec3 pos{0.0f};        // world centre of the shape, this step
    glm::quat rot{1, 0, 0, 0};
    glm::vec3 pushedPos{0.0f};  // placement handed to Bullet at the previous step
    glm::quat pushedRot{1, 0, 0, 0};
    glm::quat btRot{1, 0, 0, 0};  // rotation the Bullet object's basis was made from
    bool btRotValid = false;
    std::uint32_t seenChange = 0;  // transform change count when the placement was read
    std::uint32_t pushStep = 0;    // last step it was queued for handing to Bullet
    int axis = 1;                  // capsule axis the shape was built for
    bool placed = false;           // pos and rot were read at least once
    bool hasPushed = false;
    bool sweep = false;
    bool awake = false;  // its Bullet object is active (updated and tested by Bullet)
    ProxyKind kind = ProxyKind::None;
    int bodySlot = -1;
    int layer = 0;
    int pairRefs = 0;
    bool inUse = false;
    bool active = false;
    bool trigger = false;
    bool dirty = false;
    bool queued = false;     // in the dirty list
    bool btInWorld = false;  // `bt` is in the Bullet world (touching, or parked)
    // Whether a component of the collider's objects still takes stays, as of a structure
    // version of the scene (adding components may change it).
    bool staySink = true;
    unsigned long long sinkVersion = ~0ull;
    // A trigger's broadphase bounds, stretched along its motion (see FitBounds).
    btVector3 fatMin{0, 0, 0};
    btVector3 fatMax{0, 0, 0};
    btVector3 lastMin{0, 0, 0};  // smallest corner of its tight bounds at the last fit
    btVector3 lastMax{0, 0, 0};  // largest corner of its tight bounds at the last fit
    bool fatValid = false;
    // Read less often than the fields above, which the step reads for every collider.
    Handle<Collider> collider;
    Handle<SceneObject> object;
    Handle<Rigidbody> body;
    Handle<SceneObject> bodyObject;
    btCollisionShape* shape = nullptr;  // shared, owned by the world's shape cache
    int shapeEntry = -1;                // the shape's entry in that cache
    std::unique_ptr<btCollisionObject> bt;
};

// What the step's loop over trigger pairs reads of a collider, kept apart from the rest of its
// record so that the loop runs over little memory.
struct HotProxy {
    float lo[3] = {0, 0, 0};  // a trigger's tight bounds at its last fit (lastMin, lastMax)
    float hi[3] = {0, 0, 0};
    std::uint32_t movedStep = 0;  // last step the collider moved (or joined)
    bool trigger = false;         // a trigger with a Bullet object of its own
};

// True when two triggers' tight bounds are apart (BoundsMeet for two triggers, negated).
bool Apart(const HotProxy& a, const HotProxy& b) {
    return a.lo[0] > b.hi[0] || b.lo[0] > a.hi[0] || a.lo[1] > b.hi[1] || b.lo[1] > a.hi[1] ||
           a.lo[2] > b.hi[2] || b.lo[2] > a.hi[2];
}

// One registered rigid body. A dynamic body owns a Bullet body whose compound shape holds the
// solid colliders attached to it; a kinematic body's colliders stay objects of their own.
struct BodySlot {
    Handle<Rigidbody> rb;
    Rigidbody* raw = nullptr;
    std::unique_ptr<btRigidBody> bt;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;  // shape of a body without solid colliders
    BlockVector<int> children;            // proxy slots, in compound child order
    glm::vec3 lastPos{0.0f};              // placement written to the object after the last step
    glm::quat lastRot{1, 0, 0, 0};
    btTransform stepStart = btTransform::getIdentity();  // placement contacts are found at
    std::uint32_t movedStep = 0;                         // last step the body was awake
    bool inUse = false;
    bool inWorld = false;
    bool dynamic = false;
    bool rebuild = false;
    bool propsDirty = false;
};

// A pair of Bullet objects whose bounds overlap in the broadphase, and the collider pairs it
// carries that touch (one, or several for a dynamic body's colliders).
struct BroadphaseRecord {
    std::uint64_t key = 0;
    const btCollisionObject* a = nullptr;
    const btCollisionObject* b = nullptr;
    int ia = -1;  // Bullet user indices of a and b, fixed while the pair lasts
    int ib = -1;
    bool trigger = false;          // tested by our own overlap test, not by Bullet's narrowphase
    bool fresh = true;             // not tested since it appeared
    int livePos = -1;              // index in the list of trigger records
    int solidPos = -1;             // index in the list of solid records
    std::uint32_t testedStep = 0;  // step a solid pair with a dynamic body was last tested
    physics_detail::KeyList touching;
    BlockVector<std::uint64_t> pending;  // what that test found
};

// A trigger record in the list the step runs over.
struct LivePair {
    int ia = -1;  // Bullet user indices of the two sides, as in the record
    int ib = -1;
    int record = -1;
    bool quiet = false;  // two triggers of their own, tested, touching nothing
};

// One collider of a Bullet object, placed for an overlap test.
struct Part {
    int slot;
    PlacedShape shape;
};

struct PhysicsWorld::Impl {
    // The broadphase. Rays and sweeps through it pass over a trigger whose own bounds they miss:
    // its bounds in the tree reach ahead along its motion (see FitBounds), and every sweep
    // through the room it may move into would cost a shape test otherwise.
    struct Broadphase : btDbvtBroadphase {
        Impl* impl = nullptr;
        void rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback,
                     const btVector3& aabbMin, const btVector3& aabbMax) override;
    };
    // Hands on the objects of a ray or sweep, but a trigger only when the ray, widened by the
    // swept shape's bounds, meets the trigger's own bounds (as the tree tests its nodes).
    struct TightRay : btBroadphaseRayCallback {
        const Impl* impl = nullptr;
        btBroadphaseRayCallback* inner = nullptr;
        btVector3 from{0, 0, 0};
        btVector3 aabbMin{0, 0, 0};
        btVector3 aabbMax{0, 0, 0};
        bool process(const btBroadphaseProxy* proxy) override;
    };
    // Broadphase filter: only pairs that could report (or push each other) reach the narrowphase.
    struct PairFilter : btOverlapFilterCallback {
        Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
    };
    // Told of every pair the broadphase adds or removes.
    struct PairTracker : btOverlappingPairCallback {
        Impl* impl = nullptr;
        btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override;
        void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b,
                                    btDispatcher*) override;
        void removeOverlappingPairsContainingProxy(btBroadphaseProxy*, btDispatcher*) override {}
    };
    // The dispatcher. Its pass over the pairs visits solid pairs only (DispatchSolid). Before
    // bodies are grouped and solved it puts its manifolds in an order of their own (see
    // OrderManifolds), and while they are solved it shows only those with contact points.
    struct Dispatcher : btCollisionDispatcher {
        explicit Dispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {}
        Impl* impl = nullptr;
        int touchingManifolds = 0;  // manifolds with contact points, first after OrderManifolds
        bool solving = false;
        // One manifold's place in the order: its two objects, then their parts, then where the
        // manifold stood (empty manifolds, last, keep the order they had).
        struct ManifoldKey {
            std::uint64_t objects;
            std::uint64_t parts;
            int index;
        };
        std::vector<ManifoldKey> keys;                 // scratch
        std::vector<btPersistentManifold*> reordered;  // scratch
        void OrderManifolds();
        int getNumManifolds() const override {
            return solving ? touchingManifolds : btCollisionDispatcher::getNumManifolds();
        }
        void dispatchAllCollisionPairs(btOverlappingPairCache* cache, const btDispatcherInfo& info,
                                       btDispatcher*) override {
            impl->DispatchSolid(*cache, info);
        }
    };
    // Bullet's dynamics world with bodies grouped by what they touch, not by which bounds the
    // broadphase found overlapping, and manifolds handed to the solver in a fixed order: the
    // motion of dynamic bodies does not hang on the broadphase's tree or pair order.
    struct DynamicsWorld : btDiscreteDynamicsWorld {
        using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
        Impl* impl = nullptr;
        void calculateSimulationIslands() override;
        void solveConstraints(btContactSolverInfo& info) override;
    };
    // Collects every collider a swept shape passes, not only the first. It walks the broadphase
    // trees itself, as Bullet's convex sweep does (the same objects, tested the same way), but the
    // layer and report rules come first and then the object's own bounds, so pairs that could
    // never report, and objects the shape cannot reach, cost no shape test.
    struct SweepCollector final : btCollisionWorld::ConvexResultCallback, btDbvt::ICollide {
        Impl* impl = nullptr;
        const btCollisionObject* self = nullptr;
        int selfSlot = -1;
        const btConvexShape* shape = nullptr;
        btTransform from, to;
        btVector3 castMin, castMax;  // the shape's bounds about its origin, turning included
        btVector3 rayInverse;        // the path as the broadphase walk takes it
        unsigned int raySigns[3] = {0, 0, 0};
        btScalar rayLength = 0;
        bool ownTree = false;  // walks the world's tree of sweep targets (see SyncSweepTargets)
        void Aim();
        void Run(btDbvtBroadphase& broadphase, btAlignedObjectArray<const btDbvtNode*>& stack);
        void Run(const btDbvt& targets, btAlignedObjectArray<const btDbvtNode*>& stack);
        bool MayReach(const btCollisionObject& other) const;
        void Process(const btDbvtNode* leaf) override;
        bool needsCollision(btBroadphaseProxy* proxy) const override;
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override;
    };

    Impl(PhysicsWorld& owner, Engine& engine);
    ~Impl();

    PhysicsWorld& world;
    Engine& engine;
    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher{&config};
    Broadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    DynamicsWorld bt{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    PairTracker tracker;

    // Shapes shared by colliders of one kind and size; they outlive every object using them.
    struct SharedShapeEntry {
        ShapeKey key;
        std::unique_ptr<btCollisionShape> shape;  // nullptr while the entry is free
        int users = 0;                            // collider entries holding the shape
    };
    std::vector<SharedShapeEntry> shapeCache;
    std::vector<int> freeShapeEntries;
    btHashMap<ShapeKey, int> shapeIndex;
    std::vector<Proxy> proxies;
    std::vector<HotProxy> hot;  // by proxy slot
    std::vector<int> freeProxies;
    std::vector<int> released;  // left the world, waiting for their pairs to end
    std::vector<int> dirtyList;
    std::vector<int> awakeList;    // proxies whose Bullet object is active
    std::vector<int> sweepList;    // proxies to sweep this step
    std::vector<int> pushList;     // proxies whose placement may have to be handed to Bullet
    std::vector<BodySlot> bodies;  // grown only; bodies hold a Bullet object by value
    std::vector<int> freeBodies;
    std::vector<BroadphaseRecord> records;
    std::vector<int> freeRecords;
    std::vector<LivePair> liveRecords;  // trigger records, tested when a side moved
    std::vector<int> solidRecords;      // records of solid pairs, for Bullet's narrowphase
    std::vector<int> bodyTested;        // solid records with a dynamic body tested this step
    std::vector<btCollisionObject*> kinematicWakes;  // bodies a kinematic collider touches
    btHashMap<HashKey64, int> recordOf;
    std::vector<std::uint64_t> found;  // scratch: collider pairs touching in one record
    btManifoldArray manifolds;         // scratch
    std::vector<Part> partsA;          // scratch
    std::vector<Part> partsB;          // scratch
    btAlignedObjectArray<const btDbvtNode*> sweepStack;  // scratch of the sweeps' tree walks
    // The objects a plain collider's sweep may report with (triggers and colliders of bodies),
    // in a tree of their own, each leaf holding the object's broadphase bounds (with room once
    // it moves): a crowd's projectiles fill the broadphase, and a sweep that walks it meets more
    // of them than of anything else.
    struct SweepTarget {
        btCollisionObject* object = nullptr;  // nullptr while the entry is free
        btDbvtNode* leaf = nullptr;
        std::uint32_t seen = 0;  // last step it was found in the world
    };
    btDbvt sweepTargets;
    std::vector<SweepTarget> sweepTargetList;  // indexed by the object's user pointer, less one
    std::vector<int> freeSweepTargets;
    ContactTable table;
    std::vector<PairEvent> events;
    StepStats stats;
    std::uint32_t step = 1;
    int colliderCount = 0;
    int takenIn = 0;       // colliders handed to Bullet ahead of their first step
    int dynamicCount = 0;  // dynamic bodies in the Bullet world
    bool topologyDirty = false;
    bool resolveAll = false;
    bool rebuildAll = false;

    int joined = 0;             // colliders that entered the broadphase since the last step
    bool joiningBatch = false;  // Sync is handing a large batch of joining colliders over
    bool batchJoined = false;   // colliders of such a batch wait for the next step's pair search

    // Lookup and rules.
    int SlotOf(const btCollisionObject* o, int childIndex) const;
    bool Reportable(int a, int b) const;
    bool TriggerPair(int a, int b) const;
    bool MayTouch(const btCollisionObject* a, const btCollisionObject* b) const;
    bool BodyMayTouch(const BodySlot& body, const btCollisionObject* other) const;

    // Registration.
    int AddProxy(Collider& c);
    void RemoveProxy(int slot);
    void MarkDirty(int slot);
    int AddBodySlot(Rigidbody& rb);
    void RemoveBodySlot(int slot);

    // Topology: which Bullet object carries each collider.
    int ResolveBody(const Collider& c) const;
    void Scan();
    void ReadPlacement(Proxy& p, int slot);
    void QueuePush(Proxy& p, int slot);
    void Sync(bool rebuildBodies = true);
    void TakeIn();
    void ReserveForScene();
    void BeginJoinedStep();
    void AddToBroadphase(Proxy& p);
    void EndJoinedStep();
    void Detach(int slot);
    void Attach(int slot, int bodySlot);
    void BuildShape(Proxy& p);
    int SharedShape(ColliderShape kind, const glm::vec3& halfExtents, int axis);
    void DropUnusedShapes();
    void Park(Proxy& p, int slot);
    void RebuildBody(int bodySlot);
    void ApplyBodyProps(BodySlot& b);
    void Wake(Proxy& p, int slot);
    void PlaceBt(Proxy& p);
    bool BoundsMeet(const Proxy& a, const Proxy& b) const;
    void FitBounds(Proxy& p, int slot);
    void SleepStill();

    // Broadphase pairs.
    void PairAdded(const btBroadphaseProxy* a, const btBroadphaseProxy* b);
    void PairRemoved(const btBroadphaseProxy* a, const btBroadphaseProxy* b);
    void DispatchSolid(btOverlappingPairCache& cache, const btDispatcherInfo& info);
    void SolidTested(btBroadphasePair& pair, int recordIndex);
    template <class Keys>
    void AddTouching(const btPersistentManifold& m, Keys& out) const;
    void SettleBodyPairs();
    void KeepAwakeByKinematic(const btCollisionObject& kinematic, btCollisionObject& other);
    void WakeByKinematic();
    void Settle(BroadphaseRecord& r);
    bool Moved(int userIndex) const;
    void PartsOf(const btCollisionObject* o, std::vector<Part>& out) const;
    PlacedShape ShapeOf(const Proxy& p, const glm::vec3& pos, const glm::quat& rot) const;
    void TestTrigger(BroadphaseRecord& r);

    // The step.
    void Push();
    void PushBodies();
    void Pull();
    void Collect();
    bool SweepTargetOf(const btCollisionObject& o) const;
    void SyncSweepTargets();
    void Sweep(int slot, bool targetsOnly);
    bool WantsStay(std::uint64_t key);
    bool HasStaySink(Proxy& p);
    void Deliver();
    void DeliverSide(int self, int other, EventKind kind);
    void ReleaseFinished();
};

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

// ---- lookup and rules -------------------------------------------------------------------

int PhysicsWorld::Impl::SlotOf(const btCollisionObject* o, int childIndex) const {
    const int idx = o->getUserIndex();
    if (idx >= 0) return idx;
    const int bodySlot = -idx - 2;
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
        const int otherBody = -otherIdx - 2;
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
    const int bodySlot = ia < 0 ? -ia - 2 : -ib - 2;
    if (bodySlot < 0 || bodySlot >= static_cast<int>(bodies.size())) return false;
    return BodyMayTouch(bodies[static_cast<std::size_t>(bodySlot)], ia < 0 ? b : a);
}

// ---- registration -------------------------------------------------------------------------

int PhysicsWorld::Impl::AddProxy(Collider& c) {
    int slot;
    if (!freeProxies.empty()) {
        slot = freeProxies.back();
        freeProxies.pop_back();
    } else {
        slot = static_cast<int>(proxies.size());
        proxies.emplace_back();
        hot.emplace_back();
    }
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
    int slot;
    if (!freeBodies.empty()) {
        slot = freeBodies.back();
        freeBodies.pop_back();
    } else {
        slot = static_cast<int>(bodies.size());
        bodies.emplace_back();
    }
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
    int entry;
    if (!freeShapeEntries.empty()) {
        entry = freeShapeEntries.back();
        freeShapeEntries.pop_back();
    } else {
        entry = static_cast<int>(shapeCache.size());
        shapeCache.emplace_back();
    }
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

// ---- broadphase pairs ----------------------------------------------------------------------

void PhysicsWorld::Impl::PairAdded(const btBroadphaseProxy* a, const btBroadphaseProxy* b) {
    int idx;
    if (!freeRecords.empty()) {
        idx = freeRecords.back();
        freeRecords.pop_back();
    } else {
        idx = static_cast<int>(records.size());
        records.emplace_back();
    }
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

// The solver (and Bullet's wake-ups by kinematic objects) see the manifolds with contact
// points only, in the order OrderManifolds gave them: an empty one is there or not as the
// broadphase happened to keep its pair, and its place would move the others in Bullet's sort.
void PhysicsWorld::Impl::DynamicsWorld::solveConstraints(btContactSolverInfo& info) {
    Dispatcher& d = impl->dispatcher;
    d.solving = true;
    btDiscreteDynamicsWorld::solveConstraints(info);
    d.solving = false;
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
    const int bodySlot = -idx - 2;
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
    const int bodySlot = -idx - 2;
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
    const btBroadphaseProxy* ha = a.trigger ? nullptr : a.bt->getBroadphaseHandle();
    const btBroadphaseProxy* hb = b.trigger ? nullptr : b.bt->getBroadphaseHandle();
    const btVector3& minA = ha ? ha->m_aabbMin : a.lastMin;
    const btVector3& maxA = ha ? ha->m_aabbMax : a.lastMax;
    const btVector3& minB = hb ? hb->m_aabbMin : b.lastMin;
    const btVector3& maxB = hb ? hb->m_aabbMax : b.lastMax;
    return minA.x() <= maxB.x() && minB.x() <= maxA.x() && minA.y() <= maxB.y() &&
           minB.y() <= maxA.y() && minA.z() <= maxB.z() && minB.z() <= maxA.z();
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

// ---- the step -----------------------------------------------------------------------------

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
void PhysicsWorld::Impl::FitBounds(Proxy& p, int slot) {
    btVector3 lo, hi;
    p.shape->getAabb(p.bt->getWorldTransform(), lo, hi);
    const btVector3 slack(kBoundsSlack, kBoundsSlack, kBoundsSlack);
    lo -= slack;
    hi += slack;
    const bool inside = p.fatValid && lo.x() >= p.fatMin.x() && lo.y() >= p.fatMin.y() &&
                        lo.z() >= p.fatMin.z() && hi.x() <= p.fatMax.x() &&
                        hi.y() <= p.fatMax.y() && hi.z() <= p.fatMax.z();
    if (!inside) {
        const btVector3 ahead = (lo - p.lastMin) * btScalar(kBoundsLookAhead);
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
    broadphase.setAabb(p.bt->getBroadphaseHandle(), p.fatMin, p.fatMax, &dispatcher);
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
        }
    }
    pushList.clear();
    SleepStill();
    PushBodies();
}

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
void PhysicsWorld::Impl::SweepCollector::Run(const btDbvt& targets,
                                             btAlignedObjectArray<const btDbvtNode*>& stack) {
    Aim();
    ownTree = true;
    targets.rayTestInternal(targets.m_root, from.getOrigin(), to.getOrigin(), rayInverse, raySigns,
                            rayLength, castMin, castMax, stack, *this);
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

// True for an object a plain collider (neither a trigger nor on a body) may report with: a
// trigger, a collider of a kinematic body or a dynamic body. Parked objects are none of these.
bool PhysicsWorld::Impl::SweepTargetOf(const btCollisionObject& o) const {
    const int idx = o.getUserIndex();
    if (idx >= 0) {
        const Proxy& p = proxies[static_cast<std::size_t>(idx)];
        return p.active && (p.trigger || p.bodySlot >= 0);
    }
    return idx != -1;
}

// Brings the tree of sweep targets up to date with the world: objects join and leave it, and a
// target whose broadphase bounds left the room of its leaf gets a new leaf. Cheap when little
// changed; only steps with many plain sweeps use it.
void PhysicsWorld::Impl::SyncSweepTargets() {
    const btCollisionObjectArray& objects = bt.getCollisionObjectArray();
    if (sweepTargetList.empty()) {  // room for a level's worth, so later steps do not allocate
        sweepTargetList.reserve(1024);
        freeSweepTargets.reserve(1024);
    }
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
            int slot;
            if (!freeSweepTargets.empty()) {
                slot = freeSweepTargets.back();
                freeSweepTargets.pop_back();
            } else {
                slot = static_cast<int>(sweepTargetList.size());
                sweepTargetList.emplace_back();
            }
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
    if (targetsOnly && !p.trigger && p.bodySlot < 0) {
        cb.Run(sweepTargets, sweepStack);
    } else {
        cb.Run(broadphase, sweepStack);
    }
    p.pushedPos = p.pos;
    p.pushedRot = p.rot;
}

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
    for (auto* list : {&freeProxies, &released, &dirtyList, &awakeList, &sweepList, &pushList}) {
        list->reserve(colliders);
    }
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
