#include "app/level_bot.h"

#include <algorithm>
#include <cmath>

#include "content/level_scene.h"
#include "economy/incremental_button.h"
#include "economy/incremental_manager.h"
#include "economy/save_data.h"
#include "economy/upgrade_manager.h"
#include "endgame/end_game_object_controller.h"
#include "frame/game_config_behaviour.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "run/formation_controller.h"
#include "run/game_manager.h"
#include "run/object_movement_controller.h"
#include "run/player_controller.h"
#include "run/player_movement_controller.h"
#include "run/stickman_controller.h"
#include "shooting/door_type1_controller.h"
#include "shooting/door_type2_controller.h"
#include "shooting/obstacle_controller.h"
#include "shooting/wall_obstacle.h"
#include "stage/big_jelly_controller.h"
#include "stage/blob_big_controller.h"
#include "stage/creator_tube_controller.h"
#include "stage/fire_head_controller.h"

namespace app {

namespace {

// The finger's distances are laid out for a full-HD portrait screen and scale with the screen
// (the window's may be any size; at full HD every figure stays exactly as written).
constexpr glm::vec2 kLayoutScreen{1080.0f, 1920.0f};
// Where the finger rests: upper middle of a portrait screen, clear of every button.
constexpr float kRestY = 1300.0f;
// Fastest a finger moves, in pixels per frame.
constexpr float kMaxFingerStep = 45.0f;
// How close to a screen edge the finger comes before it lifts to grip again.
constexpr float kEdge = 10.0f;

glm::vec2 LayoutScale(const platform::Input& input) {
    return input.screenSize() / kLayoutScreen;
}

glm::vec2 RestPoint(const platform::Input& input) {
    return {0.5f * input.screenSize().x, kRestY * LayoutScale(input).y};
}
// How far ahead the greedy bot looks, in world units.
constexpr float kLookAhead = 26.0f;
constexpr float kLaneMin = -2.4f, kLaneMax = 2.4f;

float Kernel(float dx, float width) {
    const float t = dx / width;
    return std::exp(-t * t);
}

// Damage per second of one stickman of a type with the crowd's fire-rate and damage bonuses:
// a slow heavy weapon loses more to a negative fire-rate bonus than a quick light one.
float TypeStrength(int type) {
    const auto* config = Reusable::Managers::GameConfigBehaviour::CurrentConfig();
    const auto* d = config ? config->Stickman(type) : nullptr;
    if (!d) return 0.0f;
    PlayerController* crowd = PlayerController::Instance();
    const float rate = crowd ? crowd->FireRateMultiply() : 0.0f;
    const float damage = crowd ? crowd->DamageMultiply() : 0.0f;
    return std::max(0.0f, d->AttakSpeed + rate) * std::max(0.0f, d->Power + damage);
}

FormationController* Formation() {
    PlayerController* crowd = PlayerController::Instance();
    return crowd ? crowd->formationController.Get() : nullptr;
}

// The crowd's weapon: the type of its first living member. Not the crowd owner's first
// stickman: that is the one made at the start, which a weapon door replaces.
int CrowdType() {
    if (FormationController* formation = Formation()) {
        for (const auto& member : formation->activeStickmans) {
            if (StickmanController* s = member.Get(); s && !s->isDead()) return s->stickmanType;
        }
    }
    return 0;
}

// Damage per second of the whole crowd with the bonuses it has picked up.
float CrowdDamagePerSecond() {
    FormationController* formation = Formation();
    if (!formation) return 0.0f;
    float total = 0.0f;
    for (const auto& member : formation->activeStickmans) {
        if (StickmanController* s = member.Get(); s && !s->isDead())
            total += TypeStrength(s->stickmanType);
    }
    return total;
}

// Whether the crowd, lined up with a locked weapon door `dz` ahead, wears the lock down before
// it gets there. Its shots reach only so far, so the door takes hits only for the last stretch.
bool CanShootOpen(const DoorType2Controller& door, float dz) {
    const auto* config = Reusable::Managers::GameConfigBehaviour::CurrentConfig();
    PlayerController* crowd = PlayerController::Instance();
    if (!config || !crowd || config->playerMovementSpeed <= 0.0f) return false;
    const float range = config->projectileLife + crowd->FireRangeMultiply();
    const float seconds = std::min(dz, range) / config->playerMovementSpeed;
    return CrowdDamagePerSecond() * seconds >= door.mainValue;
}

// What walking through a weapon door is worth: a better weapon pulls in proportion to the
// strength it adds, if the door is open or the crowd can shoot it open on the way; a worse one
// that would let the crowd in is to be kept away from (an equal one only wastes the swap); a
// door that stays locked changes nothing.
float WeaponDoorValue(const DoorType2Controller& door, float dz, float own) {
    const float gain = TypeStrength(door.doorIndex) - own;
    const bool opens = !door.isDoorFirstState || CanShootOpen(door, dz);
    if (!opens) return 0.0f;
    if (gain > 0.0f) return 6.0f + 6.0f * gain;
    return gain < 0.0f ? -8.0f : -2.0f;
}

// A score for standing at lane x, summed over the objects ahead of the crowd.
struct LaneScores {
    static constexpr int kCount = 49;
    float score[kCount] = {};
    static float X(int i) {
        return kLaneMin + (kLaneMax - kLaneMin) * static_cast<float>(i) / (kCount - 1);
    }
    void Add(float objectX, float width, float amount) {
        for (int i = 0; i < kCount; ++i) score[i] += amount * Kernel(X(i) - objectX, width);
    }
};

float Nearness(float dz) {
    return 1.0f / (1.0f + dz / 6.0f);
}

// True when a scene find would return this component: not being destroyed, on an object that
// is active in the hierarchy.
bool Findable(const platform::Component& c) {
    return !c.IsDestroying() && c.Object().activeInHierarchy();
}

// Calls `fn` for every findable item of a view's list from `from` ahead of the crowd to the
// look-ahead, in creation order (the order a scene find gives).
template <class T, class Fn>
void ForAhead(const std::vector<T*>& items, float crowdZ, Fn&& fn, float from = 0.3f) {
    for (T* item : items) {
        if (!Findable(*item)) continue;
        const glm::vec3 p = item->transform().position();
        const float dz = p.z - crowdZ;
        if (dz > from && dz < kLookAhead) fn(*item, p, dz);
    }
}

// Doors still count until the crowd is this far past them: the stickmen run a little ahead of
// the point the bot steers, and a swerve while they are in the door line would take the
// neighbouring door as well.
constexpr float kDoorBehind = -1.2f;

}  // namespace

// Everything the bot looks at in the scene, in creation order, inactive and dying ones
// included (each use skips what a scene find would skip). Gathered in one pass over the scene
// and again only when the scene's structure changes, so a steady frame neither scans the
// scene nor allocates.
struct LevelBot::SceneView {
    const platform::Scene* scene = nullptr;
    unsigned long long version = 0;
    std::vector<DoorType1Controller*> doors1;
    std::vector<DoorType2Controller*> doors2;
    std::vector<Obstacles::WallObstacle*> walls;
    std::vector<ObstacleController*> spinners;
    std::vector<BlobBigController*> blobs;
    std::vector<BigJellyController*> jellies;
    std::vector<EndGameObjectController*> endObjects;
    std::vector<CreatorTubeController*> tubes;
    std::vector<FireHeadController*> heads;
    std::vector<IncrementalButton*> shopItems;
    std::vector<platform::SceneObject*> money;

    // Starts with room for what a shipped level holds, so the first gather, which comes in the
    // middle of the run when the bot first steers, allocates nothing either.
    SceneView() {
        Reserve();
        money.reserve(kMoneyRoom);
    }

    bool Current(const platform::Scene& s) const {
        return scene == &s && version == s.structureVersion();
    }
    void Gather(const platform::Scene& s);

private:
    static constexpr std::size_t kListRoom = 64;
    static constexpr std::size_t kMoneyRoom = 1024;

    template <class T>
    static void Keep(platform::Component& c, std::vector<T*>& list) {
        if (T* t = platform::ComponentCast<T>(c)) list.push_back(t);
    }
    // Calls `fn` on each list of components (every list but the money).
    template <class Fn>
    void EachComponentList(Fn&& fn) {
        fn(doors1);
        fn(doors2);
        fn(walls);
        fn(spinners);
        fn(blobs);
        fn(jellies);
        fn(endObjects);
        fn(tubes);
        fn(heads);
        fn(shopItems);
    }
    void Clear();
    void Reserve();
};

void LevelBot::SceneView::Clear() {
    EachComponentList([](auto& list) { list.clear(); });
    money.clear();
}

// Room for twice what a level starts with (and at least kListRoom of each): the lists are gathered
// again whenever the scene's structure changes, and a level that spawns more of something then
// does not make them grow mid-run.
void LevelBot::SceneView::Reserve() {
    const auto room = [](auto& list) { list.reserve(std::max(kListRoom, 2 * list.size())); };
    EachComponentList(room);
    room(money);
}

void LevelBot::SceneView::Gather(const platform::Scene& s) {
    const bool newScene = scene != &s;
    Clear();
    for (const auto& object : s.objects()) {
        if (object->CompareTag("Money")) money.push_back(object.get());
        for (const auto& owned : object->components()) {
            platform::Component& c = *owned;
            EachComponentList([&c](auto& list) { Keep(c, list); });
        }
    }
    if (newScene) Reserve();
    scene = &s;
    version = s.structureVersion();
}

namespace {

void ScoreTrack(const LevelBot::SceneView& view, float crowdZ, LaneScores& lanes) {
    ForAhead(
        view.doors1, crowdZ,
        [&](DoorType1Controller& d, glm::vec3 p, float dz) {
            if (d.isDoorOpen) lanes.Add(p.x, 1.0f, d.mainValue * 0.6f * Nearness(dz));
        },
        kDoorBehind);
    const float own = TypeStrength(CrowdType());
    ForAhead(
        view.doors2, crowdZ,
        [&](DoorType2Controller& d, glm::vec3 p, float dz) {
            lanes.Add(p.x, 1.0f, WeaponDoorValue(d, dz, own) * Nearness(dz));
        },
        kDoorBehind);
    ForAhead(view.walls, crowdZ, [&](Obstacles::WallObstacle& w, glm::vec3 p, float dz) {
        if (!w.isObsDisabled) lanes.Add(p.x, 1.0f, -8.0f * Nearness(dz));
    });
    ForAhead(view.spinners, crowdZ, [&](ObstacleController&, glm::vec3 p, float dz) {
        lanes.Add(p.x, 1.3f, -12.0f * Nearness(dz));
    });
    ForAhead(view.blobs, crowdZ, [&](BlobBigController& b, glm::vec3 p, float dz) {
        if (b.isOpen) lanes.Add(p.x, 1.5f, 0.3f * (b.maxHealth - b.currentHealth) * Nearness(dz));
    });
    ForAhead(view.jellies, crowdZ, [&](BigJellyController& j, glm::vec3 p, float dz) {
        if (j.isOpen)
            lanes.Add(p.x, 1.5f, 0.3f * static_cast<float>(j.jellyPieces.size()) * Nearness(dz));
    });
    for (platform::SceneObject* money : view.money) {
        // The tag is checked again in case it changed since the view was gathered.
        if (money->IsDestroying() || !money->activeInHierarchy() || !money->CompareTag("Money"))
            continue;
        const glm::vec3 p = money->transform().position();
        if (p.z - crowdZ > 0.3f && p.z - crowdZ < 12.0f) lanes.Add(p.x, 0.5f, 0.4f);
    }
}

// In the run-out only the nearest row of end objects counts: open ones pay, closed ones kill.
void ScoreRunout(const LevelBot::SceneView& view, float crowdZ, LaneScores& lanes) {
    float nearest = kLookAhead;
    ForAhead(view.endObjects, crowdZ, [&](EndGameObjectController&, glm::vec3, float dz) {
        nearest = std::min(nearest, dz);
    });
    ForAhead(view.endObjects, crowdZ, [&](EndGameObjectController& o, glm::vec3 p, float dz) {
        if (dz > nearest + 1.0f) return;
        lanes.Add(p.x, 0.8f, o.IsOpen() ? 6.0f : -0.05f * o.objectHealth);
    });
}

// How far the stage carries the crowd forward while the fire head pours.
constexpr float kStageAdvance = 6.75f;
// Sideways and forward distance at which a spinner's sphere takes a stickman, with a little to
// spare.
constexpr float kSpinnerReach = 0.9f;
// A patrolling spinner sweeps the whole track between these world x.
constexpr float kPatrolMin = -1.9f, kPatrolMax = 1.9f;

// Whether the fireman, carried along lane x over the stage's stretch from `fromZ` to `toZ`,
// meets a spinner that is still up: it would take him and the fire head he carries, and the
// rest of the load would pour into nothing. A patrolling spinner may be anywhere on its sweep
// by the time he gets there, so it counts in every lane it sweeps.
bool SpinnerInLane(const LevelBot::SceneView& view, float x, float fromZ, float toZ) {
    for (ObstacleController* spinner : view.spinners) {
        if (!Findable(*spinner) || spinner->closeCount > 0) continue;
        const glm::vec3 p = spinner->transform().position();
        if (p.z <= fromZ - kSpinnerReach || p.z >= toZ + kSpinnerReach) continue;
        auto* patrol = spinner->Object().GetComponent<ObjectMovementController>();
        const bool patrols = patrol && patrol->enabled() && patrol->canMove && patrol->speed > 0.0f;
        const float left = patrols ? kPatrolMin : p.x;
        const float right = patrols ? kPatrolMax : p.x;
        if (x > left - kSpinnerReach && x < right + kSpinnerReach) return true;
    }
    return false;
}

// While the fire head pours, the best tube is the one whose stickmen add the most strength for
// the lbs loaded (whole stickmen only), among the tubes whose lane keeps the fireman clear of
// spinners over the stage's stretch from `fromZ` (any tube if none does). The stretch is the
// whole stage's, not what is left of it, so the choice holds once he has passed a spinner.
bool PouringTarget(const LevelBot::SceneView& view, float fromZ, float& x) {
    PlayerController* crowd = PlayerController::Instance();
    if (!crowd || !crowd->IsStage()) return false;
    FireHeadController* head = nullptr;
    for (FireHeadController* h : view.heads) {
        if (Findable(*h)) {
            head = h;
            break;
        }
    }
    const float lbs = head ? head->CollectTubeLbsValue() : 0.0f;
    float best = -1.0f;
    bool bestSafe = false;
    bool found = false;
    for (CreatorTubeController* tube : view.tubes) {
        if (!Findable(*tube)) continue;
        if (!tube->isTubeOpen || tube->mainCreateValue <= 0.0f) continue;
        const float made = std::floor(lbs / tube->mainCreateValue);
        const float value = made * TypeStrength(tube->TubeIndex()) - 0.01f * tube->mainCreateValue;
        if (value <= -1.0f) continue;
        const float tubeX = tube->transform().position().x;
        const bool safe = !SpinnerInLane(view, tubeX, fromZ, fromZ + kStageAdvance);
        if (!found || (safe && !bestSafe) || (safe == bestSafe && value > best)) {
            best = value;
            bestSafe = safe;
            found = true;
            x = tubeX;
        }
    }
    return found;
}

// Sum of every upgrade level the shop can raise: the incremental items and the upgrade panel's
// two. A completed purchase raises exactly one of them by one.
int UpgradeLevels() {
    int total =
        GameData::SaveData::AddMemberUpgradeLevel() + GameData::SaveData::IncomeUpgradeLevel();
    if (IncrementalManager* items = IncrementalManager::instance()) {
        for (std::size_t i = 0; i < items->incrementalList.size(); ++i)
            total += static_cast<int>(items->GetLevel(static_cast<int>(i)));
    }
    return total;
}

}  // namespace

bool ParseBotStyle(const std::string& name, BotStyle& style) {
    if (name == "centre" || name == "center") {
        style = BotStyle::Centre;
    } else if (name == "greedy") {
        style = BotStyle::Greedy;
    } else if (name == "random") {
        style = BotStyle::Random;
    } else {
        return false;
    }
    return true;
}

LevelBot::LevelBot(BotStyle style, unsigned long long seed)
    : style_(style), random_(seed), view_(std::make_unique<SceneView>()) {}

LevelBot::~LevelBot() = default;
LevelBot::LevelBot(LevelBot&&) noexcept = default;
LevelBot& LevelBot::operator=(LevelBot&&) noexcept = default;

LevelBot::SceneView& LevelBot::View(platform::Engine& engine) {
    if (!view_) view_ = std::make_unique<SceneView>();
    if (!view_->Current(engine.scene())) view_->Gather(engine.scene());
    return *view_;
}

void LevelBot::BeginScene(bool shop) {
    phase_ = shop ? Phase::Shopping : Phase::Starting;
    shop_ = shop;
    held_ = false;
    releasePending_ = false;
    purchases_ = 0;
    shopPresses_ = 0;
    purchasePending_ = false;
    framesInScene_ = 0;
    sceneSeconds_ = 0.0f;
    nextRandomAt_ = 0.0f;
    randomTarget_ = 0.0f;
    finger_ = {540.0f, kRestY};
    inStage_ = false;
    if (view_) view_->scene = nullptr;  // a new scene: gather again
}

void LevelBot::BeforeFrame(platform::Engine& engine) {
    ++framesInScene_;
    sceneSeconds_ += engine.time().unscaledDeltaTime();
    // The lists of what the bot looks at (the track, the shop) are made in the scene's first
    // frame, with the level's build, so its first look later finds them made and with room.
    if (framesInScene_ == 1) View(engine);
    SettlePurchase();
    platform::Input& input = engine.input();
    if (releasePending_) {
        input.FeedPointerUp(finger_);
        releasePending_ = false;
        return;
    }
    GameManager* game = GameManager::Instance();
    if (!game) return;
    switch (phase_) {
        case Phase::Shopping:
            // Waits out the scene's start locks, then buys one upgrade every other frame.
            if (sceneSeconds_ < 0.4f || Shop(engine)) return;
            phase_ = Phase::Starting;
            return;
        case Phase::Starting:
            if (sceneSeconds_ >= 0.5f) Start(engine);
            return;
        case Phase::Running:
            if (game->isGameFinished) {
                if (held_) input.FeedPointerUp(finger_);
                held_ = false;
                phase_ = Phase::Done;
                return;
            }
            if (!game->isGameStarted && !game->IsFinalState()) {
                Start(engine);
                return;
            }
            if (style_ != BotStyle::Centre) Steer(engine);
            return;
        case Phase::Done:
            return;
    }
}

void LevelBot::Start(platform::Engine& engine) {
    finger_ = RestPoint(engine.input());
    engine.input().FeedPointerMove(finger_);
    engine.input().FeedPointerDown(finger_);
    held_ = true;
    phase_ = Phase::Running;
    if (style_ == BotStyle::Centre) {
        releasePending_ = true;
        held_ = false;
    }
}

bool LevelBot::PressButton(platform::Engine& engine, platform::Button& button) {
    auto* rect = button.Object().GetComponent<platform::RectTransform>();
    if (!rect || !button.IsPressable()) return false;
    finger_ = rect->ScreenRect().center();
    engine.input().FeedPointerMove(finger_);
    engine.input().FeedPointerDown(finger_);
    releasePending_ = true;
    return true;
}

// A press is a purchase only if an upgrade level rose by the time the click was handled; a
// button can take a press that its manager then refuses.
void LevelBot::SettlePurchase() {
    if (!purchasePending_ || UpgradeLevels() <= levelsAtPress_) return;
    ++purchases_;
    purchasePending_ = false;
}

// One purchase attempt per call: the first affordable button (interactable: the money covers
// its price and it is not maxed) in a fixed order, the incremental items in scene order (Lbs,
// Stickman, Income), then the upgrade panel's add member and income; not the cheapest. The
// shipped levels are tuned with this order.
bool LevelBot::Shop(platform::Engine& engine) {
    if (!shop_ || shopPresses_ >= 40) return false;
    std::vector<platform::Button*>& buttons = shopButtons_;
    buttons.clear();
    for (IncrementalButton* b : View(engine).shopItems) {
        if (!Findable(*b)) continue;
        if (auto* button = b->Object().GetComponent<platform::Button>()) buttons.push_back(button);
    }
    if (UpgradeManager* panel = UpgradeManager::instance()) {
        buttons.push_back(panel->addMemberButton.Get());
        buttons.push_back(panel->incomeUpgradeButton.Get());
    }
    for (platform::Button* button : buttons) {
        if (button && button->interactable() && PressButton(engine, *button)) {
            ++shopPresses_;
            purchasePending_ = true;
            levelsAtPress_ = UpgradeLevels();
            return true;
        }
    }
    return false;
}

bool LevelBot::PressNamed(platform::Engine& engine, const char* name) {
    if (releasePending_) return false;
    platform::SceneObject* object = engine.scene().Find(name);
    auto* button = object ? object->GetComponent<platform::Button>() : nullptr;
    return button && PressButton(engine, *button);
}

bool LevelBot::PressNextLevel(platform::Engine& engine) {
    return PressNamed(engine, content::kNextButtonName);
}

bool LevelBot::PressRetry(platform::Engine& engine) {
    return PressNamed(engine, content::kRetryButtonName);
}

float LevelBot::RandomTarget() {
    if (sceneSeconds_ >= nextRandomAt_) {
        std::uniform_real_distribution<float> lane(kLaneMin, kLaneMax);
        std::uniform_real_distribution<float> wait(0.8f, 2.5f);
        randomTarget_ = lane(random_);
        nextRandomAt_ = sceneSeconds_ + wait(random_);
    }
    return randomTarget_;
}

// Where the fireman stood when the stage began: the stage carries him forward from there.
float LevelBot::StageStartZ() {
    PlayerController* crowd = PlayerController::Instance();
    platform::SceneObject* pipe = crowd ? crowd->stickmanFiremanReference.Get() : nullptr;
    if (!pipe || !crowd->IsStage()) {
        inStage_ = false;
        return 0.0f;
    }
    if (!inStage_) {
        inStage_ = true;
        stageStartZ_ = pipe->transform().position().z;
    }
    return stageStartZ_;
}

float LevelBot::TargetX(platform::Engine& engine, float crowdX, float crowdZ) {
    if (style_ == BotStyle::Random) return RandomTarget();
    const SceneView& view = View(engine);
    float x = crowdX;
    if (PouringTarget(view, StageStartZ(), x)) return x;
    LaneScores lanes;
    GameManager* game = GameManager::Instance();
    if (game && game->IsFinalState()) {
        ScoreRunout(view, crowdZ, lanes);
    } else {
        ScoreTrack(view, crowdZ, lanes);
    }
    float best = -1e9f;
    for (int i = 0; i < LaneScores::kCount; ++i) {
        const float s = lanes.score[i] - 0.3f * std::abs(LaneScores::X(i) - crowdX);
        if (s > best) {
            best = s;
            x = LaneScores::X(i);
        }
    }
    return x;
}

void LevelBot::Steer(platform::Engine& engine) {
    PlayerMovementController* movement = PlayerMovementController::Instance();
    GameManager* game = GameManager::Instance();
    const auto* config = Reusable::Managers::GameConfigBehaviour::CurrentConfig();
    platform::SceneObject* sideways = movement ? movement->HorizontalMovementObject.Get() : nullptr;
    platform::Camera* camera = game ? game->OrtoCam.Get() : nullptr;
    if (!sideways || !camera || !config) return;
    const glm::vec3 at = sideways->transform().position();
    const float target = TargetX(engine, at.x, at.z);
    // World units of crowd movement per pixel of finger movement, sign included.
    const float worldPerPixel = camera->ScreenToWorldPoint({1.0f, 0.0f, 0.0f}).x -
                                camera->ScreenToWorldPoint({0.0f, 0.0f, 0.0f}).x;
    const float gain =
        worldPerPixel * config->playerSensitivity * movement->StageDragSensMultiply();
    if (std::abs(gain) < 1e-6f) return;
    const float step = kMaxFingerStep * LayoutScale(engine.input()).x;
    MoveFinger(engine, std::clamp((target - at.x) / gain, -step, step));
}

// Moves the held finger; at a screen edge it lifts and comes down again in the middle, as a
// person re-grips, so the crowd can keep moving the same way.
void LevelBot::MoveFinger(platform::Engine& engine, float pixels) {
    platform::Input& input = engine.input();
    if (!held_) {
        if (--regripFrames_ > 0) return;
        finger_ = RestPoint(input);
        input.FeedPointerMove(finger_);
        input.FeedPointerDown(finger_);
        held_ = true;
        return;
    }
    const float width = input.screenSize().x;
    const float x = finger_.x + pixels;
    const float edge = kEdge * LayoutScale(input).x;
    if (x < edge || x > width - edge) {
        input.FeedPointerUp(finger_);
        held_ = false;
        regripFrames_ = 2;
        return;
    }
    if (std::abs(pixels) < 0.5f) return;
    finger_.x = x;
    input.FeedPointerMove(finger_);
}

}  // namespace app
