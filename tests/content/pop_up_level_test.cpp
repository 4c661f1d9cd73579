// The popups in the real levels: played the way the centre bot plays (one tap to start, no
// steering), a level shows its doors' bonuses, its opened weapon doors and its fallen
// stickmen, and everything the game does comes out exactly as it does without popups.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "content/content_loader.h"
#include "content/level_scene.h"
#include "content/templates/feedback_templates.h"
#include "feedback/pop_up_manager.h"
#include "frame/player_pref_constants.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/number_popup.h"
#include "platform/ui/text.h"
#include "run/formation_controller.h"
#include "run/game_manager.h"
#include "run/player_controller.h"
#include "shooting/door_type2_controller.h"
#include "shooting/wall_obstacle.h"
#include "support/centre_tap.h"
#include "support/shipped_content.h"

namespace {

using Prefs = Reusable::Save::PlayerPrefConstants;

std::shared_ptr<const content::LevelSceneContent> Scenes() {
    return testsupport::ShippedLevelScenes();
}

// The popups object the level scene made, if it made one (read while the scene is being built,
// when Find does not see its objects yet).
platform::SceneObject* BuiltPopUps(platform::Scene& scene) {
    for (const auto& object : scene.objects()) {
        if (object->GetComponent<General::PopUpManager>()) return object.get();
    }
    return nullptr;
}

// One popup as the player saw it appear.
struct Seen {
    std::string look;  // template name
    std::string text;  // what its Text read
    float time = 0.0f;
};

// What one play of a level did: a line per frame of what the game did, the popups seen, and
// the next draws of the engine's random generator after the play.
struct Play {
    std::vector<std::string> frames;
    std::vector<Seen> popups;
    std::vector<std::uint64_t> nextDraws;
    // At the end: the crowd's bonuses (fire rate, fire range, damage), the weapon doors shot
    // open and the pushes the walls gave.
    glm::vec3 bonuses{0.0f};
    int weaponDoorsOpened = 0;
    int wallPushes = 0;
};

// Every object's name and place except the popups' own, rounded as the headless report does.
std::string GameState(platform::Scene& scene) {
    std::string state;
    for (const auto& object : scene.objects()) {
        if (object->IsDestroying()) continue;
        const platform::SceneObject* root = &object->transform().root().Object();
        if (root->GetComponent<platform::NumberPopup>() || root->name() == "PopUps") continue;
        const glm::vec3 p = object->transform().position();
        state += fmt::format("{}:{},{},{};", object->name(), std::lround(p.x * 100.0f),
                             std::lround(p.y * 100.0f), std::lround(p.z * 100.0f));
    }
    return state;
}

std::string CrowdLine(float time) {
    PlayerController* crowd = PlayerController::Instance();
    if (!crowd) return fmt::format("{:.3f} no crowd", time);
    const FormationController* formation = crowd->formationController.Get();
    const glm::vec3 p = crowd->transform().position();
    return fmt::format("{:.3f} {:.3f},{:.3f},{:.3f} n={} {:.4f} {:.4f} {:.4f}", time, p.x, p.y, p.z,
                       formation ? formation->GetActiveStickman() : -1, crowd->FireRateMultiply(),
                       crowd->FireRangeMultiply(), crowd->DamageMultiply());
}

// Adds the popups that appeared since the last call. Handles, not addresses, tell them apart:
// a new popup may take the memory of one that has gone.
void Collect(platform::Scene& scene, float time,
             std::vector<platform::Handle<platform::NumberPopup>>& known, std::vector<Seen>& seen) {
    std::erase_if(known, [](const auto& h) { return !h; });
    for (platform::NumberPopup* popup : scene.FindObjectsOfType<platform::NumberPopup>()) {
        if (std::any_of(known.begin(), known.end(),
                        [&](const auto& h) { return h.Get() == popup; }))
            continue;
        known.emplace_back(popup);
        const auto* text = popup->Object().GetComponentInChildren<platform::Text>(true);
        seen.push_back(
            {popup->Object().name(), text ? std::string(text->text()) : std::string(), time});
    }
}

// Plays `level` for `seconds` with the seed of the headless checks, tapping to start (and to
// go on after the collecting stage) like the centre bot.
Play PlayLevel(int level, bool popups, float seconds) {
    platform::EngineOptions options;
    options.seed = 7;
    platform::Engine engine(options);
    engine.input().SetScreenSize({1080.0f, 1920.0f});
    engine.prefs().SetInt(Prefs::CURRENT_LEVEL_KEY, level);
    engine.prefs().SetInt(std::string(Prefs::GAME_TYPE_KEY) + "0", level);
    const auto scenes = Scenes();
    for (const std::string& name : scenes->content->tuning.sceneNames) {
        engine.RegisterScene(name, [scenes, popups](platform::Scene& scene) {
            content::BuildLevelScene(scene, *scenes);
            // The level scene may build its popups itself; a play without them switches
            // them off before the first frame.
            platform::SceneObject* built = BuiltPopUps(scene);
            if (popups && !built) content::BuildPopUps(scene);
            if (!popups && built) built->SetActive(false);
        });
    }
    engine.LoadScene(0);
    Play play;
    std::vector<platform::Handle<platform::NumberPopup>> known;
    testsupport::CentreTap tap;
    constexpr float kFrame = 1.0f / 60.0f;
    for (float t = 0.0f; t < seconds; t += kFrame) {
        tap.Feed(engine, t);
        engine.Tick(kFrame);
        play.frames.push_back(CrowdLine(t));
        Collect(engine.scene(), t, known, play.popups);
    }
    play.frames.push_back(GameState(engine.scene()));
    for (int i = 0; i < 4; ++i) play.nextDraws.push_back(engine.random().Bits());
    if (const PlayerController* crowd = PlayerController::Instance()) {
        play.bonuses = {crowd->FireRateMultiply(), crowd->FireRangeMultiply(),
                        crowd->DamageMultiply()};
    }
    for (const auto* door : engine.scene().FindObjectsOfType<DoorType2Controller>(true)) {
        play.weaponDoorsOpened += door->isDoorFirstState ? 0 : 1;
    }
    for (const auto* wall : engine.scene().FindObjectsOfType<Obstacles::WallObstacle>(true)) {
        play.wallPushes += wall->currentHealth;
    }
    return play;
}

std::string Describe(const std::vector<Seen>& popups) {
    std::string out;
    for (const Seen& s : popups) out += fmt::format("{:.2f} {} '{}'\n", s.time, s.look, s.text);
    return out;
}

bool IsOneOf(const std::string& look, std::initializer_list<const char*> looks) {
    for (const char* l : looks) {
        if (look == l) return true;
    }
    return false;
}

// What the popups of a play add up to: the door bonuses they announced, per bonus, and how
// many of each kind appeared.
struct Tally {
    glm::vec3 announced{0.0f};
    int doors = 0, positive = 0, negative = 0, bad = 0, bonusWay = 0;
};

Tally Count(const std::vector<Seen>& popups) {
    Tally t;
    for (const Seen& s : popups) {
        if (IsOneOf(s.look, {"DoorBonusFeedback", "DoorMalusFeedback"})) {
            ++t.doors;
            const std::size_t space = s.text.find(' ');
            const std::string caption = s.text.substr(space + 1);
            const float value = std::stof(s.text.substr(0, space));
            EXPECT_EQ(s.look == "DoorBonusFeedback", value > 0.0f) << s.text;
            const int index = caption == "Fire Rate" ? 0 : caption == "Fire Range" ? 1 : 2;
            EXPECT_TRUE(index < 2 || caption == "Damage") << s.text;
            t.announced[index] += value;
        }
        t.positive += IsOneOf(s.look, {"GreatPopup", "AwesomePopup", "NicePopup"});
        t.negative += IsOneOf(s.look, {"OopsPopup", "OuchPopup"});
        t.bad += s.look == "BadFeedback";
        t.bonusWay += s.look == "BonusWayFeedback";
    }
    return t;
}

// Level 1 passes doors; level 3 passes doors and shoots the weapon door on the middle line
// open; level 4 passes doors and runs into the wall on the middle line. Each is played with
// and without popups.
TEST(PopUpLevels, ShowWhatTheCrowdLivesThroughAndChangeNothingInTheGame) {
    ASSERT_TRUE(Scenes());
    const struct {
        int level;
        bool doors, weaponDoor, walls;
    } cases[] = {{1, true, false, false}, {3, true, true, false}, {4, true, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("level {}", c.level));
        const Play plain = PlayLevel(c.level, false, 40.0f);
        const Play shown = PlayLevel(c.level, true, 40.0f);
        SCOPED_TRACE(Describe(shown.popups));
        EXPECT_TRUE(plain.popups.empty() ||
                    std::all_of(plain.popups.begin(), plain.popups.end(),
                                [](const Seen& s) { return s.look == "MoneyPopup"; }));
        ASSERT_EQ(shown.frames.size(), plain.frames.size());
        for (std::size_t i = 0; i < plain.frames.size(); ++i) {
            ASSERT_EQ(shown.frames[i], plain.frames[i]) << "frame " << i;
        }
        EXPECT_EQ(shown.nextDraws, plain.nextDraws);

        const Tally t = Count(shown.popups);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(t.announced[i], shown.bonuses[i], 0.011f) << i;
        EXPECT_EQ(t.doors > 0, c.doors);
        EXPECT_EQ(t.positive, shown.weaponDoorsOpened);
        EXPECT_EQ(t.positive > 0, c.weaponDoor);
        EXPECT_EQ(t.negative, shown.wallPushes);
        EXPECT_EQ(t.negative > 0, c.walls);
        EXPECT_EQ(t.bad, 0);  // the centre line meets no spinner
        EXPECT_EQ(t.bonusWay, 1);
    }
}

}  // namespace
