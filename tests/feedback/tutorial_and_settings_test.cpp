// The tutorial's forward-only steps and the stored haptics toggle.
#include <gtest/gtest.h>

#include "feedback/haptic.h"
#include "feedback/haptic_manager.h"
#include "feedback/settings_control.h"
#include "feedback/tutorial_manager.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/haptics/haptic_service.h"
#include "platform/storage/preference_store.h"
#include "support/game_test_fixture.h"

namespace {

using General::UI_Scripts::SettingsControl;
using General::UI_Scripts::TutorialManager;
using platform::SceneObject;

class TutorialTest : public game_testing::GameTest {
protected:
    // Wires the manager to a hand and five hint objects inside one build scope. The animator is
    // kept in the fixture so that a test can change its parameters behind the manager's back.
    TutorialManager& Build() {
        platform::BuildScope build(scene());
        auto& manager = scene().CreateObject("Tutorial").AddComponent<TutorialManager>();
        animator = &scene().CreateObject("Hand").AddComponent<platform::Animator>();
        manager.animator = animator;
        manager.handImage = &animator->Object();
        // Loops over the addresses of the fields, so each gets an object of its own. They share
        // the name "Hint", which does no harm because the tests reach them through the fields.
        for (auto* slot : {&manager.Panel, &manager.holdAndDrag, &manager.tapToSpeed,
                           &manager.clickToAdd, &manager.dragAndMerge}) {
            SceneObject& o = scene().CreateObject("Hint");
            // Everything starts hidden, so whatever a test finds active was switched on by the
            // manager.
            o.SetActive(false);
            *slot = &o;
        }
        animator->Object().SetActive(false);
        return manager;
    }
    platform::Animator* animator = nullptr;
};

TEST_F(TutorialTest, StepsMoveForwardOnceAndTheEndIsStored) {
    TutorialManager& t = Build();
    ASSERT_EQ(TutorialManager::Instance(), &t);
    t.StartTutorial();
    EXPECT_TRUE(t.handImage->activeSelf());
    EXPECT_TRUE(t.Panel->activeSelf());
    EXPECT_TRUE(t.holdAndDrag->activeSelf());

    t.TapToSpeed();
    // The first call set this parameter. Clearing it by hand makes a repeat visible: if the second
    // call ran the step again, it would read true.
    animator->SetBool("TapToSpeed", false);  // a second call must not set it again
    t.TapToSpeed();
    EXPECT_FALSE(animator->GetBool("TapToSpeed"));
    EXPECT_TRUE(t.tapToSpeed->activeSelf());
    EXPECT_FALSE(t.holdAndDrag->activeSelf());

    t.ClickToAdd();
    // ClickToAdd has already replaced this hint, so a late call must neither bring it back nor
    // hide the newer one.
    t.TapToSpeed();  // an earlier step after a later one changes nothing
    EXPECT_TRUE(t.clickToAdd->activeSelf());
    EXPECT_FALSE(t.tapToSpeed->activeSelf());

    // Going through the steps stores nothing; the key appears only with EndTutorial, so a tutorial
    // left halfway is not recorded as finished.
    EXPECT_FALSE(engine.prefs().HasKey("isTutorialEnd"));
    t.EndTutorial();
    EXPECT_EQ(engine.prefs().GetInt("isTutorialEnd", 0), 1);
    EXPECT_FALSE(t.handImage->activeSelf());
    EXPECT_FALSE(t.Panel->activeSelf());
}

class SettingsTest : public game_testing::GameTest {
protected:
    // The phone's haptic service outlives every test's engine: leave it switched on.
    void TearDown() override { platform::HapticService::Shared().SetEnabled(true); }

    // The settings panel with the haptic manager and the phone's haptic adapter, started.
    SettingsControl& Build() {
        // Only the haptic icon and caption are wired, as these tests never touch the sound half of
        // the control. Callers run one frame before they read the caption.
        platform::BuildScope build(scene());
        scene().CreateObject("Haptic").AddComponent<Reusable::Singleton::Haptic>();
        scene().CreateObject("HapticManager").AddComponent<General::HapticManager>();
        SceneObject& panel = scene().CreateObject("Settings");
        auto& control = panel.AddComponent<SettingsControl>();
        control.HapticImage = &scene().CreateObject("Icon").AddComponent<platform::Image>();
        control.hapticText = &scene().CreateObject("Caption").AddComponent<platform::Text>();
        return control;
    }
    // The recorder belongs to the shared service and may hold pulses from earlier tests, so
    // callers compare the count before and after an action. Without a recorder the count is 0.
    static int PulsesNow() {
        auto* recorder = platform::HapticService::Shared().headless();
        return recorder ? static_cast<int>(recorder->pulses().size()) : 0;
    }
};

TEST_F(SettingsTest, FreshInstallIsOnAPressTurnsItOffAndSilencesPulses) {
    SettingsControl& control = Build();
    Frames(1);
    EXPECT_EQ(control.hapticText->text(), "Haptic On");
    EXPECT_EQ(control.HapticImage->sprite(), control.HapticOnSprite);
    // The default of -1 tells a missing key from a stored 0, so this proves that the first start
    // writes the setting and does not just assume it.
    EXPECT_EQ(engine.prefs().GetInt("isHapticAllowed", -1), 1);

    control.HapticButtonFunc();
    EXPECT_EQ(control.hapticText->text(), "Haptic Off");
    EXPECT_EQ(control.HapticImage->sprite(), control.HapticOffSprite);
    EXPECT_EQ(engine.prefs().GetInt("isHapticAllowed", -1), 0);
    // No frame has run since the press: the caption, the stored value and the manager's own flag
    // all change within the call.
    EXPECT_FALSE(General::HapticManager::instance()->HapticAllowed);

    const int before = PulsesNow();
    General::HapticManager::instance()->HeavyImpact();
    EXPECT_EQ(PulsesNow(), before) << "a pulse got through with haptics switched off";
}

TEST_F(SettingsTest, AStoredOffSurvivesARelaunchWhoeverStartsFirst) {
    // Stands for an earlier launch that switched haptics off. It must be written before Build, so
    // that both the manager and the settings control start from it.
    engine.prefs().SetInt("isHapticAllowed", 0);
    SettingsControl& control = Build();
    Frames(1);
    EXPECT_EQ(control.hapticText->text(), "Haptic Off");
    const int before = PulsesNow();
    // Nothing was pressed in this run, so only the stored value can hold this pulse back.
    General::HapticManager::instance()->LightImpact();
    EXPECT_EQ(PulsesNow(), before);
}

}  // namespace
