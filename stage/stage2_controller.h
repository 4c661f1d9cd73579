#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene_object.h"

class CollectTubeController;

/// Root of the pouring area of a collecting stage: knows its collect tube and moves its creator
/// tubes in when the crowd enters.
class Stage2Controller : public platform::Component {
public:
    /// The collect tube of this area; set by the tube itself before its first frame.
    platform::Handle<::CollectTubeController> CollectTubeController;
    /// Parent of the creator tubes; the crowd owner moves it on stage entry.
    platform::Handle<platform::SceneObject> CreatorTubes;

    /// Ends the stage: the collect tube stops following the crowd.
    void CloseStage2();
};
