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
    platform::BlockVector<CreatorTubeController*> tubes;  // in play: no system memory
    Object().AppendComponentsInChildren<CreatorTubeController>(tubes);
    std::erase_if(tubes, [](const auto* t) { return !t->isActiveAndEnabled(); });
    // Insertion sort: stable like std::stable_sort, without its scratch buffer.
    for (std::size_t i = 1; i < tubes.size(); ++i) {
        for (std::size_t j = i; j > 0 && tubes[j]->TubeIndex() < tubes[j - 1]->TubeIndex(); --j)
            std::swap(tubes[j], tubes[j - 1]);
    }
    for (std::size_t k = 0; k < tubes.size(); ++k) {
        tubes[k]->SetYScale(0.8f + 0.1f * static_cast<float>(k));
    }
}
