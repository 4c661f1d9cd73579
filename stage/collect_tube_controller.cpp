#include "stage/collect_tube_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/render/liquid_volume.h"
#include "platform/tween/ease.h"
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

namespace {

// Seconds the fill level takes to reach a new level.
constexpr float kLevelSeconds = 0.15f;
// The tweens' own allowance for frame times that arrive as floats (see TweenSystem::Goto).
constexpr double kEndTolerance = 1e-6;

}  // namespace

// The level tween belongs to the tube's own object, so it never counts as a tween of the
// liquid (which would block the scale pulse). No tween callback runs during a physics step, so
// a request there can take over the running ease in place: it then shows exactly what a new
// tween from the current level would, at the cost of three stores instead of a tween.
void CollectTubeController::SetLiquid() {
    platform::LiquidVolume* liquid = cylinderLiquid.Get();
    const bool physicsStep = engine().time().inFixedStep();
    if (liquid && physicsStep && levelEased_ && levelTween_.IsPlaying()) {
        BeginLevelEase(*liquid, LiquidFillLevel(currentLbs_, allLbs));
        return;
    }
    levelTween_.Kill();
    levelEased_ = false;
    if (!liquid) return;
    const float to = LiquidFillLevel(currentLbs_, allLbs);
    if (!physicsStep) {
        TweenLevel(*liquid, to);
        return;
    }
    // An endless linear tween that only keeps the clock: its value is its phase in the
    // current second, and 1 only when it is completed by a kill.
    platform::Handle<CollectTubeController> self(this);
    levelTween_ = tw::FromTo(Object(), 0.0f, 1.0f, 1.0f,
                             [self](float phase) {
                                 if (CollectTubeController* tube = self.Get())
                                     tube->StepLevelEase(phase);
                             })
                      .SetEase(tw::Ease::Linear)
                      .SetLoops(-1);
    levelEased_ = true;
    BeginLevelEase(*liquid, to);
}

void CollectTubeController::TweenLevel(platform::LiquidVolume& liquid, float to) {
    platform::Handle<platform::LiquidVolume> target(&liquid);
    levelTween_ = tw::FromTo(Object(), liquid.level(), to, kLevelSeconds, [target](float level) {
        if (platform::LiquidVolume* l = target.Get()) l->SetLevel(level);
    });
}

void CollectTubeController::BeginLevelEase(platform::LiquidVolume& liquid, float to) {
    levelEase_.from = liquid.level();
    levelEase_.to = to;
    levelEase_.elapsed = 0.0;
    levelEase_.ease = tw::DefaultEase();
    if (levelEase_.liquid.Get() != &liquid) levelEase_.liquid = &liquid;
}

// One frame of the ease, reckoned as a float tween of kLevelSeconds reckons it; the clock
// tween ends in the frame such a tween would have ended.
void CollectTubeController::StepLevelEase(float phase) {
    LevelEase& e = levelEase_;
    const bool completed = phase >= 1.0f;
    if (!completed) e.elapsed += static_cast<double>(engine().time().deltaTime());
    const bool done = completed || e.elapsed + kEndTolerance >= static_cast<double>(kLevelSeconds);
    float p = 1.0f;
    if (!done) {
        // Just inside the end while not done, as a tween keeps its last cycle.
        const float body =
            std::min(static_cast<float>(e.elapsed), std::nextafter(kLevelSeconds, 0.0f));
        p = (body - std::floor(body / kLevelSeconds) * kLevelSeconds) / kLevelSeconds;
    }
    if (platform::LiquidVolume* liquid = e.liquid.Get())
        liquid->SetLevel(e.from + (e.to - e.from) * tw::EaseValue(e.ease, p));
    if (done && !completed) {
        levelTween_.Kill();
        levelEased_ = false;
    }
}

void CollectTubeController::AddBlobEffect() {
    platform::LiquidVolume* liquid = cylinderLiquid.Get();
    if (!liquid || tw::IsTweening(liquid->Object())) return;
    platform::Transform& t = liquid->transform();
    tw::Scale(t, t.localScale() * 1.15f, 0.075f)
        .SetLoops(1, tw::LoopType::Yoyo)
        .SetEase(tw::Ease::Linear);
}
