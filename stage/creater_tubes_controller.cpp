#include "stage/creater_tubes_controller.h"

#include <algorithm>
#include <vector>

#include "platform/core/scene_object.h"
#include "stage/creator_tube_controller.h"

void CreaterTubesController::OnStart() {
    StartRoutine(StartSequence());
}

// Every tube has set its index by the time the wait is over.
platform::Routine CreaterTubesController::StartSequence() {
    co_await platform::WaitSeconds{0.1f};
    SetHeights();
}

void CreaterTubesController::SetHeights() {
    std::vector<CreatorTubeController*> tubes =
        Object().GetComponentsInChildren<CreatorTubeController>();
    std::erase_if(tubes, [](const auto* t) { return !t->isActiveAndEnabled(); });
    std::stable_sort(tubes.begin(), tubes.end(),
                     [](const auto* a, const auto* b) { return a->TubeIndex() < b->TubeIndex(); });
    for (std::size_t k = 0; k < tubes.size(); ++k) {
        tubes[k]->SetYScale(0.8f + 0.1f * static_cast<float>(k));
    }
}
