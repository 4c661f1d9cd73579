#include "platform/core/scene_object.h"

#include <functional>
#include <mutex>
#include <unordered_set>

#include "platform/core/scene.h"
#include "platform/core/template.h"

namespace platform {

namespace {

struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Long object names, each kept once for the whole process. Content names are a fixed set; the
// cap keeps names made up in play (numbered ones) from growing it without end.
constexpr std::size_t kSharedNameLimit = 8192;

const std::string* SharedName(std::string_view name) {
    static std::mutex mutex;
    static auto* const table = new std::unordered_set<std::string, NameHash, std::equal_to<>>();
    std::lock_guard lock(mutex);
    if (auto it = table->find(name); it != table->end()) return &*it;
    if (table->size() >= kSharedNameLimit) return nullptr;
    return &*table->emplace(name).first;
}

}  // namespace

void ShareObjectName(std::string_view name) {
    if (name.size() > std::string().capacity()) SharedName(name);
}

SceneObject::SceneObject(Scene& scene, std::string_view name)
    : scene_(&scene), types_(&scene.types_), transform_(*this) {
    SetName(name);
}

void SceneObject::SetName(std::string_view name) {
    // What fits in the string's own buffer stays there; the rest is shared.
    if (name.size() > std::string().capacity()) {
        if (const std::string* shared = SharedName(name)) {
            sharedName_ = shared;
            name_.clear();
            return;
        }
    }
    name_.assign(name);
    sharedName_ = nullptr;
}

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
