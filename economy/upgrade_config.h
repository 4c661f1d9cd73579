#pragma once

/// Prices and steps of the two-button upgrade panel (add member and income), set in the editor
/// and read through GameConfigBehaviour's upgradeConfig.
struct UpgradeConfig {
    /// Add-member price at level 1.
    int addMemberUpgradeInitialPrice = 0;
    /// Add-member price step per level.
    int addMemberUpgradePriceIncrease = 0;
    /// Add-member value per level above 1.
    float addMemberUpgradeIncreaseValue = 0.0f;
    /// Last add-member level that can still be bought.
    int addMemberUpgradeMaxLevel = 0;
    /// Income price at level 1.
    int incomeUpgradeInitialPrice = 0;
    /// Income price step per level.
    int incomeUpgradePriceIncrease = 0;
    /// Income value per level above 1.
    float incomeIncrease = 0.0f;
    /// Last income level that can still be bought.
    int incomeUpgradeMaxLevel = 0;
};
