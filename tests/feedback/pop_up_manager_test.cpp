// The popup operations: which template each shows, with what, and the random reactions.
#include "feedback/pop_up_manager.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/ui/number_popup.h"
#include "support/game_test_fixture.h"

namespace {

using General::PopUpManager;

// A popup template whose root carries a Text and is named after the style.
platform::TemplateRef Popup(const std::string& name) {
    return platform::MakeTemplate(
        name, [](platform::SceneObject& root) { root.AddComponent<platform::Text>(); });
}

class PopUpManagerTest : public game_testing::GameTest {
protected:
    // Each call adds another manager to the same scene, with its five templates assigned in the
    // set-up callback. The two reaction lists stay empty until a test fills them.
    PopUpManager& Build() {
        return game_testing::Make<PopUpManager>(scene(), "PopUps", [](PopUpManager& m) {
            m.moneyFeedback = Popup("Money");
            m.badFeedback = Popup("Bad");
            m.doorFeedback = Popup("Door");
            m.doorMalusFeedback = Popup("DoorMalus");
            m.modelFinishFeedback = Popup("Finish");
        });
    }
    // Live popups by template name, with the text each shows.
    std::multimap<std::string, std::string> Shown() {
        // A multimap, because one template may be shown many times: five popups named "Only"
        // become five entries, and count() gives their number.
        std::multimap<std::string, std::string> out;
        for (auto* popup : scene().FindObjectsOfType<platform::NumberPopup>()) {
            if (!popup->IsDestroying()) out.emplace(popup->Object().name(), popup->text());
        }
        return out;
    }
    // Template name of the popup shown last.
    std::string LastShown() {
        const auto& objects = scene().objects();
        // Reads the object list from its end, so it relies on new objects being appended. Objects
        // without a NumberPopup, such as the manager itself, are passed over, and with no popup at
        // all the name is empty.
        for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
            if ((*it)->GetComponent<platform::NumberPopup>()) return (*it)->name();
        }
        return "";
    }
};

TEST_F(PopUpManagerTest, EachOperationShowsItsTemplateWithItsContent) {
    PopUpManager& m = Build();
    ASSERT_EQ(PopUpManager::instance(), &m);
    m.MoneyPopUp({0, 1, 2}, 25.0f);
    m.BadPopUp({0, 1, 2}, "Ouch");
    m.DoorPopUp({0, 1, 2}, "+5 Range");
    m.DoorMalusPopUp({0, 1, 2}, "-2 Damage");
    m.BonusWayPopUp({0, 1, 2});
    m.AddLevelPopUp({0, 1, 2}, "ignored");
    m.IncomePopUp({0, 1, 2}, "ignored");
    const auto shown = Shown();
    // Seven calls but five popups: AddLevelPopUp and IncomePopUp must show nothing, while
    // BonusWayPopUp accounts for the one named "Finish".
    EXPECT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown.find("Money")->second, "+25 $");
    EXPECT_EQ(shown.find("Bad")->second, "Ouch");
    EXPECT_EQ(shown.find("Door")->second, "+5 Range");
    EXPECT_EQ(shown.find("DoorMalus")->second, "-2 Damage");
    // Only the presence is checked here, as BonusWayPopUp is given no text.
    EXPECT_EQ(shown.count("Finish"), 1u);
}

TEST_F(PopUpManagerTest, MoneyReadsAsAGainWithItsSign) {
    // The plus appears only above zero: 12 gives "+12 $", 0 has no sign and -3 keeps its own
    // minus. A fraction is kept when there is one, as in 2.5.
    const struct {
        float value;
        const char* text;
    } cases[] = {{12.0f, "+12 $"}, {2.5f, "+2.5 $"}, {0.0f, "0 $"}, {-3.0f, "-3 $"}};
    for (const auto& c : cases) EXPECT_EQ(PopUpManager::FormatMoney(c.value), c.text) << c.value;
}

TEST_F(PopUpManagerTest, AMalusDoorWithoutItsOwnLookUsesTheDoorLook) {
    PopUpManager& m = Build();
    // Cleared after the manager was built, so the fallback has to be chosen when the popup is
    // shown. Only the look falls back; the text is still the malus text.
    m.doorMalusFeedback = nullptr;
    m.DoorMalusPopUp({}, "-1 Damage");
    const auto shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.begin()->first, "Door");
    EXPECT_EQ(shown.begin()->second, "-1 Damage");
}

TEST_F(PopUpManagerTest, RandomReactionsAreUniformAndEmptyListsShowNothing) {
    PopUpManager& m = Build();
    m.PositiveFeedback({});
    m.NegativeFeedback({});
    EXPECT_TRUE(Shown().empty());

    m.negativeFeedbackList = {Popup("Only")};
    // With a single entry each draw must pick it, so five calls leave five popups. No frame runs
    // in between, so none has had time to expire.
    for (int i = 0; i < 5; ++i) m.NegativeFeedback({});
    EXPECT_EQ(Shown().count("Only"), 5u);

    m.positiveFeedbackList = {Popup("A"), Popup("B"), Popup("C")};
    // 600 draws over three templates give 200 each on average, with a standard deviation of about
    // 11.5. The tolerance of 45 is nearly four of those, wide enough for chance but not for a
    // skewed pick.
    for (int i = 0; i < 600; ++i) m.PositiveFeedback({});
    const auto shown = Shown();
    for (const char* name : {"A", "B", "C"}) {
        EXPECT_NEAR(static_cast<double>(shown.count(name)), 200.0, 45.0) << name;
    }
}

// The reactions have a generator of their own: the game's draws come out the same whether
// popups are shown or not, and a manager replays its reactions from its seed.
TEST_F(PopUpManagerTest, ReactionsLeaveTheEnginesRandomSequenceAlone) {
    // A copy taken before the manager exists, so a draw made while creating it or while reacting
    // would put the engine's generator out of step with the copy.
    platform::Random untouched(engine.random());
    PopUpManager& m = Build();
    m.positiveFeedbackList = {Popup("A"), Popup("B"), Popup("C")};
    std::string first;
    for (int i = 0; i < 50; ++i) {
        m.PositiveFeedback({});
        // Joins the names into one string, such as "ABCA", so the later comparison covers the
        // order of the picks and not just their totals.
        first += LastShown();
    }
    for (int i = 0; i < 20; ++i) EXPECT_EQ(engine.random().Bits(), untouched.Bits()) << i;

    // A second manager in the same scene, given the same list, must repeat the same 50 picks. The
    // first manager's popups may still be there, which is why LastShown looks for the newest.
    PopUpManager& again = Build();
    again.positiveFeedbackList = m.positiveFeedbackList;
    std::string second;
    for (int i = 0; i < 50; ++i) {
        again.PositiveFeedback({});
        second += LastShown();
    }
    EXPECT_EQ(first, second);
}

}  // namespace
