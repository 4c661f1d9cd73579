/*
 * Builds the haptics object, the money counter and the two-button upgrade panel as templates, each
 * wrapping a builder that fills in a root object. A builder puts the manager component on the
 * root, creates the widgets beneath it and stores their addresses in the manager's fields, so
 * manager and widgets belong to one hierarchy. The small helpers create text, coin and button
 * pieces and hand back what the managers need. The upgrade panel also binds its button clicks to
 * the manager.
 */
#include "content/templates/economy_templates.h"

#include <glm/glm.hpp>
#include <string>

#include "content/templates/template_parts.h"
#include "economy/money_manager.h"
#include "economy/upgrade_manager.h"
#include "feedback/haptic.h"
#include "feedback/haptic_manager.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace content {
namespace {

using parts::UiChild;

// Dark translucent panels under light texts; the two upgrade buttons in their own colours.
const glm::vec4 kPanelColor{0.05f, 0.1f, 0.2f, 0.4f};
const glm::vec4 kAddMemberColor{0.3f, 0.6f, 1.0f, 1.0f};
const glm::vec4 kIncomeColor{1.0f, 0.62f, 0.2f, 1.0f};

// Pins an element to a point of its parent (fractions of its rectangle) at `position` from
// there, so it keeps its distance to that edge on wider and taller screens.
void Pin(platform::SceneObject& object, glm::vec2 anchor, glm::vec2 position) {
    // The object must already carry a RectTransform, since the pointer is used without a check;
    // the callers here pass objects made by UiChild.
    auto* rect = object.GetComponent<platform::RectTransform>();
    rect->SetAnchors(anchor);
    // Replaces the position given to UiChild. The offset counts from the anchor: (1, 1) with
    // (-170, -100) means 170 left of and 100 below the parent's top right corner.
    rect->SetAnchoredPosition(position);
}

// Returns the component rather than its object, so a caller can set a caption in the same
// expression or keep the address for a manager field. No text is set here.
platform::Text& TextChild(platform::SceneObject& parent, const std::string& name,
                          glm::vec2 position, glm::vec2 size, float fontSize) {
    auto& text = UiChild(parent, name, position, size).AddComponent<platform::Text>();
    text.SetFontSize(fontSize);
    return text;
}

// The icon takes no pointer hits, so a tap on the coin of an upgrade button is left to the button
// beneath it.
platform::SceneObject& CoinChild(platform::SceneObject& parent, glm::vec2 position) {
    auto& coin = UiChild(parent, "Coin", position, {48.0f, 48.0f});
    auto& image = coin.AddComponent<platform::Image>();
    image.SetSprite("coin");
    image.SetRaycastTarget(false);
    return coin;
}

// The widgets of one upgrade button, as the manager's fields take them.
struct UpgradeButtonParts {
    platform::Button* button;
    platform::Text* level;
    platform::Text* price;
    platform::Text* value;
    // The whole object, not its Image, because that is what the manager's money image fields are
    // given.
    platform::SceneObject* coin;
};

// Builds one button column from top to bottom: caption, level, value, then price. The two callers
// pass x = -180 and x = 180; the centres are 360 apart and a face is 300 wide, which leaves a gap
// of 60. Widening the face means moving both.
UpgradeButtonParts UpgradeButton(platform::SceneObject& panel, const std::string& name,
                                 const std::string& caption, float x, const glm::vec4& color) {
    auto& object = UiChild(panel, name, {x, 0.0f}, {300.0f, 360.0f});
    auto& image = object.AddComponent<platform::Image>();
    image.SetSprite("upgrade_button");
    image.SetColor(color);
    UpgradeButtonParts parts{};
    // The Button shares the object with the face's Image, so the face itself is what gets pressed.
    parts.button = &object.AddComponent<platform::Button>();
    // Sized so that the longest captions ("Add Member", "+19 stickmen") fit the face's width.
    TextChild(object, "Title", {0.0f, 120.0f}, {280.0f, 60.0f}, 34.0f).SetText(caption);
    parts.level = &TextChild(object, "LevelText", {0.0f, 55.0f}, {280.0f, 60.0f}, 36.0f);
    // What the level gives now, between the level and the price.
    parts.value = &TextChild(object, "ValueText", {0.0f, -20.0f}, {280.0f, 60.0f}, 32.0f);
    parts.price = &TextChild(object, "PriceText", {30.0f, -110.0f}, {200.0f, 60.0f}, 40.0f);
    // Same height as the price (-110) and to its left, so icon and number read as one row; the
    // price is shifted right by 30 to make room.
    parts.coin = &CoinChild(object, {-90.0f, -110.0f});
    return parts;
}

// The panel is the first child made under the root, which keeps it at child 0 as the header
// promises.
void BuildUpgradePanel(platform::SceneObject& root) {
    auto& manager = root.AddComponent<UpgradeManager>();
    auto& panel = UiChild(root, "UpgradePanel", {0.0f, -600.0f}, {900.0f, 500.0f});
    // Overrides the -600 above: the panel is held 360 units over the middle of the bottom edge,
    // whatever the screen's height.
    Pin(panel, {0.5f, 0.0f}, {0.0f, 360.0f});
    manager.upgradePanel = &panel;
    manager.moneyText = &TextChild(panel, "MoneyText", {0.0f, 220.0f}, {400.0f, 70.0f}, 48.0f);
    const UpgradeButtonParts add =
        UpgradeButton(panel, "AddMemberButton", "Add Member", -180.0f, kAddMemberColor);
    const UpgradeButtonParts income =
        UpgradeButton(panel, "IncomeButton", "Income", 180.0f, kIncomeColor);
    // The two groups of widgets have the same types, so swapping `add` and `income` here would
    // still compile and show one upgrade's data on the other's button.
    manager.addMemberButton = add.button;
    manager.addMemberUpgradeLevelText = add.level;
    manager.addMemberUpgradePriceText = add.price;
    manager.addMemberMoneyImage = add.coin;
    manager.addMemberValueText = add.value;
    manager.incomeUpgradeButton = income.button;
    manager.incomeUpgradeLevelText = income.level;
    manager.incomeUpgradePriceText = income.price;
    manager.incomeMoneyImage = income.coin;
    manager.incomeValueText = income.value;
    // The manager is the listener's target and sits on the same root as the buttons, so the
    // binding refers to nothing outside this hierarchy.
    add.button->onClick.Add(&manager, &UpgradeManager::AddMemberUpgradeButtonFunc);
    income.button->onClick.Add(&manager, &UpgradeManager::IncomeUpgradeButtonFunc);
}

}  // namespace

// The interval is captured by value because the builder can run after this call has returned.
platform::TemplateRef HapticsTemplate(float continuousInterval) {
    return platform::MakeTemplate("Haptics", [continuousInterval](platform::SceneObject& root) {
        root.AddComponent<Reusable::Singleton::Haptic>();
        root.AddComponent<General::HapticManager>().mainTime = continuousInterval;
    });
}

platform::TemplateRef MoneyCounterTemplate() {
    return platform::MakeTemplate("MoneyCounter", [](platform::SceneObject& root) {
        auto& manager = root.AddComponent<MoneyManager>();
        // Only the size given here lasts; Pin replaces the position below.
        auto& panel = UiChild(root, "MoneyPanel", {300.0f, 860.0f}, {280.0f, 90.0f});
        // Top right, clear of the level title in the middle (with two digits) on phones as
        // narrow as 21:9.
        Pin(panel, {1.0f, 1.0f}, {-170.0f, -100.0f});
        auto& background = panel.AddComponent<platform::Image>();
        // The pill only displays the balance, so it must not catch taps meant for what lies under
        // it.
        background.SetRaycastTarget(false);
        background.SetSprite("pill");
        background.SetColor(kPanelColor);
        CoinChild(panel, {-95.0f, 0.0f});
        manager.moneyUIPanel = &panel;
        auto& money = TextChild(panel, "MoneyText", {40.0f, 0.0f}, {180.0f, 80.0f}, 56.0f);
        // Left alignment keeps the first digit at a fixed distance from the coin; a balance
        // growing from 90 to 1200 extends to the right instead of spreading towards the icon.
        money.SetHorizontalAlignment(platform::HorizontalAlignment::Left);
        manager.moneyText = &money;
    });
}

platform::TemplateRef UpgradePanelTemplate() {
    return platform::MakeTemplate("UpgradePanelRoot", BuildUpgradePanel);
}

}  // namespace content
