/*
 * Gathers poured lbs and trades them for stickmen. At start the tube type selects an entry of the
 * shared configuration, which supplies cost, liquid colour and weapon picture, and the landing
 * spots are laid out. Each pour then adds to the gathered lbs; when they come close enough to the
 * cost, a stickman is copied and sent to the next spot and the count starts over. Liquid and label
 * are refreshed after that, so they show the state following a creation.
 */
#include "stage/creator_tube_controller.h"

#include <cmath>

#include "feedback/haptic_manager.h"
#include "platform/core/scene.h"
#include "platform/render/liquid_volume.h"
#include "platform/render/particle_effect.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "run/stickman_controller.h"
#include "stage/lbs.h"

float CreatorTubeController::Tolerance(float totalLbs) {
    // Truncation counts the full twenties: a load of 50 gives (2 + 1) * 0.05 = 0.15, and one of 19
    // gives 0.05.
    return (std::trunc(totalLbs / 20.0f) + 1.0f) * 0.05f;
}

glm::vec3 CreatorTubeController::LandingSpot(int index, float px, float pz) {
    // Integer division puts two indices on a row: 4 and 5 both give row 2, at px + 0.48 and px -
    // 0.545. The height is 0.6 whatever the base point's own height.
    const float row = static_cast<float>(index / 2);
    const float x = index % 2 == 0 ? px + 0.48f : px - 0.545f;
    return glm::vec3(x, 0.6f, pz + row);
}

void CreatorTubeController::OnStart() {
    // Has to come before Entry(), which returns null while the index is still -1.
    tubeIndex_ = static_cast<int>(tubeType);
    const CreatorTubeDataInfo* entry = Entry();
    mainCreateValue = entry ? entry->createValue : 0.0f;
    if (platform::LiquidVolume* liquid = tubeLiquid.Get(); liquid && entry) {
        liquid->SetSecondColor(entry->liquidColor);
    }
    leftLbsCount = mainCreateValue;
    SetCanvas();
    CreatePosition();
    WriteLabel();
}

const CreatorTubeDataInfo* CreatorTubeController::Entry() const {
    if (!creatorTubeData || tubeIndex_ < 0) return nullptr;
    const auto& infos = creatorTubeData->CreaterTubeDataInfos;
    return tubeIndex_ < static_cast<int>(infos.size()) ? &infos[tubeIndex_] : nullptr;
}

void CreatorTubeController::SetCanvas() {
    const CreatorTubeDataInfo* entry = Entry();
    if (platform::Image* picture = gunUI.Get(); picture && entry) {
        picture->SetSprite(entry->gunSprite);
    }
}

void CreatorTubeController::CreatePosition() {
    platform::SceneObject* base = positionParent.Get();
    const glm::vec3 p = base ? base->transform().position() : transform().position();
    // Kept so that NextSpot can extend the pattern from the same base even if the base object
    // moves later.
    spotBase_ = glm::vec2(p.x, p.z);
    positions.clear();
    for (int i = 0; i < kLandingSpots; ++i) positions.push_back(LandingSpot(i, p.x, p.z));
}

// Past the laid-out spots the same two-column pattern goes on further back, so a large load
// into a cheap tube still lands every stickman somewhere sensible.
glm::vec3 CreatorTubeController::NextSpot() const {
    if (positionCounter < static_cast<int>(positions.size())) return positions[positionCounter];
    return LandingSpot(positionCounter, spotBase_.x, spotBase_.y);
}

void CreatorTubeController::TouchLiquid(float value, float totalLbs) {
    if (!isTubeOpen) return;
    currentCreateValue += value;
    leftLbsCount -= value;
    // Lbs arrive in small float steps whose sum may end just short of the cost, hence the margin.
    // With a cost of 10 and a load of 50 the stickman comes at 9.85 lbs. The count restarts at
    // zero, so one call makes at most one stickman and carries nothing over.
    if (currentCreateValue >= mainCreateValue - Tolerance(totalLbs)) {
        CreateStickman();
        currentCreateValue = 0.0f;
        leftLbsCount = mainCreateValue;
    }
    if (platform::LiquidVolume* liquid = tubeLiquid.Get()) {
        liquid->SetLevel(LiquidFillLevel(currentCreateValue, mainCreateValue));
    }
    WriteLabel();
}

void CreatorTubeController::SetYScale(float yScale) {
    if (platform::SceneObject* b = body.Get()) b->transform().SetLocalScale({1.0f, yScale, 1.0f});
}

void CreatorTubeController::CreateStickman() {
    const CreatorTubeDataInfo* entry = Entry();
    if (entry && entry->stickmanController) {
        platform::SceneObject& copy = Object().scene().Instantiate(*entry->stickmanController);
        if (StickmanController* stickman = copy.GetComponent<StickmanController>()) {
            stickman->SetCreateStickmanForTube(transform().position(), NextSpot());
        }
    }
    positionCounter += 1;
    if (platform::ParticleEffect* effect = createParticle.Get()) effect->Play();
    if (General::HapticManager* haptics = General::HapticManager::instance()) haptics->Success();
}

void CreatorTubeController::WriteLabel() {
    if (platform::Text* label = lbsText.Get()) label->SetText(LbsText(leftLbsCount, " Lbs"));
}
