// Level numbers in the UI texts.
#include "frame/level_text_ui.h"

#include <gtest/gtest.h>

#include "frame_fixture.h"
#include "platform/ui/text.h"

namespace frame_testing {
namespace {

using Reusable::UI::LevelTextUI;

// Holds one text per list so that a test can compare all four results at once. The text pointers
// belong to the scene's object and are valid once MakeTexts has run.
class LevelTextUITest : public FrameTest {
protected:
    // Four texts, one per list, and the component that fills them.
    LevelTextUI& MakeTexts(const std::string& prefix = "Level ") {
        auto& holder = scene().CreateObject("Texts");
        // Iterates over the addresses of the members, so each new component is stored in the
        // fixture and not in a loop copy.
        for (auto** text : {&current, &next, &currentNumber, &nextNumber}) {
            *text = &holder.AddComponent<platform::Text>();
        }
        return Make<LevelTextUI>(scene(), "LevelTextUI", [&](LevelTextUI& ui) {
            ui.textPrefix = prefix;
            ui.currentLevelTexts = {current};
            ui.nextLevelTexts = {next};
            ui.currentLevelNumberOnlyTexts = {currentNumber};
            // The extra null entry checks that an unassigned slot in a list is passed over in
            // every test that fills the texts.
            ui.nextLevelNumberOnlyTexts = {nextNumber, nullptr};
        });
    }
    // The order is current, next, current number, next number; the expected lists below depend on
    // it.
    std::vector<std::string> Texts() const {
        return {std::string(current->text()), std::string(next->text()),
                std::string(currentNumber->text()), std::string(nextNumber->text())};
    }
    platform::Text *current = nullptr, *next = nullptr, *currentNumber = nullptr,
                   *nextNumber = nullptr;
};

// With no save system to ask, the component falls back to level 1.
TEST_F(LevelTextUITest, WithoutSaveSystemTheTextsShowLevelOne) {
    MakeTexts();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Level 1", "Level 2", "1", "2"}));
}

// The texts are filled from the counter loaded at creation. Completing the level advances the
// stored counter, yet the texts must still show the level just played, even after further frames.
TEST_F(LevelTextUITest, TextsShowTheStoredCounterAndKeepItAfterCompletion) {
    prefs().SetInt("CURRENT_LEVEL", 12);
    MakeHubAndSave();
    auto& ui = MakeTexts("Stage ");
    EXPECT_EQ(ui.currentLevel, 12);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Stage 12", "Stage 13", "12", "13"}));

    Reusable::Actions::GameFlowActions::Instance()->LevelCompleted(Reusable::Managers::LevelType_1);
    Frames(2);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Stage 12", "Stage 13", "12", "13"}));
}

TEST_F(LevelTextUITest, LargeNumbersAreWrittenWithoutGrouping) {
    prefs().SetInt("CURRENT_LEVEL", 1234567);
    MakeHubAndSave();
    MakeTexts();
    EXPECT_EQ(Texts()[0], "Level 1234567");
    EXPECT_EQ(Texts()[3], "1234568");
}

// 2147483647 is the largest 32-bit int, so adding one for the next level would overflow; the
// next-level texts repeat the current number instead.
TEST_F(LevelTextUITest, TheLargestCounterShowsItselfAsTheNextLevelInsteadOfOverflowing) {
    prefs().SetInt("CURRENT_LEVEL", 2147483647);
    MakeHubAndSave();
    MakeTexts();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Level 2147483647", "Level 2147483647",
                                                 "2147483647", "2147483647"}));
}

}  // namespace
}  // namespace frame_testing
