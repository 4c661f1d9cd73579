#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/handle.h"
#include "platform/pool/chunk_lists.h"
#include "platform/pool/stable_vector.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"

namespace platform::tween {

/// The engine service that owns and steps every tween of the game, once per frame after
/// routines and delayed calls (EngineSystem::OnTweens). Reach it with
/// Engine::Current().GetOrAddSystem<TweenSystem>(); the free functions of tween.h do that.
///
/// Tween records, sequence steps and shake waypoints live in pools that finished tweens hand
/// on, and callbacks keep small captures in place (see InlineFunction), so neither stepping
/// nor starting a tween allocates once the pools have grown to the busiest moment so far.
/// Records keep a block of room above that moment, made when the system is made and at every
/// scene load, so a level busier than the ones before grows them while it loads, not in play.
/// A record never moves, so callbacks may start tweens while one is being stepped.
/// A tween whose target object is destroyed (or being destroyed) ends silently: no callback
/// runs and the object is not touched again.
class TweenSystem : public EngineSystem, public Tracked {
public:
    /// Bytes a value tween's getter and setter keep in place: enough for the user's own
    /// callable wrapped by the To makers.
    static constexpr std::size_t kValueCallableBytes = 64;
    /// Reads a value tween's start value.
    using ValueGetter = InlineFunction<glm::vec4(), kValueCallableBytes>;
    /// Writes a value tween's value on every step.
    using ValueSetter = InlineFunction<void(const glm::vec4&), kValueCallableBytes>;

    /// A tween system for `engine` (its random generator feeds the shakes).
    explicit TweenSystem(Engine& engine);
    ~TweenSystem() override;

    /// The system of the running engine, made on first use.
    static TweenSystem& Get();

    /// Easing of tweens that name none (OutQuad unless changed).
    Ease defaultEase() const { return defaultEase_; }
    void SetDefaultEase(Ease ease) { defaultEase_ = ease; }

    /// Advances every playing tween by the frame's game or real time.
    void OnTweens(float delta, float unscaledDelta) override;
    /// Drops tweens whose targets went with the unloaded scene.
    void OnSceneUnloaded() override;
    /// Makes room, while the level loads, for a block of records above the most used so far.
    void OnSceneLoaded() override;
    /// Records that can be in use before one more block must be made (for tests).
    std::size_t recordCapacity() const { return records_.capacity(); }

    /// Kills every tween; returns how many top-level tweens were killed.
    int KillAll(bool complete);
    /// Kills every tween of `target`, with the sequences they belong to.
    int Kill(const SceneObject& target, bool complete);
    /// True while a tween of `target` exists, paused ones included.
    bool IsTweening(const SceneObject& target) const;
    /// Pauses (or resumes) every tween of `target`; returns how many changed.
    int SetPaused(const SceneObject& target, bool paused);
    /// Number of live tweens, nested ones included (for tests and diagnostics).
    int ActiveCount() const;

    // Makers used by the free functions of tween.h.
    Tween MakeMove(Transform& t, const glm::vec3& to, float duration, bool local, int axis);
    Tween MakeRotate(Transform& t, const glm::vec3& to, float duration, bool local,
                     RotateMode mode);
    Tween MakeScale(Transform& t, const glm::vec3& to, float duration);
    Tween MakeJump(Transform& t, const glm::vec3& to, float power, int jumps, float duration,
                   bool local);
    Tween MakeShake(Transform& t, float duration, const glm::vec3& strength, int vibrato,
                    float randomness, bool snapping, bool fadeOut, bool rotation);
    Tween MakeValue(SceneObject& target, ValueGetter getter, ValueSetter setter,
                    const glm::vec4& from, const glm::vec4& to, float duration);
    /// A float from `from` to `to`; the setter is kept as given (no wrapper around it).
    Tween MakeFloat(SceneObject& target, float from, float to, float duration,
                    InlineFunction<void(float)> setter);
    Sequence MakeSequence(SceneObject& target);

private:
    friend class Tween;
    friend class Sequence;

    enum class Kind : std::uint8_t {
        Move,
        Rotate,
        Scale,
        Jump,
        ShakePosition,
        ShakeRotation,
        Value,
        Sequence
    };
    enum class State : std::uint8_t { Free, Active, Dead };

    /// One step of a sequence: a nested tween or a callback, placed at a time.
    struct Item {
        std::uint32_t index = 0;
        std::uint32_t generation = 0;
        float at = 0.0f;
        Callback callback;
    };
    static constexpr std::size_t kStepsPerChunk = 8;
    static constexpr std::size_t kWaypointsPerChunk = 16;
    using ItemList = ChunkLists<Item, kStepsPerChunk>::List;
    using WaypointList = ChunkLists<glm::vec3, kWaypointsPerChunk>::List;

    /// Everything one tween needs; a union of the settings of all kinds, reused from a pool.
    struct Record {
        std::uint32_t generation = 1;
        State state = State::Free;
        Kind kind = Kind::Value;
        bool fresh = false;
        bool paused = false;
        bool unscaled = false;
        bool relative = false;
        bool started = false;
        bool completed = false;
        bool busy = false;
        bool completeRequested = false;
        bool local = false;
        int axis = -1;
        RotateMode rotateMode = RotateMode::Shortest;
        Handle<SceneObject> target;
        std::uint32_t parent = kNone;
        float delay = 0.0f;
        float duration = 0.0f;
        int loops = 1;
        LoopType loopType = LoopType::Restart;
        Ease ease = Ease::OutQuad;
        // Time into the tween, summed in double precision: 180 frames of 1/60 s must reach 3 s
        // exactly, not 2.9999979 s, or a 3 s tween ends a frame late at 60 frames a second.
        double position = 0.0;
        float lastBody = -1.0f;
        glm::vec4 from{0.0f};
        glm::vec4 to{0.0f};
        glm::quat qFrom{1, 0, 0, 0};
        glm::quat qTo{1, 0, 0, 0};
        float jumpPower = 0.0f;
        int jumps = 1;
        glm::vec3 strength{0.0f};
        int vibrato = 10;
        float randomness = 90.0f;
        bool snapping = false;
        bool fadeOut = true;
        WaypointList waypoints;  // a shake's, in waypoints_
        ValueGetter getter;
        ValueSetter setter;
        InlineFunction<void(float)> floatSetter;  // a float tween's setter, used instead of setter
        Callback onStart, onUpdate, onComplete, onKill;
        ItemList items;  // a sequence's steps, in items_
        float lastItemAt = 0.0f;
    };
    static constexpr std::uint32_t kNone = 0xffffffffu;
    // Records made at a time, and the fewest the system keeps room for.
    static constexpr std::size_t kRecordBlock = 64;
    static constexpr std::size_t kInitialRecords = 2 * kRecordBlock;

    std::uint32_t NewRecord();
    void Reserve(std::size_t records);
    void MakeRoom();

    Tween Allocate(Kind kind, SceneObject& target, float duration);
    // A transform tween towards `to` (position, angles or scale, world or local); the maker adds
    // what its kind needs on top.
    Tween AllocateToward(Kind kind, Transform& t, const glm::vec3& to, float duration, bool local);
    Record* Find(std::uint32_t index, std::uint32_t generation);
    const Record* Find(std::uint32_t index, std::uint32_t generation) const;
    bool Alive(std::uint32_t index, std::uint32_t generation) const;
    std::uint32_t RootOf(std::uint32_t index) const;
    static bool TargetAlive(const Record& r);
    static float CycleLength(const Record& r);
    static float Span(const Record& r);

    bool Goto(std::uint32_t index, double position);
    bool Notify(std::uint32_t index, std::uint32_t generation, bool done);
    void Start(Record& r);
    void Render(Record& r, float body, bool done);
    void Apply(Record& r, float eased);
    void BuildShake(Record& r);
    glm::vec3 ShakeOffset(const Record& r, float progress) const;
    void AdvanceSequence(std::uint32_t index, float fromBody, float toBody);
    bool SequenceSpan(std::uint32_t index, float from, float to, bool forward, bool callbacks);
    void GotoChild(std::uint32_t index, std::uint32_t generation, float at, float local);

    void KillRecord(std::uint32_t index, bool complete);
    void Finish(std::uint32_t index);
    void Discard(std::uint32_t index);
    void Cleanup();
    void Unwind();
    void AddItem(std::uint32_t seq, const Tween& tween, float at);

    Engine* engine_;
    Ease defaultEase_ = Ease::OutQuad;
    // Records never move (callbacks may start tweens while one is being stepped); the lists
    // of indices are kept as long as the records, so none of them grows once a level has
    // reached its busiest moment.
    StableVector<Record, kRecordBlock> records_;
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> pendingFree_;
    std::vector<std::uint32_t> freshList_;
    // Steps of every sequence and waypoints of every shake, in chunks that finished ones hand
    // on to the next ones.
    ChunkLists<Item, kStepsPerChunk> items_;
    ChunkLists<glm::vec3, kWaypointsPerChunk> waypoints_;
    int depth_ = 0;
};

}  // namespace platform::tween
