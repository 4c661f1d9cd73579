/*
 * Ties each collider's entry in the physics world to its component state and derives world-space
 * sizes from its shape settings. Enabling registers the collider; disabling, destroying or
 * destructing takes it out. Setters store the new value before calling ShapeChanged, which reaches
 * the world only for a registered collider. bounds() combines the current transform with the
 * shape's own LocalHalfExtents.
 */
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace platform {

Collider::~Collider() {
    // Normally OnDisable already left the world; this covers objects torn down oddly.
    if (slot_ >= 0) {
        if (PhysicsWorld* world = PhysicsWorld::Find()) world->RemoveCollider(*this);
    }
}

void Collider::SetCenter(const glm::vec3& c) {
    center_ = c;
    ShapeChanged();
}

void Collider::SetIsTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    return Object().GetComponentInParent<Rigidbody>();
}

Aabb Collider::bounds() const {
    const Transform& t = transform();
    const glm::vec3 scale = t.lossyScale();
    const glm::quat rot = t.rotation();
    // The offset is scaled before it is rotated, because center_ is in local space.
    const glm::vec3 mid = t.position() + rot * (center_ * scale);
    const glm::vec3 half = LocalHalfExtents(scale);
    const glm::mat3 m = glm::mat3_cast(rot);
    // Extent of an oriented box along each world axis.
    glm::vec3 ext(0.0f);
    // Column i of the matrix is local axis i in world space; a box with half extents of 1 turned
    // 45 degrees about y reaches 0.707 + 0.707 = 1.414 along x.
    for (int i = 0; i < 3; ++i) ext += glm::abs(m[i]) * half[i];
    return Aabb{mid - ext, mid + ext};
}

void Collider::OnEnable() {
    engine().GetOrAddSystem<PhysicsWorld>().AddCollider(*this);
}

void Collider::OnDisable() {
    if (PhysicsWorld* world = PhysicsWorld::Find()) world->RemoveCollider(*this);
}

void Collider::OnDestroy() {
    if (PhysicsWorld* world = PhysicsWorld::Find()) world->RemoveCollider(*this);
}

void Collider::ShapeChanged() {
    if (slot_ < 0) return;
    if (PhysicsWorld* world = PhysicsWorld::Find()) world->ColliderChanged(*this);
}

void BoxCollider::SetSize(const glm::vec3& s) {
    size_ = s;
    ShapeChanged();
}

glm::vec3 BoxCollider::LocalHalfExtents(const glm::vec3& worldScale) const {
    return glm::abs(size_ * worldScale) * 0.5f;
}

void SphereCollider::SetRadius(float r) {
    radius_ = r;
    ShapeChanged();
}

glm::vec3 SphereCollider::LocalHalfExtents(const glm::vec3& worldScale) const {
    const glm::vec3 s = glm::abs(worldScale);
    return glm::vec3(std::abs(radius_) * std::max({s.x, s.y, s.z}));
}

void CapsuleCollider::SetRadius(float r) {
    radius_ = r;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
    height_ = h;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    // direction_ is used as a vector index, so it must stay within 0 to 2.
    direction_ = std::clamp(axis, 0, 2);
    ShapeChanged();
}

glm::vec2 CapsuleCollider::WorldRadiusHeight(const glm::vec3& worldScale) const {
    const glm::vec3 s = glm::abs(worldScale);
    const float across = std::max(s[(direction_ + 1) % 3], s[(direction_ + 2) % 3]);
    const float r = std::abs(radius_) * across;
    // Height never drops below the two caps: radius 0.5, height 2, axis y and scale (3, 1, 1) give
    // r = 1.5 and h = max(2, 3) = 3, a sphere.
    const float h = std::max(std::abs(height_) * s[direction_], 2.0f * r);
    return {r, h};
}

glm::vec3 CapsuleCollider::LocalHalfExtents(const glm::vec3& worldScale) const {
    const glm::vec2 rh = WorldRadiusHeight(worldScale);
    glm::vec3 half(rh.x);
    half[direction_] = rh.y * 0.5f;
    return half;
}

}  // namespace platform
