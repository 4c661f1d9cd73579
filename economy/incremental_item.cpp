/*
 * Gives an upgrade item's button template the item's own images and texts. The public methods
 * switch on a part of the look and then replace ButtonUI with a builder that runs the original one
 * and applies the look to the result. Buttons built earlier stay as they are.
 */
#include "economy/incremental_item.h"

#include <utility>

#include "economy/incremental_button.h"
#include "economy/number_format.h"
#include "platform/core/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace {

template <class T>
T* Part(const platform::Handle<platform::SceneObject>& object) {
    platform::SceneObject* o = object.Get();
    return o ? o->GetComponent<T>() : nullptr;
}

}  // namespace

void IncrementalItem::ChangeButton() {
    ChangeButtonUIImage();
    ChangeButtonText();
}

void IncrementalItem::ChangeButtonUIImage() {
    images_ = true;
    WrapTemplate();
}

void IncrementalItem::ChangeButtonText() {
    texts_ = true;
    WrapTemplate();
}

// Templates are builders, so giving the template the item's look means wrapping the original
// builder: every later copy gets the look right after it is built.
void IncrementalItem::WrapTemplate() {
    // The original is remembered on the first call, so calling again wraps it anew rather than
    // stacking wrapper on wrapper.
    if (!baseButtonUI_) baseButtonUI_ = ButtonUI;
    if (!baseButtonUI_) return;
    platform::TemplateRef base = baseButtonUI_;
    // A snapshot: later changes to the item's fields show only after another Change call.
    IncrementalItem look = *this;
    // Dropping both references keeps the new builder from holding the previous wrapper alive.
    look.ButtonUI.reset();
    look.baseButtonUI_.reset();
    ButtonUI = platform::MakeTemplate(base->name, [base, look](platform::SceneObject& root) {
        if (base->build) base->build(root);
        look.ApplyVisuals(root);
    });
}

void IncrementalItem::ApplyVisuals(platform::SceneObject& button) const {
    IncrementalButton* parts = button.GetComponent<IncrementalButton>();
    // The flags add up, so after both methods have run a copy gets images and texts.
    if (images_) {
        if (auto* own = button.GetComponent<platform::Image>()) own->SetSprite(BackGroundImage);
        if (parts) {
            if (auto* icon = Part<platform::Image>(parts->FrontImageObj))
                icon->SetSprite(FrontImage);
        }
    }
    if (texts_ && parts) {
        if (auto* title = Part<platform::Text>(parts->TitleText)) title->SetText(_name);
        if (auto* level = Part<platform::Text>(parts->LevelText)) {
            level->SetText("Level " + NumberFormat::Integer(Level));
        }
    }
}
