#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/touch_surface.h"

namespace platform {

UiSystem::UiSystem(Engine& engine) : engine_(&engine) {
    canvases_.reserve(16);
    surfaces_.reserve(4);
}

void UiSystem::Register(Canvas& canvas) {
    for (const CanvasEntry& e : canvases_) {
        if (e.canvas.Get() == &canvas) return;
    }
    canvases_.push_back({Handle<Canvas>(&canvas), nextOrder_++});
}

void UiSystem::Unregister(Canvas& canvas) {
    // Only emptied here: routing may be walking the list; empty entries are dropped later.
    for (CanvasEntry& e : canvases_) {
        if (e.canvas.Get() == &canvas) e.canvas.Reset();
    }
}

void UiSystem::Register(TouchSurface& surface) {
    for (const auto& s : surfaces_) {
        if (s.Get() == &surface) return;
    }
    surfaces_.push_back(Handle<TouchSurface>(&surface));
}

void UiSystem::Unregister(TouchSurface& surface) {
    for (auto& s : surfaces_) {
        if (s.Get() == &surface) s.Reset();
    }
}

void UiSystem::OnSceneUnloaded() {
    canvases_.clear();
    surfaces_.clear();
    pressed_.Reset();
    buttonPress_ = false;
    surfacePress_ = false;
}

void UiSystem::OnInput() {
    const Input& input = engine_->input();
    const glm::vec2 p = input.pointerPosition();
    // A tap inside one frame comes as a press and a release together: press first.
    if (input.pointerDown()) HandleDown(p);
    if (input.pointerUp()) {
        HandleUp(p);
    } else if (input.pointerHeld() && !input.pointerDown() && p != lastPosition_) {
        HandleDrag(p);
    }
    lastPosition_ = p;
    std::erase_if(canvases_, [](const CanvasEntry& e) { return !e.canvas; });
    std::erase_if(surfaces_, [](const Handle<TouchSurface>& s) { return !s; });
}

void UiSystem::HandleDown(glm::vec2 p) {
    pressed_ = Handle<Button>(RaycastButton(p));
    buttonPress_ = static_cast<bool>(pressed_);
    surfacePress_ = !buttonPress_;
    if (pressed_) return;
    // Index loop over the count at the start: a listener may enable another surface.
    for (std::size_t i = 0, n = surfaces_.size(); i < n; ++i) {
        TouchSurface* s = surfaces_[i].Get();
        if (s && s->isActiveAndEnabled()) s->DeliverDown(p);
    }
}

void UiSystem::HandleUp(glm::vec2 p) {
    if (buttonPress_) {
        // Even when the pressed button has gone since, the release belongs to it.
        buttonPress_ = false;
        Button* b = pressed_.Get();
        pressed_.Reset();
        if (b && Hit(*b, p)) b->Click();
        return;
    }
    surfacePress_ = false;
    for (std::size_t i = 0, n = surfaces_.size(); i < n; ++i) {
        TouchSurface* s = surfaces_[i].Get();
        if (s && s->isActiveAndEnabled()) s->DeliverUp(p);
    }
}

void UiSystem::HandleDrag(glm::vec2 p) {
    if (!surfacePress_) return;
    for (std::size_t i = 0, n = surfaces_.size(); i < n; ++i) {
        TouchSurface* s = surfaces_[i].Get();
        if (s && s->isActiveAndEnabled()) s->DeliverDrag(p);
    }
}

void UiSystem::SortCanvases() {
    // Insertion sort: allocation-free, and the list is short and mostly sorted already.
    auto before = [](const CanvasEntry& a, const CanvasEntry& b) {
        const int sa = a.canvas ? a.canvas->sortingOrder() : 0;
        const int sb = b.canvas ? b.canvas->sortingOrder() : 0;
        return sa != sb ? sa < sb : a.order < b.order;
    };
    for (std::size_t i = 1; i < canvases_.size(); ++i) {
        for (std::size_t j = i; j > 0 && before(canvases_[j], canvases_[j - 1]); --j) {
            std::swap(canvases_[j], canvases_[j - 1]);
        }
    }
}

void UiSystem::CollectCanvases(std::vector<Canvas*>& out) {
    SortCanvases();
    for (const CanvasEntry& e : canvases_) {
        Canvas* c = e.canvas.Get();
        if (c && c->isActiveAndEnabled()) out.push_back(c);
    }
}

Button* UiSystem::RaycastButton(glm::vec2 screenPixels) {
    SortCanvases();
    for (std::size_t i = canvases_.size(); i-- > 0;) {
        Canvas* c = canvases_[i].canvas.Get();
        if (!c || !c->isActiveAndEnabled() || c->renderMode() != RenderMode::ScreenSpaceOverlay) {
            continue;
        }
        if (Button* b = RaycastIn(c->Object(), screenPixels, true)) return b;
    }
    return nullptr;
}

Button* UiSystem::RaycastIn(SceneObject& object, glm::vec2 p, bool isRoot) {
    if (!object.activeInHierarchy() || object.IsDestroying()) return nullptr;
    // A nested canvas is routed on its own, by its own sort order.
    if (!isRoot && object.GetComponent<Canvas>()) return nullptr;
    // Later siblings draw on top, and children on top of their parent: walk in reverse.
    const auto& children = object.transform().children();
    for (std::size_t i = children.size(); i-- > 0;) {
        if (Button* b = RaycastIn(children[i]->Object(), p, false)) return b;
    }
    Button* b = object.GetComponent<Button>();
    return (b && Hit(*b, p)) ? b : nullptr;
}

bool UiSystem::Hit(Button& button, glm::vec2 p) {
    if (!button.IsPressable()) return false;
    const SceneObject& o = button.Object();
    const RectTransform* rt = o.GetComponent<RectTransform>();
    if (!rt) return false;
    if (const Image* img = o.GetComponent<Image>(); img && !img->raycastTarget()) return false;
    return rt->ScreenRect().Contains(p);
}

}  // namespace platform
