#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace platform {
class Button;
class SceneObject;
class Text;
}  // namespace platform

/// The two-button upgrade panel (add member and income), shown from the second level on. Its
/// levels and the money it spends live in GameData::SaveData; nothing in the run reads its
/// values.
class UpgradeManager : public platform::Component {
public:
    /// The live manager of the scene, or nullptr.
    static UpgradeManager* instance();

    /// Shows the stored balance (set in the editor).
    platform::Handle<platform::Text> moneyText;
    /// The panel, shown from the second level on.
    platform::Handle<platform::SceneObject> upgradePanel;
    /// Purchase button of the add-member upgrade.
    platform::Handle<platform::Button> addMemberButton;
    /// Purchase button of the income upgrade.
    platform::Handle<platform::Button> incomeUpgradeButton;
    /// "Level " and the add-member level, or "Max Level".
    platform::Handle<platform::Text> addMemberUpgradeLevelText;
    /// "Level " and the income level, or "Max Level".
    platform::Handle<platform::Text> incomeUpgradeLevelText;
    /// Price of the add-member upgrade.
    platform::Handle<platform::Text> addMemberUpgradePriceText;
    /// Price of the income upgrade.
    platform::Handle<platform::Text> incomeUpgradePriceText;
    /// Coin icon beside the add-member price.
    platform::Handle<platform::SceneObject> addMemberMoneyImage;
    /// Coin icon beside the income price.
    platform::Handle<platform::SceneObject> incomeMoneyImage;

    /// Add-member value: its per-level increase times (level - 1).
    float MainAddMemberValue() const { return _mainAddMemberValue; }
    /// Income value: its per-level increase times (level - 1).
    float MainIncomeValue() const { return _mainIncomeValue; }
    /// Current add-member price.
    int AddMemberUpgradePrice() const { return _addMemberUpgradePrice; }
    /// Current income price.
    int IncomeUpgradePrice() const { return _incomeUpgradePrice; }

    /// Click handler of the add-member button: pays, raises the level, refreshes.
    void AddMemberUpgradeButtonFunc();
    /// Click handler of the income button: pays, raises the level, refreshes.
    void IncomeUpgradeButtonFunc();
    /// Adds to the stored balance and refreshes the money text (developer key A).
    void MoneyCollected(int _moneyCollectedValue);
    /// Prices, level texts, interactability and pulses of both buttons.
    void SetButtonPriceAndInteractibility();
    /// The stored balance in the money text, with a short pop.
    void SetText();

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    // One of the two upgrades, as the shared panel steps see it.
    struct Upgrade;
    Upgrade AddMember();
    Upgrade Income();
    void Refresh(const Upgrade& upgrade, int& price);
    void Purchase(const Upgrade& upgrade, int price);
    void ComputeValues();
    void CopyConfig();

    glm::vec3 _addMemberUpgradeButtonScaleTemp{1.0f};
    glm::vec3 _incomeUpgradeButtonScaleTemp{1.0f};
    int _addMemberUpgradeInitialPrice = 0;
    int _addMemberUpgradePriceIncrease = 0;
    int _incomeUpgradeInitialPrice = 0;
    int _incomeUpgradePriceIncrease = 0;
    int _addMemberUpgradePrice = 0;
    int _incomeUpgradePrice = 0;
    float _mainAddMemberValue = 0.0f;
    float _mainIncomeValue = 0.0f;
};
