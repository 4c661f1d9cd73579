#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace platform {

class PhysicsWorld;
class Rigidbody;

/// An axis-aligned box in world space, as colliders report their extent.
struct Aabb {
    /// Smallest corner.
    glm::vec3 min{0.0f};
    /// Largest corner.
    glm::vec3 max{0.0f};
    /// Middle of the box.
    glm::vec3 center() const { return (min + max) * 0.5f; }
    /// Full edge lengths.
    glm::vec3 size() const { return max - min; }
    /// Half edge lengths.
    glm::vec3 extents() const { return (max - min) * 0.5f; }
    /// True when the point lies inside or on the box.
    bool Contains(const glm::vec3& p) const {
        return glm::all(glm::greaterThanEqual(p, min)) && glm::all(glm::lessThanEqual(p, max));
    }
};

/// Kind of a collider's shape.
enum class ColliderShape { Box, Sphere, Capsule };

/// A shape on a scene object that takes part in contacts. Placed at the object's world position
/// and rotation, offset by `center` (in the object's local space) and sized by the object's
/// world scale. The component's enabled flag switches the collider: a disabled, deactivated or
/// destroyed collider leaves the physics world, and pairs it was in end with an exit report in
/// the next physics step.
///
/// A collider belongs to the rigid body on its own object or, failing that, on its nearest
/// ancestor; without one it is a plain collider that game code may move freely. The body is
/// looked up when the collider or a body is switched on or off; a collider re-parented under
/// another body while on keeps its old body until it is switched off and on. Which pairs of
/// colliders report contacts is described on PhysicsWorld.
class Collider : public Component {
public:
    ~Collider() override;

    /// Kind of shape, for code that handles colliders generically.
    virtual ColliderShape shape() const = 0;

    /// Offset of the shape from the object's origin, in the object's local space.
    glm::vec3 center() const { return center_; }
    void SetCenter(const glm::vec3& c);
    /// True for a trigger: it reports enter/stay/exit and never pushes anything.
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    /// The rigid body this collider moves with (its object's or the nearest ancestor's), or
    /// nullptr. Reads the current hierarchy.
    Rigidbody* attachedRigidbody() const;
    /// World-space box that encloses the shape, from the current transform.
    Aabb bounds() const;
    /// True while the collider is registered with the physics world.
    bool inWorld() const { return slot_ >= 0; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    /// Derived shapes call this when their size changes, so the world rebuilds the shape.
    void ShapeChanged();
    /// World-space half extents of the shape along the object's local axes, before rotation.
    virtual glm::vec3 LocalHalfExtents(const glm::vec3& worldScale) const = 0;

private:
    friend class PhysicsWorld;
    glm::vec3 center_{0.0f};
    bool isTrigger_ = false;
    int slot_ = -1;  // index of this collider's entry in the physics world, -1 when out
};

/// A box collider: an oriented box of `size` (local units, scaled by the world scale).
class BoxCollider : public Collider {
public:
    /// Kind of shape.
    ColliderShape shape() const override { return ColliderShape::Box; }
    /// Edge lengths in the object's local units.
    glm::vec3 size() const { return size_; }
    void SetSize(const glm::vec3& s);

protected:
    glm::vec3 LocalHalfExtents(const glm::vec3& worldScale) const override;

private:
    glm::vec3 size_{1.0f};
};

/// A sphere collider; the radius is scaled by the largest axis of the world scale.
class SphereCollider : public Collider {
public:
    /// Kind of shape.
    ColliderShape shape() const override { return ColliderShape::Sphere; }
    /// Radius in the object's local units.
    float radius() const { return radius_; }
    void SetRadius(float r);

protected:
    glm::vec3 LocalHalfExtents(const glm::vec3& worldScale) const override;

private:
    float radius_ = 0.5f;
};

/// A capsule collider: a cylinder with half-sphere caps along one local axis. `height` is the
/// full length including both caps; the radius is scaled by the larger of the other two axes.
class CapsuleCollider : public Collider {
public:
    /// Kind of shape.
    ColliderShape shape() const override { return ColliderShape::Capsule; }
    /// Radius in the object's local units.
    float radius() const { return radius_; }
    void SetRadius(float r);
    /// Full length including the caps, in local units along `direction`.
    float height() const { return height_; }
    void SetHeight(float h);
    /// Axis of the capsule: 0 = x, 1 = y, 2 = z.
    int direction() const { return direction_; }
    void SetDirection(int axis);

    /// World radius and world full height for a world scale (height never below 2 radii).
    glm::vec2 WorldRadiusHeight(const glm::vec3& worldScale) const;

protected:
    glm::vec3 LocalHalfExtents(const glm::vec3& worldScale) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace platform
