#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene_object.h"
#include "platform/core/template.h"
#include "platform/tween/ease.h"

namespace platform {
class Text;
}  // namespace platform

class MoneysController;

/// An end object of the run-out: projectiles chip its health, it breaks open on the first hit
/// that finds its health at most 1, and a stickman that reaches it open earns money (a closed
/// one kills the stickman).
class EndGameObjectController : public platform::Component {
public:
    /// Remaining health, given by the road; never clamped.
    float objectHealth = 0.0f;
    /// Shows the health.
    platform::Handle<platform::Text> healthText;
    /// Effect copied where money is earned.
    platform::TemplateRef moneyBlastEffect;
    /// The visual part that pulses on hits and shrinks away on opening.
    platform::Handle<platform::SceneObject> root;
    /// Easing of the hit pulse.
    platform::tween::Ease scaleTweenType = platform::tween::Ease::OutQuad;
    /// Seconds of one half of the hit pulse.
    float scaleTime = 0.1f;
    /// The money stack on top.
    platform::Handle<MoneysController> moneysController;
    /// Stands for the end of the run-out (EndOfLine): never opens, and projectiles pass it.
    bool lineEnd = false;

    /// True once the object has broken open.
    bool IsOpen() const { return isOpen_; }
    /// Shows the health rounded up to a whole number.
    void UpdateHealth();
    /// A projectile hit of `power`: lowers the health, or opens the object once it is at most 1.
    void CheckObjectHealth(float power);
    /// The hit pulse of root, unless root is already tweening.
    void ScaleEffect();
    /// Pays the object's money once: endGamaMoneyValue x the income value, with a popup of the
    /// amount the balance gained (the income upgrade's factor included); later calls do nothing.
    void EarnMoney();

    /// Refreshes the health text before the first frame.
    void OnStart() override;
    /// Takes projectile hits while closed.
    void OnTriggerEnter(const platform::Contact& contact) override;

private:
    void BreakOpen();
    void DisableBoxes();

    bool isOpen_ = false;
    // Set by the first payment; the object never pays again.
    bool isPaid_ = false;
};
