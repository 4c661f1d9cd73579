// Internal to the physics world: PhysicsWorld::Impl, the records it keeps and the tuning its
// parts share. Only the physics world's own sources include it; Bullet types stay out of
// physics_world.h.
#pragma once

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/core/contact.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/bullet_memory.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact_table.h"
#include "platform/physics/overlap.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace platform {

namespace physics_detail {

// Room around a trigger's broadphase bounds, as Bullet gives every object.
inline constexpr btScalar kBoundsSlack = btScalar(0.02);
// Shapes the world keeps at most before it drops those no collider holds.
inline constexpr std::size_t kShapeCacheLimit = 512;
// Colliders waiting to join at the end of a frame from which they join ahead of the next step.
inline constexpr std::size_t kTakeInBatch = 64;
// Sweeps in one step from which they walk the tree of sweep targets rather than the broadphase.
inline constexpr std::size_t kSweepTargetsFrom = 48;
// Bullet user index 2 of a trigger's own collision object: its pairs skip Bullet's narrowphase.
inline constexpr int kTriggerMark = 1;

// Which Bullet object carries a collider: none yet, one of its own, or a dynamic body's compound
// shape (as one of its children).
enum class ProxyKind : std::uint8_t { None, Own, Child };

/// Bullet user index of a body's object: negative, so it never clashes with a collider slot, and
/// never -1, which marks a parked object.
inline int BodyUserIndex(int bodySlot) {
    return -(bodySlot + 2);
}
/// The body slot a (negative) Bullet user index names; the inverse of BodyUserIndex.
inline int BodySlotOfUserIndex(int userIndex) {
    return -userIndex - 2;
}

/// Index of a slot for a new entry of `list`: the last one freed (its old contents still there,
/// for the caller to overwrite), or else a new default entry at the end.
template <class List, class FreeList>
int TakeSlot(List& list, FreeList& freeSlots) {
    if (!freeSlots.empty()) {
        const int slot = freeSlots.back();
        freeSlots.pop_back();
        return slot;
    }
    list.emplace_back();
    return static_cast<int>(list.size()) - 1;
}

}  // namespace physics_detail

using physics_detail::BodySlotOfUserIndex;
using physics_detail::BodyUserIndex;
using physics_detail::ContactTable;
using physics_detail::EventKind;
using physics_detail::HashKey64;
using physics_detail::kBoundsSlack;
using physics_detail::kShapeCacheLimit;
using physics_detail::kSweepTargetsFrom;
using physics_detail::kTakeInBatch;
using physics_detail::kTriggerMark;
using physics_detail::PairEvent;
using physics_detail::PairKey;
using physics_detail::PlacedShape;
using physics_detail::PositionOf;
using physics_detail::ProxyKind;
using physics_detail::RotationOf;
using physics_detail::SplitPairKey;
using physics_detail::ToBt;
using physics_detail::ToGlm;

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
        void updateAabbs() override;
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
    // The solver, able to take room for a scene's bodies and contacts ahead of play: its lists
    // otherwise grow the first time a level's pieces fall on each other.
    struct Solver final : btSequentialImpulseConstraintSolver {
        void Reserve(int bodies, int contacts);
    };
    Solver solver;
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
    // Hands new pairs to the broadphase for a plain collider whose bounds were fitted anew, from
    // the tree of sweep targets (see HandOverPlainBounds).
    struct PlainPairFinder final : btDbvt::ICollide {
        Impl* impl = nullptr;
        btDbvtProxy* self = nullptr;
        void Process(const btDbvtNode* leaf) override;
    };
    std::vector<int> plainRefits;  // plain colliders whose bounds were fitted anew this step
    // Plain colliders that moved this step, by layer, and the layer most of them were on (kept
    // from step to step while none moves): the tree of sweep targets serves that layer.
    std::array<int, PhysicsWorld::kLayerCount> plainMoves{};
    int sweepLayer = -1;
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
    bool FitBounds(Proxy& p, int slot, bool handOverNew = true);
    void HandOverPlainBounds();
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

}  // namespace platform
