#include "content/templates/panel_templates.h"

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "content/templates/template_parts.h"
#include "feedback/panel_behaviour.h"
#include "feedback/settings_control.h"
#include "feedback/tutorial_manager.h"
#include "frame/disable_on_fail.h"
#include "frame/disable_on_level_complete.h"
#include "frame/level_text_ui.h"
#include "frame/save_system.h"
#include "frame/target_follow.h"
#include "frame/test_actions.h"
#include "frame/test_control_behaviour.h"
#include "frame/tutorial_hand_swipe_ab.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/render/animator.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/touch_surface.h"
#include "tools/screenshot_taker.h"

namespace content {

namespace ui {

platform::Text& TextUi(platform::SceneObject& parent, const std::string& name, glm::vec2 position,
                       const std::string& text) {
    auto& t =
        parts::UiChild(parent, name, position, {600.0f, 90.0f}).AddComponent<platform::Text>();
    t.SetFontSize(56.0f);
    t.SetText(text);
    return t;
}

platform::Button& ButtonUi(platform::SceneObject& parent, const std::string& name,
                           glm::vec2 position, const std::string& caption, const char* sprite) {
    platform::SceneObject& object = parts::UiChild(parent, name, position, {420.0f, 160.0f});
    object.AddComponent<platform::Image>().SetSprite(sprite);
    TextUi(object, "Caption", {0.0f, 0.0f}, caption).SetFontSize(68.0f);
    return object.AddComponent<platform::Button>();
}

void Pin(platform::SceneObject& object, glm::vec2 anchor, glm::vec2 position) {
    auto* rect = object.GetComponent<platform::RectTransform>();
    rect->SetAnchors(anchor);
    rect->SetAnchoredPosition(position);
}

void Stretch(platform::SceneObject& object) {
    auto* rect = object.GetComponent<platform::RectTransform>();
    rect->SetAnchorMin({0.0f, 0.0f});
    rect->SetAnchorMax({1.0f, 1.0f});
    rect->SetAnchoredPosition({0.0f, 0.0f});
    rect->SetSizeDelta({0.0f, 0.0f});
}

platform::SceneObject& ScreenCanvas(platform::Scene& scene, const char* name, int order) {
    platform::SceneObject& object = scene.CreateObject(name);
    auto& canvas = object.AddComponent<platform::Canvas>();
    canvas.SetRenderMode(platform::RenderMode::ScreenSpaceOverlay);
    canvas.SetSortingOrder(order);
    canvas.SetReferenceResolution({1080.0f, 1920.0f});
    canvas.SetMatchWidthOrHeight(0.5f);
    object.AddComponent<platform::RectTransform>();
    return object;
}

}  // namespace ui

namespace {

using parts::UiChild;
using platform::SceneObject;
namespace Scripts = General::UI_Scripts;

// Sort orders: the level canvas draws at 10; the tutorial's hints over it, the settings panel
// over everything.
constexpr int kTutorialCanvasOrder = 15;
constexpr int kSettingsCanvasOrder = 30;

// The end panels: a dark see-through card under light texts, gold reward coins.
const glm::vec4 kCardColor{0.06f, 0.1f, 0.22f, 0.85f};
// The settings: a dimmed screen behind an opaque card; the gear in light grey on slate blue.
const glm::vec4 kBackdrop{0.0f, 0.0f, 0.0f, 0.55f};
const glm::vec4 kSettingsCard{0.12f, 0.18f, 0.32f, 0.97f};
const glm::vec4 kGearButton{0.22f, 0.3f, 0.48f, 1.0f};
const glm::vec4 kGearColor{0.93f, 0.95f, 1.0f, 1.0f};
// The tutorial hand: skin over a dark outline, and the light spot where the finger presses.
const glm::vec4 kSkin{1.0f, 0.84f, 0.7f, 1.0f};
const glm::vec4 kHandOutline{0.25f, 0.16f, 0.12f, 1.0f};
const glm::vec4 kPressSpot{1.0f, 1.0f, 1.0f, 0.45f};

// Stored once the tutorial has been shown to its end (TutorialManager writes it).
constexpr const char* kTutorialEndKey = "isTutorialEnd";

platform::Image& ImageUi(SceneObject& parent, const std::string& name, glm::vec2 position,
                         glm::vec2 size, const char* sprite, const glm::vec4& color) {
    auto& image = UiChild(parent, name, position, size).AddComponent<platform::Image>();
    image.SetSprite(sprite);
    image.SetColor(color);
    image.SetRaycastTarget(false);
    return image;
}

void ShowOnClick(platform::Button& button, const platform::Component& owner, SceneObject& target,
                 bool shown) {
    const platform::Handle<SceneObject> handle(&target);
    button.onClick.Add(&owner, [handle, shown] {
        if (handle) handle->SetActive(shown);
    });
}

// Hides an object when the level ends either way.
void HideAtLevelEnd(SceneObject& object) {
    object.AddComponent<Reusable::Utils::DisableOnLevelComplete>();
    object.AddComponent<Reusable::Utils::DisableOnFail>();
}

// The reward row: three coins side by side, the middle one larger and raised.
void RewardCoins(SceneObject& parent, const glm::vec4& tint,
                 std::vector<platform::Handle<platform::Image>>& out) {
    for (int i = 0; i < 3; ++i) {
        const bool middle = i == 1;
        const float size = middle ? 180.0f : 140.0f;
        const glm::vec2 at{static_cast<float>(i - 1) * 200.0f, middle ? 10.0f : -10.0f};
        out.emplace_back(
            &ImageUi(parent, "RewardCoin" + std::to_string(i), at, {size, size}, "coin", tint));
    }
}

void SetSize(platform::Graphic& graphic, glm::vec2 size) {
    graphic.Object().GetComponent<platform::RectTransform>()->SetSizeDelta(size);
}

}  // namespace

platform::Button& BuildEndPanel(SceneObject& canvas, const EndPanelLook& look,
                                Reusable::UI::LevelTextUI& levelTexts) {
    auto& opening = canvas.AddComponent<Scripts::PanelBehaviour>();
    opening.panel =
        &ImageUi(canvas, "Background", {0.0f, -60.0f}, {920.0f, 1060.0f}, "card", kCardColor);
    // The top bar comes to rest where the opening puts it, 315 units above the middle.
    platform::Image& bar =
        ImageUi(canvas, "TopBar", {0.0f, 315.0f}, {860.0f, 180.0f}, "panel", look.barColor);
    opening.panelTopPanel = &bar.Object();
    platform::Text& title = ui::TextUi(bar.Object(), "Title", {0.0f, 0.0f}, look.title);
    title.SetFontSize(84.0f);
    SetSize(title, {820.0f, 130.0f});
    platform::Text& level = ui::TextUi(canvas, "LevelNumber", {0.0f, 175.0f});
    level.SetFontSize(76.0f);
    levelTexts.currentLevelTexts.emplace_back(&level);
    RewardCoins(canvas, look.coinTint, opening.images);
    platform::Text& message = ui::TextUi(canvas, "Message", {0.0f, -170.0f}, look.message);
    message.SetFontSize(60.0f);
    SetSize(message, {820.0f, 90.0f});
    opening.texts = {&title, &level, &message};
    platform::Button& button =
        ui::ButtonUi(canvas, look.buttonName, {0.0f, -380.0f}, look.caption, look.buttonSprite);
    opening.NextBtn = &button.Object();
    return button;
}

namespace {

// A gear: eight teeth round a disc with a hole, drawn over the button it sits on.
void Gear(SceneObject& button, float size) {
    const float radius = 0.36f * size, tooth = 0.2f * size;
    for (int i = 0; i < 8; ++i) {
        const float angle = glm::radians(45.0f * static_cast<float>(i));
        const glm::vec2 at = radius * glm::vec2(std::cos(angle), std::sin(angle));
        ImageUi(button, "GearTooth" + std::to_string(i), at, {tooth, tooth}, "gear_tooth",
                kGearColor);
    }
    ImageUi(button, "GearBody", {0.0f, 0.0f}, glm::vec2(0.66f * size), "circle", kGearColor);
    ImageUi(button, "GearHole", {0.0f, 0.0f}, glm::vec2(0.26f * size), "circle", kGearButton);
}

// The dimmed screen, which takes every press so that none reaches the game behind it (it
// draws the same pressed or not), and the card with the title.
SceneObject& SettingsCard(SceneObject& panel) {
    SceneObject& backdrop = UiChild(panel, "Backdrop", {0.0f, 0.0f}, {0.0f, 0.0f});
    ui::Stretch(backdrop);
    backdrop.AddComponent<platform::Image>().SetColor(kBackdrop);
    backdrop.AddComponent<platform::Button>();
    SceneObject& card =
        ImageUi(panel, "Card", {0.0f, 0.0f}, {820.0f, 760.0f}, "card", kSettingsCard).Object();
    ui::TextUi(card, "Title", {0.0f, 270.0f}, "Settings").SetFontSize(88.0f);
    return card;
}

// The haptics toggle: its own image shows the state, green when on and grey when off.
void HapticToggle(SceneObject& card, Scripts::SettingsControl& control) {
    platform::Button& toggle =
        ui::ButtonUi(card, kHapticButtonName, {0.0f, 60.0f}, "Haptic On", "button_green");
    toggle.Object().GetComponent<platform::RectTransform>()->SetSizeDelta({600.0f, 170.0f});
    control.HapticButton = &toggle;
    control.HapticImage = toggle.Object().GetComponent<platform::Image>();
    control.hapticText = toggle.Object().GetComponentInChildren<platform::Text>(true);
    control.HapticOnSprite = "button_green";
    control.HapticOffSprite = "button_grey";
    toggle.onClick.Add(&control, &Scripts::SettingsControl::HapticButtonFunc);
}

// The sound toggle under the haptics one, drawn the same way. It is made when the panel first
// opens (the stored choice applies from the first frame all the same), so a level nobody
// opens the settings in has the same objects as before there was sound; the toggles and the
// close button move apart to make room.
void SoundToggle(SceneObject& card, Scripts::SettingsControl& control) {
    const std::array<std::pair<const char*, float>, 2> moves{
        {{kHapticButtonName, 120.0f}, {kSettingsCloseButtonName, -250.0f}}};
    for (const auto& [name, y] : moves) {
        platform::Transform* child = card.transform().Find(name);
        auto* rect = child ? child->Object().GetComponent<platform::RectTransform>() : nullptr;
        if (rect) rect->SetAnchoredPosition({0.0f, y});
    }
    platform::Button& toggle =
        ui::ButtonUi(card, kSoundButtonName, {0.0f, -60.0f}, "Sound On", "button_green");
    toggle.Object().GetComponent<platform::RectTransform>()->SetSizeDelta({600.0f, 170.0f});
    control.SoundButton = &toggle;
    control.SoundImage = toggle.Object().GetComponent<platform::Image>();
    control.soundText = toggle.Object().GetComponentInChildren<platform::Text>(true);
    control.SoundOnSprite = "button_green";
    control.SoundOffSprite = "button_grey";
    toggle.onClick.Add(&control, &Scripts::SettingsControl::SoundButtonFunc);
}

// The gear button, top left under the band of the level text and the progress bar; it opens
// the settings panel and goes when the level ends.
platform::Button& GearButton(SceneObject& inGameCanvas, const platform::Component& owner,
                             SceneObject& panel) {
    SceneObject& button =
        UiChild(inGameCanvas, kSettingsButtonName, {0.0f, 0.0f}, {130.0f, 130.0f});
    ui::Pin(button, {0.0f, 1.0f}, {100.0f, -330.0f});
    auto& image = button.AddComponent<platform::Image>();
    image.SetSprite("button");
    image.SetColor(kGearButton);
    Gear(button, 130.0f);
    auto& press = button.AddComponent<platform::Button>();
    ShowOnClick(press, owner, panel, true);
    HideAtLevelEnd(button);
    return press;
}

// Makes the sound toggle at the first press of the gear.
void SoundToggleOnFirstOpen(platform::Button& gear, Scripts::SettingsControl& control,
                            SceneObject& card) {
    const platform::Handle<SceneObject> cardHandle(&card);
    const platform::Handle<Scripts::SettingsControl> controlHandle(&control);
    gear.onClick.Add(&control, [cardHandle, controlHandle] {
        Scripts::SettingsControl* settings = controlHandle.Get();
        if (!settings || !cardHandle || settings->SoundButton) return;
        SoundToggle(*cardHandle, *settings);
        settings->UpdateSoundButton();
    });
}

}  // namespace

void BuildSettings(platform::Scene& scene, SceneObject& inGameCanvas) {
    SceneObject& root = ui::ScreenCanvas(scene, "SettingsCanvas", kSettingsCanvasOrder);
    // On the always-active root: the stored choice applies from the first frame, panel shown
    // or not.
    auto& control = root.AddComponent<Scripts::SettingsControl>();
    SceneObject& panel = UiChild(root, kSettingsPanelName, {0.0f, 0.0f}, {0.0f, 0.0f});
    ui::Stretch(panel);
    HideAtLevelEnd(panel);
    SceneObject& card = SettingsCard(panel);
    HapticToggle(card, control);
    platform::Button& close =
        ui::ButtonUi(card, kSettingsCloseButtonName, {0.0f, -210.0f}, "Close", "button_orange");
    ShowOnClick(close, control, panel, false);
    panel.SetActive(false);
    SoundToggleOnFirstOpen(GearButton(inGameCanvas, control, panel), control, card);
}

namespace {

// Starts the tutorial on the first level of a save that has not finished it, and ends it for
// good at the player's first drag.
class FirstLevelTutorial : public platform::Component {
public:
    platform::Handle<Scripts::TutorialManager> tutorial;
    platform::Handle<platform::TouchSurface> surface;

    void OnStart() override {
        const auto* save = Reusable::Save::SaveSystem::Instance();
        if (!save || save->currentLevel != 1) return;
        if (engine().prefs().GetInt(kTutorialEndKey, 0) == 1) return;
        Scripts::TutorialManager* manager = tutorial.Get();
        platform::TouchSurface* input = surface.Get();
        if (!manager || !input) return;
        manager->StartTutorial();
        input->onPointerDrag.Add(this, [this](glm::vec2) { EndOnce(); });
    }

private:
    void EndOnce() {
        if (ended_) return;
        ended_ = true;
        if (Scripts::TutorialManager* manager = tutorial.Get()) manager->EndTutorial();
    }

    bool ended_ = false;
};

SceneObject& Hint(SceneObject& panel, const char* name, const char* words) {
    platform::Text& text = ui::TextUi(panel, name, {0.0f, 0.0f}, words);
    text.SetFontSize(76.0f);
    text.Object().GetComponent<platform::RectTransform>()->SetSizeDelta({900.0f, 110.0f});
    // Between the crowd and the upgrade row, at the same distance from the bottom on any screen.
    ui::Pin(text.Object(), {0.5f, 0.0f}, {0.0f, 540.0f});
    text.Object().SetActive(false);
    return text.Object();
}

// One piece of the hand: its dark outline under it, a little larger, drawn with the outlines
// of the other pieces.
struct HandPiece {
    const char* name;
    glm::vec2 at;
    glm::vec2 size;
    const char* sprite;
};

// A pointing hand in world units, the finger's tip at the object: the press spot under the
// tip, then every outline, then the skin.
void HandLook(SceneObject& hand) {
    constexpr float kOutline = 0.06f;
    const std::array<HandPiece, 4> pieces{{{"Palm", {0.1f, -0.62f}, {0.5f, 0.46f}, "palm"},
                                           {"Thumb", {-0.2f, -0.5f}, {0.16f, 0.36f}, "pill"},
                                           {"Knuckles", {0.22f, -0.38f}, {0.3f, 0.2f}, "pill"},
                                           {"Finger", {0.0f, -0.26f}, {0.2f, 0.6f}, "pill"}}};
    ImageUi(hand, "PressSpot", {0.0f, 0.0f}, {0.55f, 0.55f}, "circle", kPressSpot);
    for (const HandPiece& p : pieces) {
        ImageUi(hand, std::string(p.name) + "Outline", p.at, p.size + glm::vec2(kOutline), p.sprite,
                kHandOutline);
    }
    for (const HandPiece& p : pieces) ImageUi(hand, p.name, p.at, p.size, p.sprite, kSkin);
}

// The path the hand glides along, kept across the track ahead of the crowd.
Reusable::Utils::TutorialHandSwipeAB& TutorialHand(platform::Scene& scene, SceneObject& target) {
    SceneObject& path = scene.CreateObject("TutorialPath");
    auto& follow = path.AddComponent<Reusable::Utils::TargetFollow>();
    follow.followTarget = &target;
    follow.followOffset = {0.0f, 0.0f, 2.2f};
    path.transform().SetPosition(target.transform().position() + follow.followOffset);
    // Under the path, so the hand keeps up with a running crowd while it glides.
    SceneObject& hand = scene.CreateObject(kTutorialHandName, &path.transform());
    hand.AddComponent<platform::Canvas>().SetRenderMode(platform::RenderMode::WorldSpace);
    hand.AddComponent<platform::RectTransform>().SetSizeDelta({1.0f, 1.0f});
    // Leaning back, so it faces the camera that looks down on the crowd.
    hand.transform().SetLocalEulerAngles({45.0f, 0.0f, 0.0f});
    hand.transform().SetLocalScale(glm::vec3(1.3f));
    HandLook(hand);
    auto& swipe = hand.AddComponent<Reusable::Utils::TutorialHandSwipeAB>();
    swipe.waypoints = {&parts::Child(path, "PathStart", {-1.2f, 0.0f, 0.0f}),
                       &parts::Child(path, "PathEnd", {1.2f, 0.0f, 0.0f})};
    swipe.followOffset = {0.0f, 0.6f, 0.0f};
    swipe.movementSpeed = 2.2f;
    swipe.delayBeforeRestart = 0.5f;
    HideAtLevelEnd(hand);
    hand.SetActive(false);
    return swipe;
}

}  // namespace

void BuildTutorial(platform::Scene& scene, platform::TouchSurface& surface,
                   SceneObject& followTarget) {
    SceneObject& root = ui::ScreenCanvas(scene, "TutorialCanvas", kTutorialCanvasOrder);
    auto& manager = root.AddComponent<Scripts::TutorialManager>();
    SceneObject& panel = UiChild(root, kTutorialPanelName, {0.0f, 0.0f}, {0.0f, 0.0f});
    ui::Stretch(panel);
    HideAtLevelEnd(panel);
    manager.Panel = &panel;
    manager.holdAndDrag = &Hint(panel, kHoldAndDragHintName, "Hold and drag");
    manager.tapToSpeed = &Hint(panel, "TapToSpeed", "Tap to speed up");
    manager.clickToAdd = &Hint(panel, "ClickToAdd", "Tap to add");
    manager.dragAndMerge = &Hint(panel, "DragAndMerge", "Drag and merge");
    panel.SetActive(false);
    Reusable::Utils::TutorialHandSwipeAB& hand = TutorialHand(scene, followTarget);
    manager.handImage = &hand.Object();
    manager.animator = &hand.Object().AddComponent<platform::Animator>();
    auto& start = root.AddComponent<FirstLevelTutorial>();
    start.tutorial = &manager;
    start.surface = &surface;
}

void BuildDeveloperTools(platform::Scene& scene) {
    SceneObject& tools = scene.CreateObject(kDeveloperToolsName);
    tools.AddComponent<Reusable::Utils::TestActions>();
    tools.AddComponent<Reusable::Utils::TestControlBehaviour>();
    auto& screenshots = tools.AddComponent<ScreenshotTaker>();
    // Escape closes the window; P takes the pictures.
    screenshots.ssKey = platform::Key::P;
    // The store's portrait sizes: 6.5" and 5.5" phones and the 12.9" tablet.
    screenshots.Resolutions = {{1242.0f, 2688.0f}, {1242.0f, 2208.0f}, {2048.0f, 2732.0f}};
}

}  // namespace content
