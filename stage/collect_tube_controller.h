#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene_object.h"
#include "platform/tween/tween.h"

namespace platform {
class LiquidVolume;
class Text;
}  // namespace platform

class FireHeadController;
class Stage2Controller;

/// The collect tube of a stage: gathers the lbs of the broken targets and hands them to its
/// fire head when the crowd enters the pouring area.
class CollectTubeController : public platform::Component {
public:
    /// The tube's fire head (set in the editor).
    platform::Handle<FireHeadController> FireHead;
    /// Where the fire head rests on the tube (set in the editor).
    platform::Handle<platform::SceneObject> fireHeadReference;
    /// The tube's liquid; its fill level shows collected against held lbs (set in the editor).
    platform::Handle<platform::LiquidVolume> cylinderLiquid;
    /// The pouring area this tube belongs to, found before the first frame.
    platform::Handle<Stage2Controller> stage2Controller;
    /// Lbs that the stage's targets hold in all; the fire head lowers it while it pours.
    float allLbs = 0.0f;
    /// The tube's label; its parent object is the label canvas (set in the editor).
    platform::Handle<platform::Text> lbsText;

    /// Lbs collected so far.
    float currentLbs() const { return currentLbs_; }

    /// Tweens the fire head onto its resting place on the tube in 0.1 s.
    void MoveHeadForStart();
    /// A target registers the lbs it holds.
    void AddBeganBlobValue(float lbs);
    /// A piece arriving in the tube adds its lbs.
    void AddBlob(float lbs);
    /// Takes lbs off the held total.
    void EmptyTube(float lbs);
    /// Writes the label and shows or hides its canvas; once hidden it stays hidden.
    void SetCanvas(bool isOpen);
    /// Restarts the 0.15 s tween of the fill level toward the level of the lbs now collected.
    void SetLiquid();
    /// A short scale pulse of the liquid, unless one is already running.
    void AddBlobEffect();

    void OnStart() override;

private:
    float currentLbs_ = 0.0f;
    platform::tween::Tween levelTween_;
};
