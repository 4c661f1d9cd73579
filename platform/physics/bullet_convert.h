#pragma once

// Internal to the physics world: the one place where our math types meet Bullet's.

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform::physics_detail {

/// Our vector as a Bullet vector.
inline btVector3 ToBt(const glm::vec3& v) {
    return btVector3(static_cast<btScalar>(v.x), static_cast<btScalar>(v.y),
                     static_cast<btScalar>(v.z));
}

/// A Bullet vector as ours.
inline glm::vec3 ToGlm(const btVector3& v) {
    return glm::vec3(static_cast<float>(v.x()), static_cast<float>(v.y()),
                     static_cast<float>(v.z()));
}

/// Our rotation as a Bullet rotation.
inline btQuaternion ToBt(const glm::quat& q) {
    return btQuaternion(static_cast<btScalar>(q.x), static_cast<btScalar>(q.y),
                        static_cast<btScalar>(q.z), static_cast<btScalar>(q.w));
}

/// A Bullet rotation as ours.
inline glm::quat ToGlm(const btQuaternion& q) {
    return glm::quat(static_cast<float>(q.w()), static_cast<float>(q.x()),
                     static_cast<float>(q.y()), static_cast<float>(q.z()));
}

/// A world placement (position and rotation) as a Bullet transform.
inline btTransform ToBt(const glm::vec3& position, const glm::quat& rotation) {
    return btTransform(ToBt(rotation), ToBt(position));
}

/// The position part of a Bullet transform.
inline glm::vec3 PositionOf(const btTransform& t) {
    return ToGlm(t.getOrigin());
}

/// The rotation part of a Bullet transform.
inline glm::quat RotationOf(const btTransform& t) {
    return ToGlm(t.getRotation());
}

}  // namespace platform::physics_detail
