/*
 * Checks the end game money popups: how an amount becomes text, where a popup starts and when it
 * is gone, and that a second manager gives way to the first. The popups are looked up by type in
 * the scene, at least one frame after they were requested.
 */
#include "endgame/damage_number_manager.h"

#include <string>

#include "endgame_fixture.h"
#include "platform/ui/number_popup.h"

namespace {

using endgame_testing::EndGameTest;
using General::DamageNumberManager;

TEST(DamageNumberFormat, OneDecimalThenDollar) {
    struct Case {
        float value;
        const char* text;
    };
    // 0.25 is exact in binary and so a true half: 0.3 shows rounding away from zero, where
    // rounding to even would give 0.2.
    for (const Case& c :
         {Case{12.0f, "12.0 $"}, Case{12.5f, "12.5 $"}, Case{0.0f, "0.0 $"}, Case{0.26f, "0.3 $"},
          Case{1234.56f, "1234.6 $"}, Case{-3.0f, "-3.0 $"}, Case{0.25f, "0.3 $"}}) {
        EXPECT_EQ(DamageNumberManager::FormatEndGameMoney(c.value), c.text) << c.value;
    }
}

class DamageNumberManagerTest : public EndGameTest {};

TEST_F(DamageNumberManagerTest, ShowsTheMoneyPopupAtThePosition) {
    const glm::vec3 at(1.0f, 2.0f, 3.0f);
    DamageNumberManager::instance()->SpawnDamageNumberEndGameMoney(12.0f, at);
    Frames(1);
    const auto shown = scene().FindObjectsOfType<platform::NumberPopup>();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->text(), "12.0 $");
    EXPECT_EQ(shown[0]->startPosition(), at);
    RunFor(1.2f);  // the popup removes itself
    EXPECT_TRUE(scene().FindObjectsOfType<platform::NumberPopup>().empty());
}

TEST_F(DamageNumberManagerTest, ASecondManagerRemovesItselfAndTheFirstStays) {
    DamageNumberManager* first = DamageNumberManager::instance();
    // The duplicate drops its component within the first frame, but its object stays, which is why
    // this reference can still be used afterwards.
    auto& second = scene().Instantiate(*content::DamageNumberManagerTemplate());
    Frames(1);
    EXPECT_EQ(DamageNumberManager::instance(), first);
    EXPECT_EQ(second.GetComponent<DamageNumberManager>(), nullptr);
}

TEST_F(DamageNumberManagerTest, DeveloperKeyEShowsTwoAtTheOrigin) {
    engine.input().FeedKey(platform::Key::E, true);
    Frames(1);
    EXPECT_TRUE(scene().FindObjectsOfType<platform::NumberPopup>().empty());  // not on phones
    // Without a frame in the released state, the key would still count as held and the press in
    // developer mode would not be a new one.
    engine.input().FeedKey(platform::Key::E, false);
    Frames(1);
    engine.SetDeveloperMode(true);
    engine.input().FeedKey(platform::Key::E, true);
    Frames(2);
    const auto shown = scene().FindObjectsOfType<platform::NumberPopup>();
    ASSERT_EQ(shown.size(), 1u);  // pressed this frame only, not while held
    EXPECT_EQ(shown[0]->text(), "2.0 $");
    EXPECT_EQ(shown[0]->startPosition(), glm::vec3(0.0f));
}

}  // namespace
