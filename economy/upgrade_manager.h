#pragma once

#include <glm/glm.hpp>
#include <string>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace platform {
class Button;
class SceneObject;
class Text;
}  // namespace platform

/// The two-button upgrade panel (add member and income), shown from the second level on. Its
/// levels and the money it spends live in GameData::SaveData. The run starts with the
/// add-member value's whole number of extra stickmen, and every payout of the run is
/// multiplied by one plus the income value.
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
    /// What the add-member upgrade gives now ("+2 stickmen").
    platform::Handle<platform::Text> addMemberValueText;
    /// What the income upgrade gives now ("x1.5 money").
    platform::Handle<platform::Text> incomeValueText;

    /// The add-member value of the stored level under the scene's configuration (0 without
    /// one); the run reads it without waiting for the panel's first frame.
    static float StoredAddMemberValue();
    /// The income value of the stored level under the scene's configuration (0 without one).
    static float StoredIncomeValue();
    /// Extra stickmen the run starts with: the whole part of the add-member value.
    static int ExtraMembers();
    /// Factor of every payout of the run: 1 + the income value.
    static float IncomeFactor();
    /// The text of the add-member value on its button.
    static std::string AddMemberValueCaption(float value);
    /// The text of the income value on its button.
    static std::string IncomeValueCaption(float value);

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
