#include "stage/collect_tube_controller.h"

void CollectTubeController::AddBlob(float lbs) {
    currentLbs_ += lbs;
}
