/*
 * Plays levels without a window and reports what happened in each. The constructor builds the
 * scenes, the engine and the bot. For each level the bot acts, the engine ticks and a tracker
 * samples the game, until the level has been over for a while, time runs out or a stop is
 * requested; the end state is then read into the report. The scene stays loaded afterwards, so the
 * caller must move on to another one before playing again.
 */
#include "app/headless_game.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>
#include <ostream>
#include <unordered_map>

#include "app/game_setup.h"
#include "economy/save_data.h"
#include "endgame/high_score_manager.h"
#include "frame/level_manager.h"
#include "frame/player_pref_constants.h"
#include "frame/save_system.h"
#include "platform/core/engine.h"
#include "platform/core/stop_request.h"
#include "platform/storage/preference_store.h"
#include "run/formation_controller.h"
#include "run/game_manager.h"
#include "run/player_controller.h"
#include "run/stickman_controller.h"
#include "stage/collect_tube_controller.h"
#include "stage/creator_tube_controller.h"
#include "stage/fire_head_controller.h"

namespace app {

namespace {

using Prefs = Reusable::Save::PlayerPrefConstants;

// Seconds the bot waits after the level ends before it reads the results: the win canvas
// comes 2 s after completion with the default delays.
constexpr float kSettleSeconds = 2.5f;

// The step is the inverse of the precision: 1000 keeps three decimals, so 12.34567 becomes 12.346.
double Round(double v, double step = 1000.0) {
    return std::round(v * step) / step;
}

}  // namespace

// What the game shows only for a moment, sampled every frame of a level.
struct HeadlessGame::Tracker {
    int peakCrowd = 0;
    int swaps = 0;
    int doors = 0;
    bool stageEntered = false;
    float lbsCollected = 0.0f;
    float lbsPoured = 0.0f;
    // Set on the first sample that finds the game started, together with the money held then.
    // Without it Finish reports no earnings.
    bool started = false;
    float moneyAtStart = 0.0f;
    struct SlotState {
        platform::Handle<StickmanController> stickman;
        int type = 0;
        bool occupied = false;
    };
    // The last stickman seen in each slot, keyed by the slot's address. The key is only compared,
    // never followed.
    std::unordered_map<const platform::SceneObject*, SlotState> slots;
    platform::Handle<CollectTubeController> tube;
    platform::Handle<FireHeadController> head;
    bool stageSearched = false;  // the stage is built with the level: one search serves it

    void Sample(platform::Engine& engine);
    void SampleCrowd(FormationController& formation);
};

// Compares each slot with what it held at the last sample. For example, a slot that held type 1
// and now holds another stickman of type 2, not newly created, counts as one swap.
void HeadlessGame::Tracker::SampleCrowd(FormationController& formation) {
    peakCrowd = std::max(peakCrowd, formation.GetActiveStickman());
    for (const auto& handle : formation.activeStickmans) {
        StickmanController* s = handle.Get();
        // A handle may no longer lead to a stickman, and a stickman may have no slot; both are
        // passed over.
        platform::SceneObject* slot = s ? s->currentParent.Get() : nullptr;
        if (!slot) continue;
        // A slot seen for the first time gets a fresh, unoccupied state, so its first stickman is
        // not a swap.
        SlotState& state = slots[slot];
        // The same slot taken over by a stickman of another type that no tube made: a swap.
        if (state.occupied && state.stickman.Get() != s && state.type != s->stickmanType &&
            !s->isNewCreate()) {
            ++swaps;
        }
        // Stored on every sample, so the same change is not counted again in the next frame.
        state.occupied = true;
        state.stickman = s;
        state.type = s->stickmanType;
    }
}

void HeadlessGame::Tracker::Sample(platform::Engine& engine) {
    GameManager* game = GameManager::Instance();
    // Taken once per level: money that changes before this sample stays out of the level's
    // earnings.
    if (game && game->isGameStarted && !started) {
        started = true;
        moneyAtStart = GameData::SaveData::MoneyValue();
    }
    if (PlayerController* crowd = PlayerController::Instance()) {
        // Stays true once the stage has been reached, whatever the crowd does later.
        stageEntered = stageEntered || crowd->IsStage();
        if (FormationController* f = crowd->formationController.Get()) SampleCrowd(*f);
    }
    if (!stageSearched) {
        stageSearched = true;
        tube = engine.scene().FindObjectOfType<CollectTubeController>(true);
        head = engine.scene().FindObjectOfType<FireHeadController>(true);
    }
    // Keeps the highest reading, so a later drop in the current value does not lower the report.
    if (tube) lbsCollected = std::max(lbsCollected, tube->currentLbs());
    if (head) lbsPoured = std::max(lbsPoured, head->currentLbs);
}

// The engine is made from the options and scenes members, and members are initialised in the order
// the class declares them, so those two must be declared before it. One seed serves both the
// engine and the bot.
HeadlessGame::HeadlessGame(std::shared_ptr<const content::GameContent> content,
                           const RunnerOptions& options)
    : scenes_(std::make_shared<content::LevelSceneContent>(
          content::PrepareLevelScenes(std::move(content)))),
      options_(options),
      engine_(MakeGameEngine(options_, scenes_)),
      bot_(options.bot, options.seed) {
    // A phone's portrait screen in full HD: the bot's finger positions are laid out for it.
    engine_->input().SetScreenSize({1080.0f, 1920.0f});
}

HeadlessGame::~HeadlessGame() = default;

LevelReport HeadlessGame::PlayLevel(bool shop) {
    // Only a game with no scene yet loads one here. For later levels the caller has already
    // changed the scene, through AdvanceToNextLevel or by loading it.
    if (engine_->activeSceneIndex() < 0) LoadFirstScene(*engine_, *scenes_);
    LevelReport report;
    // Level and layout are read before the first frame, so the report names the level that is
    // about to be played.
    if (auto* save = Reusable::Save::SaveSystem::Instance())
        report.levelNumber = save->currentLevel;
    if (auto* levels = Reusable::Managers::LevelManager::Instance()) {
        report.layoutIndex = levels->currentLevelType1Content.levelIndex;
        const auto& layouts = scenes_->content->layouts;
        if (report.layoutIndex >= 0 && report.layoutIndex < static_cast<int>(layouts.size())) {
            report.layoutName = layouts[static_cast<std::size_t>(report.layoutIndex)].name;
        }
    }
    Tracker tracker;
    // The crowd owner empties this callback when it is made, so the scene is built by now.
    PlayerController::PlayerTouchDoorAction.Add(&tracker, [&tracker] { ++tracker.doors; });
    // Comes before the first BeforeFrame, so the bot knows from the start whether it may shop in
    // this scene.
    bot_.BeginScene(shop);
    const auto wallStart = std::chrono::steady_clock::now();
    double settle = 0.0;
    // Settling time adds up only while the game is finished: at 0.02 s a frame the loop runs about
    // 125 frames more. They count in the frames and simulated seconds too.
    while (settle < kSettleSeconds) {
        bot_.BeforeFrame(*engine_);
        engine_->Tick(options_.frameTime);
        ++report.frames;
        report.simulatedSeconds += options_.frameTime;
        // Sampled after the tick, so the figures include what this frame did.
        tracker.Sample(*engine_);
        GameManager* game = GameManager::Instance();
        if (game && game->isGameFinished) settle += options_.frameTime;
        // A stop ends the level early without marking it as timed out; the report holds what was
        // reached so far.
        if (platform::StopRequest::Requested()) break;
        if (report.simulatedSeconds > options_.maxSeconds) {
            report.timedOut = true;
            break;
        }
    }
    report.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    Finish(report, tracker);
    return report;
}

// Reads the end state from the live scene and the singletons, so it must run before another scene
// is loaded.
void HeadlessGame::Finish(LevelReport& report, Tracker& tracker) {
    platform::Scene& scene = engine_->scene();
    if (auto* levels = Reusable::Managers::LevelManager::Instance())
        report.won = levels->levelCompleted;
    if (PlayerController* crowd = PlayerController::Instance()) {
        report.fireRateBonus = crowd->FireRateMultiply();
        report.fireRangeBonus = crowd->FireRangeMultiply();
        report.damageBonus = crowd->DamageMultiply();
        if (FormationController* f = crowd->formationController.Get()) {
            report.finalCrowd = f->GetActiveStickman();
        }
    }
    // The callback holds a reference to the tracker, a local of PlayLevel, so it has to go before
    // that method returns.
    PlayerController::PlayerTouchDoorAction.Remove(&tracker);
    report.doorsPassed = tracker.doors;
    for (CreatorTubeController* tube : scene.FindObjectsOfType<CreatorTubeController>(true)) {
        report.stickmenCreated += tube->positionCounter;
    }
    if (HighScoreManager* scores = HighScoreManager::Instance()) {
        report.roadsEntered = scores->currentScore;
    }
    report.peakCrowd = tracker.peakCrowd;
    report.stageEntered = tracker.stageEntered;
    report.weaponSwaps = tracker.swaps;
    report.lbsCollected = tracker.lbsCollected;
    report.lbsPoured = tracker.lbsPoured;
    report.balance = GameData::SaveData::MoneyValue();
    // The balance less the money at the start: 150 at the start and 210 now gives 60.
    report.moneyEarned = tracker.started ? report.balance - tracker.moneyAtStart : 0.0f;
    report.storedHighScore = GameData::SaveData::HighScore();
    report.upgradesBought = bot_.purchases();
    report.stateHash = SceneStateHash(*engine_);
}

// Presses the canvas button (next level after a win, retry after a loss) and runs frames until
// the scene load it asks for has happened.
void HeadlessGame::AdvanceToNextLevel() {
    // The engine's load count tells when the new scene has come. The button is tried before every
    // frame until then, and after 600 frames the method returns even if nothing was loaded.
    const int loads = engine_->sceneLoads();
    for (int frame = 0; frame < 600 && engine_->sceneLoads() == loads; ++frame) {
        // Retry is tried only when the next-level button could not be pressed.
        if (!bot_.PressNextLevel(*engine_)) bot_.PressRetry(*engine_);
        bot_.BeforeFrame(*engine_);
        engine_->Tick(options_.frameTime);
    }
}

std::vector<LevelReport> HeadlessGame::Play(
    const std::function<void(const LevelReport&)>& onLevel) {
    std::vector<LevelReport> reports;
    for (int i = 0; i < options_.levels; ++i) {
        // The first level is played without the shop; the later ones allow it.
        reports.push_back(PlayLevel(i > 0));
        if (onLevel) onLevel(reports.back());
        // A timed-out level never reached its end canvas in time, so the series stops there. A
        // loss does not stop it: the level is retried and uses up one of the requested plays.
        if (reports.back().timedOut || platform::StopRequest::Requested()) break;
        // Nothing is pressed after the last level, so its scene stays loaded for the caller.
        if (i + 1 < options_.levels) AdvanceToNextLevel();
    }
    return reports;
}

// Boils the scene and the stored progress down to one number, so that two runs can be compared.
// Bytes are mixed in one after another, so the order of the objects counts as well as their
// content.
std::uint64_t SceneStateHash(platform::Engine& engine) {
    std::uint64_t hash = 1469598103934665603ull;
    const auto mix = [&hash](const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    };
    for (const auto& object : engine.scene().objects()) {
        // Objects already being destroyed are left out, as they are on their way out of the scene.
        if (object->IsDestroying()) continue;
        mix(object->name().data(), object->name().size());
        const glm::vec3 p = object->transform().position();
        for (int axis = 0; axis < 3; ++axis) {
            // Positions count in hundredths: 1.234 is mixed in as 123, so most smaller differences
            // do not change the hash.
            const long long rounded = std::llround(static_cast<double>(p[axis]) * 100.0);
            mix(&rounded, sizeof rounded);
        }
    }
    const platform::PreferenceStore& prefs = engine.prefs();
    // Money and high score are rounded to hundredths as well. An array of one integer type has no
    // padding, so its bytes can be hashed whole.
    const long long stored[] = {
        prefs.GetInt(Prefs::CURRENT_LEVEL_KEY, 1),
        std::llround(GameData::SaveData::MoneyValue() * 100.0),
        std::llround(GameData::SaveData::HighScore() * 100.0),
    };
    mix(stored, sizeof stored);
    return hash;
}

std::string LevelReport::ToJson(bool timing) const {
    // The ordered kind keeps the keys as they are added here, so the output reads in this order.
    nlohmann::ordered_json j;
    j["level"] = levelNumber;
    j["layout"] = layoutIndex;
    j["layoutName"] = layoutName;
    j["won"] = won;
    // The key is present only for a level that timed out.
    if (timedOut) j["timedOut"] = true;
    j["frames"] = frames;
    j["simulatedSeconds"] = Round(simulatedSeconds);
    j["peakCrowd"] = peakCrowd;
    j["finalCrowd"] = finalCrowd;
    j["doorsPassed"] = doorsPassed;
    j["bonuses"] = {{"fireRate", Round(fireRateBonus)},
                    {"fireRange", Round(fireRangeBonus)},
                    {"damage", Round(damageBonus)}};
    j["weaponSwaps"] = weaponSwaps;
    j["stageEntered"] = stageEntered;
    j["lbsCollected"] = Round(lbsCollected);
    j["lbsPoured"] = Round(lbsPoured);
    j["stickmenCreated"] = stickmenCreated;
    j["roadsEntered"] = roadsEntered;
    j["moneyEarned"] = Round(moneyEarned, 100.0);
    j["balance"] = Round(balance, 100.0);
    j["storedHighScore"] = Round(storedHighScore);
    j["upgradesBought"] = upgradesBought;
    // Written as 16 hex digits in a string, because many JSON readers hold numbers as doubles and
    // would lose the low bits of a 64-bit value.
    j["stateHash"] = fmt::format("{:016x}", stateHash);
    // Wall-clock figures differ from run to run; leaving them out lets the reports of equal runs
    // be compared as text.
    if (timing) {
        j["wallSeconds"] = Round(wallSeconds, 10000.0);
        // Simulated time over real time, with one decimal: 60 s played in 0.8 s gives 75. No
        // measured time gives 0 instead of a division by zero.
        j["simulatedPerWallSecond"] =
            wallSeconds > 0.0 ? Round(simulatedSeconds / wallSeconds, 10.0) : 0.0;
    }
    return j.dump();
}

}  // namespace app
