#include "platform/core/scene_object.h"

#include "platform/core/scene.h"

namespace platform {

SceneObject::SceneObject(Scene& scene, std::string name)
    : scene_(&scene), types_(&scene.types_), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() {
    // Components die before the object so their handles clear first.
    for (auto& c : components_) c.reset();
}

void SceneObject::SetTag(std::string tag) {
    tag_ = std::move(tag);
    ++scene_->structureVersion_;  // lists kept by tag go stale
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    scene_->RefreshActive(*this);
}

void SceneObject::OnParentChanged() {
    const Transform* parent = transform_.parent();
    if (parent && parent->Object().destroyPending_ && !destroyPending_) scene_->MarkAdopted(*this);
    scene_->RefreshActive(*this);
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.object_ = this;
    if (destroyPending_) c.destroyPending_ = true;
    components_.push_back(std::move(component));
    scene_->ComponentAttached(c);
}

}  // namespace platform
