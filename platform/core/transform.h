#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

#include "platform/core/block_allocator.h"

namespace platform {

class SceneObject;

/// Space in which a rotation is applied.
enum class Space { Self, World };

/// Placement of a scene object: local position, rotation and scale relative to its parent.
///
/// World axes: x sideways (right), y up, z forward. Euler angles are in degrees and are applied
/// Z first, then X, then Y (rotation = Ry * Rx * Rz); reading them back gives each angle in
/// [0, 360). World values are cached: a change of a local value marks this transform and its
/// whole subtree stale, and a world read recomputes a stale transform from its parent's cached
/// values in the same order of operations as a walk up the chain would, so cached and fresh
/// values are bit-identical. changeCount() tells observers (the physics world) cheaply whether
/// the world placement may have changed since they last looked.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    /// The scene object this transform places.
    SceneObject& Object() const { return *owner_; }

    /// Position relative to the parent.
    glm::vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& p) {
        localPosition_ = p;
        MarkChanged();
    }
    /// Rotation relative to the parent.
    glm::quat localRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& q) {
        localRotation_ = glm::normalize(q);
        MarkChanged();
    }
    /// Local rotation as Euler angles in degrees.
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);
    /// Scale relative to the parent.
    glm::vec3 localScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& s) {
        localScale_ = s;
        MarkChanged();
    }

    /// Position in world space.
    glm::vec3 position() const { return World().position; }
    void SetPosition(const glm::vec3& world);
    /// Rotation in world space.
    glm::quat rotation() const { return World().rotation; }
    void SetRotation(const glm::quat& world);
    /// World rotation as Euler angles in degrees.
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    /// Approximate world scale (product of the chain's local scales).
    glm::vec3 lossyScale() const { return World().scale; }

    /// World direction of the local z axis.
    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    /// World direction of the local x axis.
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    /// World direction of the local y axis.
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    /// Parent transform, or nullptr for a root object.
    Transform* parent() const { return parent_; }
    /// Re-parents; with worldPositionStays the world placement is kept, otherwise the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    /// Number of direct children.
    int childCount() const { return static_cast<int>(children_.size()); }
    /// Direct child by index in sibling order.
    Transform* GetChild(int index) const;
    /// Direct child whose object has this name, or nullptr.
    Transform* Find(std::string_view name) const;
    /// Index among the parent's children (0 for a root).
    int GetSiblingIndex() const;
    /// Moves this transform to `index` among its siblings (clamped to the valid range).
    void SetSiblingIndex(int index);
    /// Moves this transform to the front of its siblings.
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    /// Moves this transform to the back of its siblings.
    void SetAsLastSibling();
    /// Topmost ancestor (this transform for a root).
    Transform& root();
    /// True when this transform is `other` or below it.
    bool IsChildOf(const Transform& other) const;

    /// Local-to-world matrix including scale.
    glm::mat4 localToWorldMatrix() const { return Matrix(); }
    /// World-to-local matrix including scale.
    glm::mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    /// Converts a local point to world space.
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    /// Converts a world point to local space.
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    /// Converts a local direction to world space (rotation only).
    glm::vec3 TransformDirection(const glm::vec3& local) const { return rotation() * local; }
    /// Converts a world direction to local space (rotation only).
    glm::vec3 InverseTransformDirection(const glm::vec3& world) const;

    /// Rotates by Euler angles (degrees) about local or world axes.
    void Rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
    /// Rotates about an axis by an angle in degrees, the axis taken in local or world space.
    void Rotate(const glm::vec3& axis, float degrees, Space space = Space::Self);
    /// Moves by a vector given in local or world space.
    void Translate(const glm::vec3& delta, Space space = Space::Self);
    /// Turns the forward axis toward a world point, the up axis as close to `worldUp` as it can
    /// be; nothing changes when the point is this transform's position.
    void LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

    /// Children in sibling order (for engine iteration).
    const BlockVector<Transform*>& children() const { return children_; }
    /// Detaches from the parent without changing the local placement (engine use on destroy).
    void DetachFromParent();

    /// Grows every time the world placement goes from fresh to stale (own change or an
    /// ancestor's). An observer that read the world placement and kept this number knows the
    /// placement is unchanged while the number is the same.
    std::uint32_t changeCount() const { return changeCount_; }
    /// True while the cached world placement is up to date (tests and diagnostics).
    bool worldCached() const { return !stale_; }

private:
    // World placement derived from the local values and the parent chain.
    struct WorldCache {
        glm::mat4 matrix{1.0f};
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
    };
    void ApplyRotation(const glm::quat& q, Space space);
    // Marks this transform and its subtree stale. A stale transform's subtree is stale already
    // (a fresh child needs a fresh parent), so the walk stops there.
    void MarkChanged();
    // The cached world placement, recomputed first when stale. The matrix is left for
    // Matrix(): most readers want the position, rotation or scale only.
    const WorldCache& World() const {
        if (stale_) Refresh();
        return world_;
    }
    // The cached local-to-world matrix, recomputed first when stale.
    const glm::mat4& Matrix() const {
        if (stale_) Refresh();
        if (matrixStale_) RefreshMatrix();
        return world_.matrix;
    }
    void Refresh() const;
    void RefreshMatrix() const;

    SceneObject* owner_;
    Transform* parent_ = nullptr;
    BlockVector<Transform*> children_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    mutable WorldCache world_;
    mutable bool stale_ = false;        // a new transform sits at the origin, as the cache says
    mutable bool matrixStale_ = false;  // world_.matrix lags the fresh position and rotation
    std::uint32_t changeCount_ = 0;
};

/// Euler angles (degrees, Z then X then Y) to a rotation.
glm::quat EulerToQuat(const glm::vec3& degrees);
/// Rotation to Euler angles (degrees, each in [0, 360)).
glm::vec3 QuatToEuler(const glm::quat& q);

}  // namespace platform
