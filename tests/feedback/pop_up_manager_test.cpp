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
    PopUpManager& Build() {
        return game_testing::Make<PopUpManager>(scene(), "PopUps", [](PopUpManager& m) {
            m.moneyFeedback = Popup("Money");
            m.badFeedback = Popup("Bad");
            m.doorFeedback = Popup("Door");
            m.modelFinishFeedback = Popup("Finish");
        });
    }
    // Live popups by template name, with the text each shows.
    std::multimap<std::string, std::string> Shown() {
        std::multimap<std::string, std::string> out;
        for (auto* popup : scene().FindObjectsOfType<platform::NumberPopup>()) {
            if (!popup->IsDestroying()) out.emplace(popup->Object().name(), popup->text());
        }
        return out;
    }
};

TEST_F(PopUpManagerTest, EachOperationShowsItsTemplateWithItsContent) {
    PopUpManager& m = Build();
    ASSERT_EQ(PopUpManager::instance(), &m);
    m.MoneyPopUp({0, 1, 2}, 25.0f);
    m.BadPopUp({0, 1, 2}, "Ouch");
    m.DoorPopUp({0, 1, 2}, "+5 Range");
    m.BonusWayPopUp({0, 1, 2});
    m.AddLevelPopUp({0, 1, 2}, "ignored");
    m.IncomePopUp({0, 1, 2}, "ignored");
    const auto shown = Shown();
    EXPECT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown.find("Money")->second, "25");
    EXPECT_EQ(shown.find("Bad")->second, "Ouch");
    EXPECT_EQ(shown.find("Door")->second, "+5 Range");
    EXPECT_EQ(shown.count("Finish"), 1u);
}

TEST_F(PopUpManagerTest, RandomReactionsAreUniformAndEmptyListsShowNothing) {
    PopUpManager& m = Build();
    m.PositiveFeedback({});
    m.NegativeFeedback({});
    EXPECT_TRUE(Shown().empty());

    m.negativeFeedbackList = {Popup("Only")};
    for (int i = 0; i < 5; ++i) m.NegativeFeedback({});
    EXPECT_EQ(Shown().count("Only"), 5u);

    m.positiveFeedbackList = {Popup("A"), Popup("B"), Popup("C")};
    for (int i = 0; i < 600; ++i) m.PositiveFeedback({});
    const auto shown = Shown();
    for (const char* name : {"A", "B", "C"}) {
        EXPECT_NEAR(static_cast<double>(shown.count(name)), 200.0, 45.0) << name;
    }
}

}  // namespace
