/*
 * Keeps two running totals, the lbs held by the targets and the lbs collected from them, and shows
 * the two together as a liquid level and the collected lbs alone as a label. Registering targets
 * raise the first total and arriving pieces the second, and both paths then refresh liquid and
 * label. At start the tube also sends its fire head to the resting place and enters itself in the
 * pouring area found among its parents.
 */
#include "stage/collect_tube_controller.h"

#include "platform/render/liquid_volume.h"
#include "platform/ui/text.h"
#include "stage/fire_head_controller.h"
#include "stage/lbs.h"
#include "stage/stage2_controller.h"

namespace tw = platform::tween;

void CollectTubeController::OnStart() {
    MoveHeadForStart();
    if (Stage2Controller* area = Object().GetComponentInParent<Stage2Controller>()) {
        stage2Controller = area;
    }
    if (Stage2Controller* area = stage2Controller.Get()) area->CollectTubeController = this;
}

void CollectTubeController::MoveHeadForStart() {
    FireHeadController* head = FireHead.Get();
    platform::SceneObject* rest = fireHeadReference.Get();
    if (!head || !rest) return;
    platform::Transform& t = head->transform();
    tw::Move(t, rest->transform().position(), 0.1f);
    tw::Rotate(t, rest->transform().eulerAngles(), 0.1f, tw::RotateMode::Shortest);
}

void CollectTubeController::AddBeganBlobValue(float lbs) {
    allLbs += lbs;
    SetCanvas(true);
    SetLiquid();
}

void CollectTubeController::AddBlob(float lbs) {
    currentLbs_ += lbs;
    AddBlobEffect();
    SetLiquid();
    SetCanvas(true);
}

void CollectTubeController::EmptyTube(float lbs) {
    // Lowers only the held total; the collected lbs and the label stay as they are.
    allLbs -= lbs;
    SetLiquid();
}

// The label canvas is the label's parent; a canvas that has been hidden is never shown again.
void CollectTubeController::SetCanvas(bool isOpen) {
    platform::Text* label = lbsText.Get();
    if (!label) return;
    platform::Transform* canvasTransform = label->transform().parent();
    platform::SceneObject& canvas = canvasTransform ? canvasTransform->Object() : label->Object();
    if (!canvas.activeInHierarchy()) return;
    label->SetText(LbsText(currentLbs_, " lbs."));
    canvas.SetActive(isOpen);
}

// The level tween belongs to the tube's own object, so it never counts as a tween of the
// liquid (which would block the scale pulse).
void CollectTubeController::SetLiquid() {
    // Ends a tween still running, so two of them never set the level at once. The new one starts
    // from the level shown now, which avoids a jump when pieces arrive quickly.
    levelTween_.Kill();
    platform::LiquidVolume* liquid = cylinderLiquid.Get();
    if (!liquid) return;
    platform::Handle<platform::LiquidVolume> target(liquid);
    levelTween_ = tw::FromTo(Object(), liquid->level(), LiquidFillLevel(currentLbs_, allLbs), 0.15f,
                             [target](float level) {
                                 if (platform::LiquidVolume* l = target.Get()) l->SetLevel(level);
                             });
}

void CollectTubeController::AddBlobEffect() {
    platform::LiquidVolume* liquid = cylinderLiquid.Get();
    // Pieces can arrive before a pulse ends. Starting from an already enlarged scale would
    // compound the factor, for example 1.15 * 1.15 = 1.3225.
    if (!liquid || tw::IsTweening(liquid->Object())) return;
    platform::Transform& t = liquid->transform();
    tw::Scale(t, t.localScale() * 1.15f, 0.075f)
        .SetLoops(1, tw::LoopType::Yoyo)
        .SetEase(tw::Ease::Linear);
}
