#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace platform {
class Engine;
class Button;
}  // namespace platform

namespace app {

/// How the bot steers.
enum class BotStyle {
    /// Taps once to start and never steers.
    Centre,
    /// Steers toward the best door, target, tube and open end object ahead, away from walls,
    /// spinners and closed end objects it cannot open.
    Greedy,
    /// Wanders to a random lane every so often (seeded).
    Random,
};

/// Parses "centre", "greedy" or "random"; false for anything else.
bool ParseBotStyle(const std::string& name, BotStyle& style);

/// A player that plays a level scene through the same path as a finger: it feeds pointer
/// presses, moves and releases to the engine's input before each frame, so the touch surface,
/// the touch controls and the game manager receive them. Between runs it can buy the
/// upgrades the balance covers and press the win canvas's next button.
class LevelBot {
public:
    /// A bot of a style; `seed` drives the random style.
    LevelBot(BotStyle style, unsigned long long seed);
    ~LevelBot();
    LevelBot(LevelBot&&) noexcept;
    LevelBot& operator=(LevelBot&&) noexcept;

    /// Starts over for a freshly loaded scene; `shop` lets it buy upgrades before the run.
    void BeginScene(bool shop);
    /// Feeds this frame's pointer events; call before each engine frame.
    void BeforeFrame(platform::Engine& engine);
    /// Presses the win canvas's next-level button once it can be pressed; true when pressed.
    bool PressNextLevel(platform::Engine& engine);
    /// Presses the failed canvas's retry button once it can be pressed; true when pressed.
    bool PressRetry(platform::Engine& engine);
    /// Upgrades bought in this scene so far: presses that raised an upgrade level (a refused
    /// press does not count).
    int purchases() const { return purchases_; }

    /// What the bot looks at in the loaded scene (defined with the bot's code).
    struct SceneView;

private:
    enum class Phase { Shopping, Starting, Running, Done };
    SceneView& View(platform::Engine& engine);
    bool Shop(platform::Engine& engine);
    void SettlePurchase();
    bool PressButton(platform::Engine& engine, platform::Button& button);
    bool PressNamed(platform::Engine& engine, const char* name);
    void Start(platform::Engine& engine);
    void Steer(platform::Engine& engine);
    float TargetX(platform::Engine& engine, float crowdX, float crowdZ);
    float StageStartZ();
    float RandomTarget();
    void MoveFinger(platform::Engine& engine, float pixels);

    BotStyle style_;
    std::mt19937_64 random_;
    Phase phase_ = Phase::Shopping;
    bool shop_ = false;
    bool held_ = false;
    bool releasePending_ = false;
    int purchases_ = 0;
    int shopPresses_ = 0;
    bool purchasePending_ = false;
    int levelsAtPress_ = 0;
    int framesInScene_ = 0;
    int regripFrames_ = 0;
    float sceneSeconds_ = 0.0f;
    float randomTarget_ = 0.0f;
    float nextRandomAt_ = 0.0f;
    bool inStage_ = false;      // the stage was under way at the last steering frame
    float stageStartZ_ = 0.0f;  // the fireman's z when the stage began
    glm::vec2 finger_{540.0f, 1300.0f};
    std::unique_ptr<SceneView> view_;             // gathered once per scene change
    std::vector<platform::Button*> shopButtons_;  // reused by every shopping frame
};

}  // namespace app
