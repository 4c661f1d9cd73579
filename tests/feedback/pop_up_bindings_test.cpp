// The popup bindings on the crowd rig of the real levels with the real popup looks: what each
// event shows, where, in which colour, and that nothing shows when nothing happens.
#include "feedback/pop_up_bindings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/templates/feedback_templates.h"
#include "content/templates/shooting_templates.h"
#include "platform/core/contact.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/number_popup.h"
#include "platform/ui/text.h"
#include "run/run_fixture.h"
#include "shooting/obstacle_controller.h"
#include "shooting/wall_obstacle.h"

namespace {

using DoorType = DoorType1Controller::DoorType;
using General::PopUpBindings;
using platform::SceneObject;

// One live popup: its look (template name), what its text reads, its colour, where it rose
// from and where it is now.
struct Shown {
    std::string look;
    std::string text;
    glm::vec4 color{0.0f};
    glm::vec3 from{0.0f};
    glm::vec3 at{0.0f};
};

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-3f) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], tolerance) << "axis " << i;
}

bool IsOneOf(const std::string& look, std::initializer_list<const char*> looks) {
    for (const char* l : looks) {
        if (look == l) return true;
    }
    return false;
}

// The crowd rig, then the level pieces a test makes, then the popups: the bindings gather what
// they watch at their start, as in a level, where the layout is built before them.
class PopUpBindingsTest : public run_testing::RunTest {
protected:
    PopUpBindingsTest() { MakeRig(); }

    template <class T>
    T& Piece(const platform::TemplateRef& tmpl, const glm::vec3& at) {
        return *scene().Instantiate(*tmpl, at).GetComponent<T>();
    }
    void Begin() {
        bindings = scene().Instantiate(*content::PopUpsTemplate()).GetComponent<PopUpBindings>();
        RunFor(0.08f);  // the first stickman arrives; the bindings have started
    }
    std::vector<Shown> Popups() {
        std::vector<Shown> out;
        for (platform::NumberPopup* popup : scene().FindObjectsOfType<platform::NumberPopup>()) {
            if (popup->IsDestroying()) continue;
            const auto* text = popup->Object().GetComponentInChildren<platform::Text>(true);
            out.push_back({popup->Object().name(), text ? std::string(text->text()) : std::string(),
                           text ? text->color() : glm::vec4(0.0f), popup->startPosition(),
                           popup->transform().position()});
        }
        return out;
    }
    glm::vec3 AboveCrowd() const { return crowd->transform().position() + bindings->crowdOffset; }
    static platform::Contact ContactWith(SceneObject& other, platform::Rigidbody* body = nullptr) {
        platform::Contact c;
        c.otherObject = &other;
        c.otherBody = body;
        return c;
    }
    SceneObject& FirstStickman() { return crowd->firstStickman()->Object(); }

    PopUpBindings* bindings = nullptr;
};

// A door's bonus shows above the crowd, green for a gain and red for a loss, with the bonus's
// caption, rises about 1.5 units in its second and then removes itself.
TEST_F(PopUpBindingsTest, DoorsShowWhatTheyGaveAboveTheCrowdInTheirColour) {
    const struct {
        DoorType type;
        float value;
        const char* text;
        glm::vec4 color;
        const char* look;
    } cases[] = {
        {DoorType::FireRate, 6.0f, "+0.4 Fire Rate", content::kDoorBonusPopupColor,
         "DoorBonusFeedback"},
        {DoorType::FireRange, -4.5f, "-0.3 Fire Range", content::kDoorMalusPopupColor,
         "DoorMalusFeedback"},
        {DoorType::Damage, 10.0f, "+0.67 Damage", content::kDoorBonusPopupColor,
         "DoorBonusFeedback"},
    };
    std::vector<DoorType1Controller*> doors;
    for (const auto& c : cases) {
        const float z = 60.0f + 10.0f * static_cast<float>(doors.size());
        doors.push_back(&Piece<DoorType1Controller>(content::UpgradeDoorTemplate(c.type, c.value),
                                                    glm::vec3(0.0f, 0.0f, z)));
    }
    Begin();
    for (std::size_t i = 0; i < doors.size(); ++i) {
        SCOPED_TRACE(cases[i].text);
        ASSERT_TRUE(Popups().empty());
        doors[i]->OnTriggerEnter(ContactWith(FirstStickman()));
        const std::vector<Shown> shown = Popups();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].look, cases[i].look);
        EXPECT_EQ(shown[0].text, cases[i].text);
        EXPECT_EQ(shown[0].color, cases[i].color);
        ExpectNear(shown[0].from, AboveCrowd());
        RunFor(0.98f);
        ASSERT_EQ(Popups().size(), 1u);
        EXPECT_NEAR(Popups()[0].at.y - shown[0].from.y, content::kPopupRise, 0.05f);
        RunFor(0.1f);
        EXPECT_TRUE(Popups().empty());
    }
}

// Doors side by side are walked through a few frames apart: each bonus starts above the one
// before it, never over it; once the last one has grown old, popups start above the crowd again.
TEST_F(PopUpBindingsTest, BonusesInQuickSuccessionStackAboveEachOther) {
    auto& first = Piece<DoorType1Controller>(content::UpgradeDoorTemplate(DoorType::FireRate),
                                             glm::vec3(-1, 0, 60));
    auto& second = Piece<DoorType1Controller>(content::UpgradeDoorTemplate(DoorType::FireRange),
                                              glm::vec3(1, 0, 60));
    auto& later = Piece<DoorType1Controller>(content::UpgradeDoorTemplate(DoorType::Damage),
                                             glm::vec3(0, 0, 80));
    Begin();
    first.OnTriggerEnter(ContactWith(FirstStickman()));
    Frames(5);
    second.OnTriggerEnter(ContactWith(FirstStickman()));
    std::vector<Shown> shown = Popups();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].text, "+0.67 Fire Range");
    EXPECT_NEAR(shown[1].from.y, shown[0].at.y + bindings->stackStep, 1e-3f);
    EXPECT_GT(shown[0].at.y, shown[0].from.y + 0.1f);  // the first had begun to rise

    RunFor(bindings->stackSeconds + 0.05f);
    later.OnTriggerEnter(ContactWith(FirstStickman()));
    shown = Popups();
    ASSERT_EQ(shown.size(), 3u);
    ExpectNear(shown[2].from, AboveCrowd());
}

TEST_F(PopUpBindingsTest, BonusTextsReadToTwoDecimalsAndNothingForNoChange) {
    const struct {
        float change;
        const char* text;
    } cases[] = {{0.4f, "+0.4 Fire Rate"},
                 {1.0f, "+1 Fire Rate"},
                 {-1.0f / 3.0f, "-0.33 Fire Rate"},
                 {0.0667f, "+0.07 Fire Rate"},
                 {0.004f, ""},
                 {-0.004f, ""},
                 {0.0f, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(PopUpBindings::BonusText(c.change, "Fire Rate"), c.text) << c.change;
    }
}

// Shooting the lock down shows one reaction over the door, once: not while it is still locked
// and not on later hits.
TEST_F(PopUpBindingsTest, AWeaponDoorShotOpenShowsOnePositiveReactionOverIt) {
    auto& door = Piece<DoorType2Controller>(
        content::WeaponDoorTemplate(DoorType2Controller::DoorGunType::Axe, 3.0f),
        glm::vec3(1.0f, 0.0f, 40.0f));
    Begin();
    door.Damage(1.0f);
    RunFor(0.2f);
    EXPECT_TRUE(Popups().empty());
    door.Damage(2.5f);
    ASSERT_FALSE(door.isDoorFirstState);
    Frames(1);
    const std::vector<Shown> shown = Popups();
    ASSERT_EQ(shown.size(), 1u);
    const struct {
        const char* look;
        const char* text;
    } reactions[] = {
        {"GreatPopup", "Great!"}, {"AwesomePopup", "Awesome!"}, {"NicePopup", "Nice!"}};
    bool known = false;
    for (const auto& r : reactions) {
        if (shown[0].look != r.look) continue;
        known = true;
        EXPECT_EQ(shown[0].text, r.text);
    }
    EXPECT_TRUE(known) << shown[0].look;
    ExpectNear(shown[0].from, door.transform().position() + glm::vec3(0.0f, 3.2f, 0.0f));
    door.Damage(1.0f);
    RunFor(1.2f);
    EXPECT_TRUE(Popups().empty());
}

// A member lost at an obstacle shows "-1" in red where it fell; the last stickman, which an
// obstacle never takes, shows nothing.
TEST_F(PopUpBindingsTest, AStickmanFallenAtAnObstacleShowsABadPopupWhereItFell) {
    Begin();
    Enrol();
    StartRun();
    Frames(2);
    auto& spinner =
        Piece<ObstacleController>(content::SpinningObstacleTemplate(), glm::vec3(0, 0, 30));
    StickmanController& victim = *formation->activeStickmans[1];
    const glm::vec3 fellAt = victim.transform().position();
    victim.OnTriggerEnter(ContactWith(spinner.Object()));
    ASSERT_TRUE(victim.isDead());
    Frames(1);
    std::vector<Shown> shown = Popups();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].look, "BadFeedback");
    EXPECT_EQ(shown[0].text, "-1");
    EXPECT_EQ(shown[0].color, content::kBadPopupColor);
    ExpectNear(shown[0].from, fellAt + glm::vec3(0.0f, 1.4f, 0.0f));

    RunFor(1.2f);
    auto& second =
        Piece<ObstacleController>(content::SpinningObstacleTemplate(), glm::vec3(0, 0, 60));
    crowd->firstStickman()->OnTriggerEnter(ContactWith(second.Object()));
    ASSERT_FALSE(crowd->firstStickman()->isDead());
    RunFor(0.2f);
    EXPECT_TRUE(Popups().empty());
}

// Reaching the run-out shows the bonus way once above the crowd; stickmen spent there on the
// end objects are no falls.
TEST_F(PopUpBindingsTest, TheRunOutShowsTheBonusWayOnceAndNoFalls) {
    Begin();
    Enrol();
    StartRun();
    Frames(2);
    manager->PlayerEnterFinal();
    Frames(1);
    std::vector<Shown> shown = Popups();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].look, "BonusWayFeedback");
    EXPECT_EQ(shown[0].text, "Bonus!");
    ExpectNear(shown[0].from, AboveCrowd(), 0.2f);  // the crowd ran on for a frame
    formation->activeStickmans[1]->Death();
    RunFor(1.2f);
    EXPECT_TRUE(Popups().empty());
}

// Walls side by side that push the crowd in one step give one reaction each, stacked.
TEST_F(PopUpBindingsTest, WallPushesShowNegativeReactionsAboveTheCrowd) {
    auto& left = Piece<Obstacles::WallObstacle>(content::WallTemplate(3), glm::vec3(-1, 0, 40));
    auto& right = Piece<Obstacles::WallObstacle>(content::WallTemplate(3), glm::vec3(1, 0, 40));
    Begin();
    auto* body = crowd->Object().GetComponent<platform::Rigidbody>();
    const glm::vec3 above = AboveCrowd();  // before the push throws the crowd back
    left.OnTriggerEnter(ContactWith(crowd->Object(), body));
    Frames(1);
    std::vector<Shown> shown = Popups();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(IsOneOf(shown[0].look, {"OopsPopup", "OuchPopup"})) << shown[0].look;
    ExpectNear(shown[0].from, above);

    RunFor(1.2f);
    left.OnTriggerEnter(ContactWith(crowd->Object(), body));
    right.OnTriggerEnter(ContactWith(crowd->Object(), body));
    Frames(1);
    shown = Popups();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NEAR(std::abs(shown[1].from.y - shown[0].from.y), bindings->stackStep, 1e-3f);
}

// A level running with its pieces untouched, a door of zero and the door event raised with
// no change in the bonuses: no popup.
TEST_F(PopUpBindingsTest, NothingIsShownWhenNothingHappens) {
    auto& zero = Piece<DoorType1Controller>(content::UpgradeDoorTemplate(DoorType::Damage, 0.0f),
                                            glm::vec3(0, 0, 90));
    Piece<DoorType2Controller>(content::WeaponDoorTemplate(DoorType2Controller::DoorGunType::Star),
                               glm::vec3(1, 0, 95));
    Piece<Obstacles::WallObstacle>(content::WallTemplate(3), glm::vec3(-1, 0, 95));
    Piece<ObstacleController>(content::SpinningObstacleTemplate(), glm::vec3(2, 0, 95));
    Begin();
    Enrol();
    StartRun();
    RunFor(2.0f);
    zero.OnTriggerEnter(ContactWith(FirstStickman()));
    PlayerController::PlayerTouchDoorAction.Invoke();
    RunFor(0.5f);
    EXPECT_TRUE(Popups().empty());
    EXPECT_EQ(formation->GetActiveStickman(), 2);
}

}  // namespace
