#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene_object.h"

namespace platform {
class ParticleEffect;
class Text;
}  // namespace platform

class CollectTubeController;
class CreatorTubeController;

/// The collect tube's fire head: rides on the crowd's leader during the stage and pours the
/// collected lbs into the creator tube below it, at a steady rate for the pouring time.
class FireHeadController : public platform::Component {
public:
    /// The visible stream; plays while pouring (set in the editor).
    platform::Handle<platform::ParticleEffect> blobParticle;
    /// The tube the head belongs to (set in the editor).
    platform::Handle<CollectTubeController> collectTubeController;
    /// The creator tube being filled, or empty.
    platform::Handle<CreatorTubeController> currentTube;
    /// Lbs poured so far.
    float currentLbs = 0.0f;
    /// Lbs still to pour, as the label shows them.
    float maxLbsValue = 0.0f;
    /// The head's label (set in the editor).
    platform::Handle<platform::Text> lbsText;

    /// The lbs loaded at stage entry.
    float CollectTubeLbsValue() const { return collectTubeLbsValue_; }
    /// Loads the head with the collect tube's lbs.
    void SetCollectTubeLbsValue(float value) { collectTubeLbsValue_ = value; }
    /// True while the stream pours.
    bool IsFireOpen() const { return isFireOpen_; }

    /// Puts the head on the leader's anchor over `time` seconds, then starts pouring after the
    /// configured waits.
    void FirstHeadMoveToStickman(platform::Transform* parent, float time);
    /// Stops the stream (false), or starts it after its delay for the pouring time (true).
    void SetBlobParticle(bool isOpen);
    /// Ends pouring: stream off, label hidden, the crowd regroups.
    void FireClose();
    /// Puts the head back under the collect tube, keeping its world position.
    void FireHeadDrop();
    /// One physics step of pouring into the latched creator tube.
    void FillTheCreatorTube();

    void OnTriggerStay(const platform::Contact& contact) override;
    void OnTriggerExit(const platform::Contact& contact) override;

private:
    void WriteLabel();

    float collectTubeLbsValue_ = 0.0f;
    bool isFireOpen_ = false;
};
