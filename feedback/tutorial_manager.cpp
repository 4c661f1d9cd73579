/*
 * Moves the tutorial overlay forward through its hints. Each middle step tests its own flag and
 * those of later steps, sets its own, then lets Step set an animator bool and swap two hints.
 * StartTutorial has to run first, because the middle steps show neither the hand nor the panel.
 * EndTutorial checks no flag and stores the finished state in the preferences.
 */
#include "feedback/tutorial_manager.h"

#include "frame/instance_slot.h"
#include "platform/core/engine.h"
#include "platform/storage/preference_store.h"

namespace General::UI_Scripts {

namespace {

// Stored once the tutorial has been shown to its end.
constexpr const char* kTutorialEndKey = "isTutorialEnd";

// The handle is resolved on each call, so an empty one is skipped and the rest of the step still
// runs.
void Show(platform::Handle<platform::SceneObject>& object, bool on) {
    if (platform::SceneObject* o = object.Get()) o->SetActive(on);
}

}  // namespace

TutorialManager* TutorialManager::Instance() {
    return Reusable::Singleton::InstanceSlot<TutorialManager>::Get();
}

void TutorialManager::OnCreate() {
    Reusable::Singleton::InstanceSlot<TutorialManager>::Publish(*this);
}

void TutorialManager::StartTutorial() {
    Show(handImage, true);
    Show(Panel, true);
    Show(holdAndDrag, true);
}

void TutorialManager::TapToSpeed() {
    // Forward only: a later step having run makes an earlier one moot.
    if (isTapWorked || isClickWorked || isDragWorked) return;
    isTapWorked = true;
    Step("TapToSpeed", holdAndDrag, tapToSpeed);
}

void TutorialManager::ClickToAdd() {
    if (isClickWorked || isDragWorked) return;
    isClickWorked = true;
    Step("ClickToAdd", tapToSpeed, clickToAdd);
}

void TutorialManager::DragToMerge() {
    if (isDragWorked) return;
    isDragWorked = true;
    Step("DragAndMerge", clickToAdd, dragAndMerge);
}

void TutorialManager::EndTutorial() {
    engine().prefs().SetInt(kTutorialEndKey, 1);
    Show(handImage, false);
    Show(Panel, false);
}

// Without an animator the hints still swap. Bools are only ever set to true, so those of earlier
// steps stay on.
void TutorialManager::Step(const char* parameter, platform::Handle<platform::SceneObject>& hide,
                           platform::Handle<platform::SceneObject>& show) {
    if (platform::Animator* a = animator.Get()) a->SetBool(parameter, true);
    Show(hide, false);
    Show(show, true);
}

}  // namespace General::UI_Scripts
