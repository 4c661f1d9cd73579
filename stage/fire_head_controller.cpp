/*
 * Carries the collected lbs to the creator tubes. The load must be set before
 * FirstHeadMoveToStickman, which copies it into the remaining amount, moves the head to its anchor
 * and, after a delay, requests the stream. SetBlobParticle then runs a timed sequence that opens
 * the fire flag, waits for the pouring time and calls FireClose. Trigger contacts latch a creator
 * tube and pour into it only while that flag is set.
 */
#include "stage/fire_head_controller.h"

#include "feedback/haptic_manager.h"
#include "frame/game_config_behaviour.h"
#include "platform/core/engine.h"
#include "platform/render/particle_effect.h"
#include "platform/tween/tween.h"
#include "platform/ui/text.h"
#include "run/formation_controller.h"
#include "run/player_controller.h"
#include "stage/collect_tube_controller.h"
#include "stage/creator_tube_controller.h"
#include "stage/lbs.h"

namespace tw = platform::tween;
using Reusable::Managers::GameConfigBehaviour;

namespace {

CreatorTubeController* TubeOf(const platform::Contact& contact) {
    // Null for a contact without another object or with one that is no creator tube; the trigger
    // handlers rely on this to skip other colliders.
    return contact.otherObject ? contact.otherObject->GetComponent<CreatorTubeController>()
                               : nullptr;
}

}  // namespace

void FireHeadController::FirstHeadMoveToStickman(platform::Transform* parent, float time) {
    // Reparenting keeps the world position, so the head glides over from where it stands; the
    // tweens to local zero then end exactly on the anchor.
    transform().SetParent(parent, true);
    maxLbsValue = collectTubeLbsValue_;
    SetBlobParticle(false);
    if (CollectTubeController* tube = collectTubeController.Get()) tube->SetCanvas(false);

    const auto* cfg = GameConfigBehaviour::CurrentConfig();
    const float delay = cfg ? cfg->StageActionDelayTime : 0.0f;
    // The callbacks run later, when the head may already be destroyed, so they check a handle
    // instead of using a bare pointer.
    platform::Handle<FireHeadController> self(this);
    tw::NewSequence(Object())
        .Append(tw::LocalMove(transform(), glm::vec3(0.0f), time))
        .Join(tw::LocalRotate(transform(), glm::vec3(0.0f), time))
        .AppendCallback([self] {
            if (!self) return;
            if (platform::Text* label = self->lbsText.Get()) label->Object().SetActive(true);
            self->WriteLabel();
        })
        .AppendInterval(delay)
        .AppendCallback([self] {
            if (self) self->SetBlobParticle(true);
        });
}

void FireHeadController::SetBlobParticle(bool isOpen) {
    if (!isOpen) {
        if (platform::ParticleEffect* stream = blobParticle.Get()) stream->Stop();
        return;
    }
    const auto* cfg = GameConfigBehaviour::CurrentConfig();
    const float fireDelay = cfg ? cfg->PlayerEnterStage2FireDelay : 0.0f;
    const float pourTime = cfg ? cfg->StageActionTime : 0.0f;
    platform::Handle<FireHeadController> self(this);
    // The sequence counts from this call: with a fire delay of 0.5 s and a pouring time of 3 s,
    // the stream starts at 0.5 s and closes at 3.5 s. Without a configuration both waits are zero.
    tw::NewSequence(Object())
        .AppendInterval(fireDelay)
        .AppendCallback([self] {
            if (!self) return;
            if (platform::ParticleEffect* stream = self->blobParticle.Get()) stream->Play();
            self->isFireOpen_ = true;
        })
        .AppendInterval(pourTime)
        .AppendCallback([self] {
            if (self) self->FireClose();
        });
}

void FireHeadController::FireClose() {
    if (platform::ParticleEffect* stream = blobParticle.Get()) stream->Stop();
    // From here on the trigger handlers return at once, so no further lbs leave the head.
    isFireOpen_ = false;
    PlayerController* crowd = PlayerController::Instance();
    if (FormationController* formation = crowd ? crowd->formationController.Get() : nullptr) {
        formation->StickmansMoveToGang();
    }
    if (platform::Text* label = lbsText.Get()) label->Object().SetActive(false);
}

void FireHeadController::FireHeadDrop() {
    if (CollectTubeController* tube = collectTubeController.Get()) {
        transform().SetParent(&tube->transform(), true);
    }
}

// A tube is latched in one step and poured into from the next; while one is latched, others
// are ignored.
void FireHeadController::OnTriggerStay(const platform::Contact& contact) {
    if (!isFireOpen_) return;
    CreatorTubeController* tube = TubeOf(contact);
    if (!tube) return;
    if (!currentTube) {
        currentTube = tube;
    } else if (currentTube.Get() == tube) {
        FillTheCreatorTube();
    }
}

void FireHeadController::OnTriggerExit(const platform::Contact& contact) {
    if (!isFireOpen_) return;
    // Clearing the latch lets a later stay event pick the next tube; leaving some other kind of
    // object does not disturb it.
    if (TubeOf(contact)) currentTube.Reset();
}

void FireHeadController::FillTheCreatorTube() {
    CreatorTubeController* tube = currentTube.Get();
    if (!tube) return;
    const auto* cfg = GameConfigBehaviour::CurrentConfig();
    const float pourTime = cfg ? cfg->StageActionTime : 0.0f;
    // Spreads the load evenly over the pouring time: 60 lbs over 3 s with a physics step of 0.02 s
    // gives 0.4 lbs a step. A pouring time of zero yields a step of 0 instead of a division by
    // zero.
    const float step =
        pourTime > 0.0f ? collectTubeLbsValue_ / pourTime * engine().time().fixedDeltaTime() : 0.0f;
    if (collectTubeLbsValue_ > currentLbs) {
        currentLbs += step;
        maxLbsValue -= step;
    }
    if (CollectTubeController* collect = collectTubeController.Get()) {
        collect->allLbs -= step;
        collect->SetLiquid();
    }
    // Passes the whole load, not what remains, so the tube's tolerance stays the same throughout
    // the pour.
    tube->TouchLiquid(step, collectTubeLbsValue_);
    WriteLabel();
    if (General::HapticManager* haptics = General::HapticManager::instance()) {
        haptics->ContiniousHaptic();
    }
}

void FireHeadController::WriteLabel() {
    if (platform::Text* label = lbsText.Get()) label->SetText(LbsText(maxLbsValue, " Lbs"));
}
