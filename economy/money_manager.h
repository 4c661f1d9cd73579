#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace platform {
class SceneObject;
class Text;
}  // namespace platform

/// Owns the player's money during play: the in-memory balance, mirrored into the stored balance
/// (GameData::SaveData::MoneyValue) on every change, and the balance text in its short form.
/// After IncreaseMoney, DecreaseMoney and MoneyCheat the field equals the stored balance; writes
/// of the store alone (MoneyCollected, the upgrade panel) leave the field behind until then.
/// Money is a 32-bit float throughout, so amounts above 16,777,216 lose their units digit.
class MoneyManager : public platform::Component {
public:
    /// The live manager of the scene, or nullptr.
    static MoneyManager* Instance();

    /// In-memory balance, loaded from the store before the first frame.
    float currentMoney = 0.0f;
    /// The panel ScaleUpMoneyUI pulses (set in the editor).
    platform::Handle<platform::SceneObject> moneyUIPanel;
    /// The text that shows the stored balance (set in the editor).
    platform::Handle<platform::Text> moneyText;

    /// The stored balance (not the field).
    float GetCurrentMoney() const;
    /// Writes the stored balance only; the field and the text are left alone.
    void SetCurrentMoney(float value);
    /// Pays out money of the run: adds `value` times the income factor (1 + the income
    /// upgrade's value) to the balance (field and store alike) and refreshes the text. Returns
    /// the amount paid, for the callers that show it.
    float IncreaseMoney(float value);
    /// Subtracts from the balance (a negative result is allowed) and refreshes the text.
    void DecreaseMoney(float value);
    /// Adds to the stored balance only; the field and the text lag until the next refresh.
    void MoneyCollected(int _moneyCollectedValue);
    /// Shows the stored balance in the short form.
    void UpdateCurrentMoney();
    /// Pulses the money panel to 1.2 and back, 0.5 s each way.
    void ScaleUpMoneyUI();
    /// Developer shortcut: adds 10,000,000, stores, refreshes and re-checks the upgrade buttons.
    void MoneyCheat();
    /// Deletes the stored key "Money" (capital M); the balance itself lives under "money".
    void ResetMoney();

    /// Short form: general below 1000, then "1.5K" (F1) and "2.50M" (F2).
    static std::string MoneyConverter(float value);
    /// "$ " followed by F2 below 1, F1 below 1000, then the K (F1) and M (F2) forms.
    static std::string MoneyConverterWithDollar(float value);
    /// Short form without fixed decimals: general below 1000, then general + "K" or "M".
    static std::string DigitlessMoneyConverter(float value);

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    void ChangeMoney(float delta);
};
