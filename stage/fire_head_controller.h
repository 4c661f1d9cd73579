#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene_object.h"

class CollectTubeController;

/// The collect tube's fire head: rides on the crowd's leader during the stage and pours the
/// collected lbs into the creator tubes below it.
class FireHeadController : public platform::Component {
public:
    /// The tube the head belongs to.
    platform::Handle<CollectTubeController> collectTubeController;

    /// The lbs loaded at stage entry.
    float CollectTubeLbsValue() const { return collectTubeLbsValue_; }
    /// Loads the head with the collect tube's lbs.
    void SetCollectTubeLbsValue(float value) { collectTubeLbsValue_ = value; }
    /// Puts the head on the leader's anchor over `time` seconds, then starts pouring.
    void FirstHeadMoveToStickman(platform::Transform* parent, float time);
    /// Puts the head back under the collect tube, keeping its world position.
    void FireHeadDrop();

private:
    float collectTubeLbsValue_ = 0.0f;
};
