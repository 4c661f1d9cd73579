#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/transform.h"

namespace platform {

class Scene;

/// A node of the scene: a name, a tag, a layer, an active flag, a transform and components in
/// the order they were added. The scene owns every object; destroying an object destroys its
/// children and components with it.
class SceneObject : public Tracked {
public:
    SceneObject(Scene& scene, std::string_view name);
    ~SceneObject() override;

    /// The scene that owns this object.
    Scene& scene() const { return *scene_; }
    /// The object's transform.
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    /// The object's name. Short names live in the object; longer ones are shared by every
    /// object of that name through a process-wide table, so copies of a template made in play
    /// do not allocate a name each.
    const std::string& name() const { return sharedName_ ? *sharedName_ : name_; }
    void SetName(std::string_view name);
    /// The object's tag ("Untagged" by default).
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag);
    /// True when the tag equals `tag`.
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    /// Physics layer in [0, 31].
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    /// The object's own active flag.
    bool activeSelf() const { return activeSelf_; }
    /// True when this object and all its ancestors are active (and it is not being built).
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Activates or deactivates; components get OnCreate/OnEnable or OnDisable, and
    /// deactivation stops the routines of every component below.
    void SetActive(bool active);
    /// True once Destroy was called on this object or an ancestor.
    bool IsDestroying() const { return destroyPending_; }

    /// Adds a component; on an active object OnCreate and OnEnable run at once (outside builds),
    /// on an object being destroyed it goes with the object without any hook.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        owned->typeId_ = TypeIdOf<T>();
        owned->typeIndex_ = types_->IndexOf(owned->typeId_);
        Attach(std::move(owned));
        return ref;
    }
    /// First component of type T (or a subclass) on this object, or nullptr. Looks up by type
    /// id: an exact type matches at once, a base class through the scene's cached answers.
    template <class T>
    T* GetComponent() const {
        ComponentTypes::Row* row = nullptr;
        return FirstOf<T>(row);
    }
    /// Appends every component of type T on this object to `out` (a vector of any allocator).
    template <class T, class Alloc>
    void GetComponents(std::vector<T*, Alloc>& out) const {
        ComponentTypes::Row* row = nullptr;
        AppendOf<T>(out, row);
    }
    /// First T on this object or its descendants, depth first; inactive objects only if asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        ComponentTypes::Row* row = nullptr;
        return FirstInChildren<T>(includeInactive, row);
    }
    /// Every T on this object and its descendants, depth first; inactive objects only if asked.
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        ComponentTypes::Row* row = nullptr;
        CollectInChildren<T>(out, includeInactive, row);
        return out;
    }
    /// Appends every T on this object and its descendants to `out` (a vector of T*, of any
    /// allocator), depth first; inactive objects only if asked.
    template <class T, class Out>
    void AppendComponentsInChildren(Out& out, bool includeInactive = false) const {
        ComponentTypes::Row* row = nullptr;
        CollectInChildren<T>(out, includeInactive, row);
    }
    /// First T on this object or its nearest ancestor that has one (inactive ones included).
    template <class T>
    T* GetComponentInParent() const {
        ComponentTypes::Row* row = nullptr;
        for (const Transform* t = &transform_; t; t = t->parent()) {
            if (T* c = t->Object().FirstOf<T>(row)) return c;
        }
        return nullptr;
    }
    /// `c` (a component of this object) as a T, or nullptr; by type id like GetComponent.
    template <class T>
    T* ComponentAs(Component& c) const {
        ComponentTypes::Row* row = nullptr;
        return Matches<T>(c, row) ? As<T>(c) : nullptr;
    }
    /// Every component, in the order added (engine iteration).
    const BlockVector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Engine hook: called by Transform after the parent changed.
    void OnParentChanged();

private:
    friend class Scene;
    // True when `c` is a T; `row` is fetched from the scene on the first inexact match and
    // kept by the caller for the rest of its walk.
    template <class T>
    bool Matches(Component& c, ComponentTypes::Row*& row) const {
        if (c.typeId_ == TypeIdOf<T>()) return true;
        if (!row) row = &types_->RowOf<T>();
        return ComponentTypes::IsA<T>(*row, c.typeIndex_, c);
    }
    template <class T>
    static T* As(Component& c) {
        if constexpr (std::is_base_of_v<Component, T>) {
            return static_cast<T*>(&c);
        } else {
            return dynamic_cast<T*>(&c);  // an interface beside Component
        }
    }
    template <class T>
    T* FirstOf(ComponentTypes::Row*& row) const {
        for (const auto& c : components_) {
            if (!c->destroyPending_ && Matches<T>(*c, row)) return As<T>(*c);
        }
        return nullptr;
    }
    template <class T, class Out>
    void AppendOf(Out& out, ComponentTypes::Row*& row) const {
        for (const auto& c : components_) {
            if (!c->destroyPending_ && Matches<T>(*c, row)) out.push_back(As<T>(*c));
        }
    }
    template <class T>
    T* FirstInChildren(bool includeInactive, ComponentTypes::Row*& row) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = FirstOf<T>(row)) return t;
        for (Transform* child : transform_.children()) {
            if (T* t = child->Object().FirstInChildren<T>(includeInactive, row)) return t;
        }
        return nullptr;
    }
    template <class T, class Out>
    void CollectInChildren(Out& out, bool includeInactive, ComponentTypes::Row*& row) const {
        if (!includeInactive && !activeInHierarchy_) return;
        AppendOf<T>(out, row);
        for (Transform* child : transform_.children()) {
            child->Object().CollectInChildren<T>(out, includeInactive, row);
        }
    }
    void Attach(std::unique_ptr<Component> component);

    Scene* scene_;
    ComponentTypes* types_;                    // the scene's, for lookups by type id
    std::string name_;                         // a short name, or empty
    const std::string* sharedName_ = nullptr;  // a long one, in the name table
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool building_ = false;
    bool destroyPending_ = false;
    bool persistent_ = false;
    bool componentsDirty_ = false;   // a destroyed component waits to be freed
    unsigned long long serial_ = 0;  // creation order
    Transform transform_;
    BlockVector<std::unique_ptr<Component>> components_;
};

/// The component as a T (or a subclass of T), or nullptr when it is not one; by type id like
/// GetComponent.
template <class T>
T* ComponentCast(Component& c) {
    return c.Object().ComponentAs<T>(c);
}

}  // namespace platform
