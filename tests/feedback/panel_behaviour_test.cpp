// The panel opening: start state, the tweens' ends, the next button only at the end, and replays
// from the look recorded at creation.
#include "feedback/panel_behaviour.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/ui/rect_transform.h"
#include "support/game_test_fixture.h"

namespace {

using General::UI_Scripts::PanelBehaviour;
using platform::SceneObject;

class PanelBehaviourTest : public game_testing::GameTest {
protected:
    // A panel (inactive until Show) with a top bar, a background, one image, one text and a
    // next button; `bare` leaves out the image and the text.
    PanelBehaviour& Build(bool bare = false) {
        // The scope stays open until Build returns, so the elements exist and the panel's fields
        // are assigned before it closes.
        platform::BuildScope build(scene());
        root = &scene().CreateObject("WinPanel");
        // Switched off before the panel component is added, so the opening waits for Show.
        root->SetActive(false);
        background = &root->AddComponent<platform::Image>();
        // Alpha 0.8 here, and scale 2 and alpha 0.6 on the image, differ from 1, so an opening
        // that simply ran to 1 would fail the checks.
        background->SetAlpha(0.8f);
        top = &scene().CreateObject("Top", &root->transform());
        top->AddComponent<platform::RectTransform>().SetAnchoredPosition({0.0f, 315.0f});
        next = &scene().CreateObject("Next", &root->transform());
        auto& panel = root->AddComponent<PanelBehaviour>();
        panel.panelTopPanel = top;
        panel.panel = background;
        panel.NextBtn = next;
        if (!bare) {
            image =
                &scene().CreateObject("Star", &root->transform()).AddComponent<platform::Image>();
            image->transform().SetLocalScale(glm::vec3(2.0f));
            image->SetAlpha(0.6f);
            text =
                &scene().CreateObject("Title", &root->transform()).AddComponent<platform::Text>();
            panel.images.emplace_back(image);
            panel.texts.emplace_back(text);
        }
        return panel;
    }
    // Activation alone starts the opening; no test calls a method of the panel to play it.
    void Show(bool on) { root->SetActive(on); }
    float TopY() const {
        return top->GetComponent<platform::RectTransform>()->anchoredPosition().y;
    }

    // Filled by Build, which each test calls first; image and text stay null for a bare panel.
    SceneObject* root = nullptr;
    SceneObject* top = nullptr;
    SceneObject* next = nullptr;
    platform::Image* background = nullptr;
    platform::Image* image = nullptr;
    platform::Text* text = nullptr;
};

// The start state is in place as soon as Show returns, before a frame has run: the top bar sits
// 200 above its rest, 315 + 200 = 515, and the fades stand at 0.
TEST_F(PanelBehaviourTest, OpensFromItsStartStateToTheRecordedLookAndShowsNextAtTheEnd) {
    PanelBehaviour& panel = Build();
    Show(true);
    EXPECT_FALSE(next->activeSelf());
    // The background takes no touches while the panel opens; it becomes a raycast target again by
    // the end.
    EXPECT_FALSE(background->raycastTarget());
    EXPECT_FLOAT_EQ(TopY(), 515.0f);
    EXPECT_FLOAT_EQ(background->alpha(), 0.0f);
    EXPECT_FLOAT_EQ(image->transform().localScale().x, 1.0f);  // 0.5 of its own 2
    EXPECT_FLOAT_EQ(image->alpha(), 0.0f);

    RunFor(panel.openTime * 0.5f);
    EXPECT_FALSE(next->activeSelf()) << "the next button waits for the end of the opening";
    // Both halves add up to the whole openTime, and the extra 0.1 s leaves room for the last frame
    // step.
    RunFor(panel.openTime * 0.5f + 0.1f);
    EXPECT_TRUE(next->activeSelf());
    EXPECT_TRUE(background->raycastTarget());
    EXPECT_NEAR(TopY(), 315.0f, 1e-3f);
    EXPECT_NEAR(background->alpha(), 0.8f, 1e-4f);
    EXPECT_NEAR(image->transform().localScale().x, 2.0f, 1e-4f);
    EXPECT_NEAR(image->alpha(), 0.6f, 1e-4f);
    EXPECT_NEAR(text->alpha(), 1.0f, 1e-4f);
}

// Guards against reading the look anew at each Show. An image hidden at scale 1.3, for example,
// would then be taken to rest at 1.3 and never grow back to 2.
TEST_F(PanelBehaviourTest, AReplayAfterAnInterruptedOpeningOpensToTheLookOfCreation) {
    PanelBehaviour& panel = Build();
    Show(true);
    RunFor(panel.openTime * 0.3f);
    Show(false);  // hidden halfway: elements are small and faint now
    // No frame passes between hiding and showing, so the second opening has to restart from
    // whatever the first one left behind.
    Show(true);
    RunFor(panel.openTime + 0.1f);
    EXPECT_NEAR(image->transform().localScale().x, 2.0f, 1e-4f);
    EXPECT_NEAR(image->alpha(), 0.6f, 1e-4f);
    EXPECT_NEAR(background->alpha(), 0.8f, 1e-4f);
    EXPECT_TRUE(next->activeSelf());
}

// With empty image and text lists the end of the opening must not depend on their tweens: the top
// bar and the background still arrive, and the next button still appears.
TEST_F(PanelBehaviourTest, APanelWithoutElementsStillDropsFadesAndShowsNext) {
    PanelBehaviour& panel = Build(/*bare=*/true);
    Show(true);
    RunFor(panel.openTime + 0.1f);
    EXPECT_NEAR(TopY(), 315.0f, 1e-3f);
    EXPECT_NEAR(background->alpha(), 0.8f, 1e-4f);
    EXPECT_TRUE(next->activeSelf());
}

}  // namespace
