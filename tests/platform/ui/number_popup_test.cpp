#include "platform/ui/number_popup.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/popup_spawner.h"
#include "platform/ui/text.h"

namespace platform {
namespace {

constexpr float kFrame = 0.0625f;  // exact in binary: 16 frames make the 1 s lifetime

// A world-space popup: a canvas root with a label below it, like the money popups.
Template PopupTemplate(const char* ownText = "") {
    return Template{"Popup", [ownText](SceneObject& root) {
                        root.AddComponent<Canvas>().SetRenderMode(RenderMode::WorldSpace);
                        root.AddComponent<NumberPopup>();
                        SceneObject& label = root.scene().CreateObject("Label", &root.transform());
                        Text& t = label.AddComponent<Text>();
                        t.SetText(ownText);
                        t.SetColor({1, 0.8f, 0, 0.8f});
                    }};
}

TEST(NumberPopup, RisesFadesAndRemovesItself) {
    Engine engine;
    const Template tmpl = PopupTemplate();
    NumberPopup& p = PopupSpawner::SpawnText(tmpl, {2, 1, 30}, "Great!");
    Handle<NumberPopup> handle(&p);
    Handle<Text> label(p.Object().GetComponentInChildren<Text>());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "Great!");

    float lastY = 1.0f;
    float lastAlpha = label->alpha();
    for (int i = 0; i < 15; ++i) {  // 0.9375 s of a 1 s lifetime
        engine.Tick(kFrame);
        ASSERT_TRUE(handle) << "gone early at frame " << i;
        const glm::vec3 pos = p.transform().position();
        EXPECT_GT(pos.y, lastY);
        EXPECT_FLOAT_EQ(pos.x, 2.0f);
        EXPECT_FLOAT_EQ(pos.z, 30.0f);
        EXPECT_LE(label->alpha(), lastAlpha);
        lastY = pos.y;
        lastAlpha = label->alpha();
    }
    EXPECT_LT(lastAlpha, 0.8f * 0.2f);  // faded most of the way in the last half
    EXPECT_GT(lastAlpha, 0.0f);
    EXPECT_NEAR(label->color().r, 1.0f, 1e-6f);  // only the alpha changes

    engine.Tick(kFrame);  // the lifetime ends: destroyed at the end of this frame
    EXPECT_FALSE(handle);
    EXPECT_FALSE(label);
}

TEST(NumberPopup, ShowsNumbersTextsOrItsOwnContent) {
    Engine engine;
    const Template plain = PopupTemplate();
    const Template own = PopupTemplate("PERFECT");
    auto label = [](NumberPopup& p) { return p.Object().GetComponentInChildren<Text>()->text(); };

    EXPECT_EQ(label(PopupSpawner::SpawnNumber(plain, {}, 12.5f)), "12.5");
    EXPECT_EQ(label(PopupSpawner::SpawnNumber(plain, {}, 12.0f,
                                              [](float v) { return fmt::format("{:.1f} $", v); })),
              "12.0 $");
    EXPECT_EQ(label(PopupSpawner::Spawn(own, {})), "PERFECT");
}

TEST(NumberPopup, TemplateWithoutPopupGetsOne) {
    Engine engine;
    const Template bare{"Bare", nullptr};
    NumberPopup& p = PopupSpawner::SpawnNumber(bare, {0, 0, 5}, 3.0f);
    Handle<SceneObject> obj(&p.Object());
    EXPECT_EQ(p.text(), "3");
    engine.RunFrames(17, kFrame);
    EXPECT_FALSE(obj);
}

// A door's bonus text is longer than a string keeps in place: the popup and its label hold
// the whole text, also when the popup is given a view of the text it shows.
TEST(NumberPopup, LongTextsReachTheLabelWhole) {
    Engine engine;
    const Template tmpl = PopupTemplate();
    const std::string longest = "+12.25 Fire Range, and a caption far longer than any door has";
    NumberPopup& p = PopupSpawner::SpawnText(tmpl, {}, longest);
    const Text* label = p.Object().GetComponentInChildren<Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(p.text(), longest);
    EXPECT_EQ(label->text(), longest);

    p.SetText(p.text().substr(7, 10));
    EXPECT_EQ(p.text(), "Fire Range");
    EXPECT_EQ(label->text(), "Fire Range");
}

}  // namespace
}  // namespace platform
