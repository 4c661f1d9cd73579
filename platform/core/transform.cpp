/*
 * Stores a local placement per node and derives world placement from it lazily up the parent
 * chain. Setters write the local values and call MarkChanged, which makes the subtree stale. The
 * next world read runs Refresh for position, rotation and scale, and RefreshMatrix only when a
 * matrix is asked for. World-space setters first convert their input into the parent's space, so
 * they read the parent's cache before they mark this node. Parent and child pointers are plain
 * links that SetParent and DetachFromParent keep matched on both sides.
 */
#include "platform/core/transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/scene_object.h"

namespace platform {

namespace {

float WrapDegrees(float d) {
    float r = std::fmod(d, 360.0f);
    if (r < 0.0f) r += 360.0f;
    // Rounding can leave a tiny negative angle just under 360 after the addition, so the last
    // 0.0001 degree snaps to 0. For example, -90 gives 270, while -0.00001 gives 0 and not 360.
    if (r >= 360.0f - 1e-4f) r = 0.0f;
    return r;
}

}  // namespace

glm::quat EulerToQuat(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

glm::vec3 QuatToEuler(const glm::quat& q) {
    // R = Ry * Rx * Rz; glm matrices are indexed [column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    const float m12 = m[2][1];
    // This matrix element equals -sin(x). Rounding can push it slightly past 1 in size, where asin
    // would give not-a-number, hence the clamp.
    const float sx = std::clamp(-m12, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y = 0.0f;
    float z = 0.0f;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Within about a quarter degree of x = 90 or -90, y and z turn about the same axis and
        // can't be told apart. The whole turn goes to y and z stays 0: angles (90, 30, 10) read
        // back as (90, 20, 0), which is the same rotation.
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {WrapDegrees(glm::degrees(x)), WrapDegrees(glm::degrees(y)),
            WrapDegrees(glm::degrees(z))};
}

glm::vec3 Transform::localEulerAngles() const {
    return QuatToEuler(localRotation_);
}

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    localRotation_ = EulerToQuat(degrees);
    MarkChanged();
}

void Transform::MarkChanged() {
    if (stale_) return;
    stale_ = true;
    // Several setters in a row with no world read between them count as one change, because the
    // first leaves the node stale.
    ++changeCount_;
    for (Transform* c : children_) c->MarkChanged();
}

void Transform::Refresh() const {
    // Same operations, in the same order, as computing each value up the parent chain.
    if (parent_) {
        // Matrix() must come first: it refreshes the parent, and through it every stale ancestor,
        // so the world_ values read next are current.
        const glm::mat4& upMatrix = parent_->Matrix();
        const WorldCache& up = parent_->world_;
        world_.position = glm::vec3(upMatrix * glm::vec4(localPosition_, 1.0f));
        world_.rotation = glm::normalize(up.rotation * localRotation_);
        world_.scale = up.scale * localScale_;
    } else {
        world_.position = localPosition_;
        world_.rotation = localRotation_;
        world_.scale = localScale_;
    }
    stale_ = false;
    matrixStale_ = true;
}

void Transform::RefreshMatrix() const {
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) *
                            glm::mat4_cast(localRotation_) *
                            glm::scale(glm::mat4(1.0f), localScale_);
    // Scale applies first, then rotation, then translation. The product with the parent's matrix
    // can hold shear when a scaled parent has a rotated child, which the separately cached scale
    // does not show.
    world_.matrix = parent_ ? parent_->Matrix() * local : local;
    matrixStale_ = false;
}

void Transform::SetPosition(const glm::vec3& world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
    MarkChanged();
}

void Transform::SetRotation(const glm::quat& world) {
    const glm::quat w = glm::normalize(world);
    // World rotation is parent * local, so the parent's inverse goes on the left to solve for
    // local.
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * w) : w;
    MarkChanged();
}

glm::vec3 Transform::eulerAngles() const {
    return QuatToEuler(rotation());
}

void Transform::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(EulerToQuat(degrees));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& world) const {
    return glm::inverse(rotation()) * world;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
    // Read the world placement while the old parent is still linked; after the detach these calls
    // would return local values.
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    const glm::vec3 worldScale = lossyScale();
    DetachFromParent();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    MarkChanged();
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        // Dividing by the parent's size and multiplying by its sign undoes a mirrored parent:
        // world scale 2 under parent scale -4 gives -0.5. The floor prevents division by zero.
        localScale_ = worldScale / glm::max(glm::abs(ps), glm::vec3(1e-6f)) * glm::sign(ps);
        MarkChanged();
    }
    owner_->OnParentChanged();
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
    MarkChanged();
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

Transform* Transform::Find(std::string_view name) const {
    for (Transform* c : children_) {
        if (c->Object().name() == name) return c;
    }
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    const auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // The index counts positions with this node already taken out. Among A, B, C, moving A to 1
    // gives B, A, C, and moving it to 5 is clamped to 2, the end.
    const int clamped = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + clamped, this);
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(parent_->childCount());
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &other) return true;
    }
    return false;
}

void Transform::Rotate(const glm::vec3& eulerDegrees, Space space) {
    ApplyRotation(EulerToQuat(eulerDegrees), space);
}

void Transform::Rotate(const glm::vec3& axis, float degrees, Space space) {
    // The axis may have any length except zero, since it is normalized here.
    ApplyRotation(glm::angleAxis(glm::radians(degrees), glm::normalize(axis)), space);
}

void Transform::ApplyRotation(const glm::quat& q, Space space) {
    // About local axes the turn comes after the current rotation, about world axes before it.
    if (space == Space::Self) {
        localRotation_ = glm::normalize(localRotation_ * q);
        MarkChanged();
    } else {
        SetRotation(q * rotation());
    }
}

void Transform::Translate(const glm::vec3& delta, Space space) {
    // A local delta is only rotated, so the distance moved does not depend on scale.
    SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp) {
    const glm::vec3 dir = worldPoint - position();
    if (glm::length(dir) < 1e-6f) return;
    const glm::vec3 f = glm::normalize(dir);
    // Looking straight along the up vector leaves no sideways axis: borrow another up.
    glm::vec3 up = worldUp;
    if (glm::length(glm::cross(up, f)) < 1e-5f) {
        // The borrowed axis must not be parallel to the view direction either. Looking straight up
        // has f.z = 0 and takes z; a direction close to z takes x. A zero worldUp also ends up
        // here.
        up = std::abs(f.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
    }
    // The left-handed look rotation maps local +z (our forward) onto the direction.
    SetRotation(glm::quatLookAtLH(f, up));
}

}  // namespace platform
