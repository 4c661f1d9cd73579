#pragma once

namespace platform {

class Collider;
class Rigidbody;
class SceneObject;

/// What a contact handler is told about the other side of a trigger or collision contact.
struct Contact {
    /// This component's own collider in the pair.
    Collider* self = nullptr;
    /// The collider that was met.
    Collider* other = nullptr;
    /// The scene object carrying the collider that was met.
    SceneObject* otherObject = nullptr;
    /// The rigid body of the collider that was met (its own or its nearest ancestor's), if any.
    Rigidbody* otherBody = nullptr;
};

}  // namespace platform
