#pragma once

#include <memory>
#include <vector>

#include "economy/incremental_button.h"
#include "economy/incremental_item.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene_object.h"
#include "platform/core/template.h"
#include "platform/render/animator.h"

/// Owns the upgrade items and their buttons: stored levels, prices and values, purchases, and
/// the buttons' texts, interactability and pulse.
class IncrementalManager : public platform::Component {
public:
    /// Id of the animation trigger that hides the buttons.
    static inline const int DeactivateButtons =
        platform::Animator::StringToHash("DeactivateButtons");

    /// The live manager, or nullptr.
    static IncrementalManager* instance();

    /// Items by index (set in the editor).
    std::vector<std::shared_ptr<IncrementalItem>> incrementalList;
    /// Buttons by the same index.
    std::vector<platform::Handle<IncrementalButton>> incrementalButtons;
    /// Index of the stickman-progress item.
    int progressIndex = 0;
    /// Animation controller of the upgrade panel.
    platform::Handle<platform::Animator> _animator;
    /// Effect shown at the crowd after a purchase.
    platform::TemplateRef healParticle;

    /// Stored level of item `index` (1 when absent).
    float GetLevel(int index) const;
    /// Stores `value` as the level of item `index`.
    void SetLevel(int index, float value);
    /// Raises the level of item `index` by one.
    void IncreaseLevel(int index);
    /// InitialValue + (level - 1) x the per-level increase.
    float GetValue(int index) const;
    /// The level of the progress item divided by 3, rounded up.
    int GetStickmanLevel() const;
    /// A purchase attempt for item `index`.
    void ButtonFunction(int index);
    /// Refreshes the texts and fill of one button.
    void UpdateButton(int index);
    /// Refreshes interactability and pulse of every button.
    void CheckAffordability();
    /// Hides the buttons through the panel's animation.
    void DeactivateUpgradeButtons();
    /// Pulses an affordable button without end.
    void LeanScaleButton(platform::SceneObject& button);
    /// Settles a locked button slightly shrunk.
    void CloseScaleButton(platform::SceneObject& button);
    /// Builds the buttons from the items under the object named "Upgrade".
    void CreateIncrementalButtons();
    /// Gives item `index`'s button template its images and texts.
    void ChangeUIVisuals(int index);

    void OnCreate() override;
    void OnStart() override;

private:
    float PriceCalculateFunction(int index) const;
    bool IsMaxed(int index) const;
    void SpawnHealParticle();
};
