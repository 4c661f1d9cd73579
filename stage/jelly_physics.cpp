#include "stage/jelly_physics.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"

namespace {

// m * vec4(p, 1) as glm works it out, sum for sum, without the fourth row nobody reads: the
// step moves every vertex of the jelly through both matrices.
glm::vec3 TransformPoint(const glm::mat4& m, const glm::vec3& p) {
    return (glm::vec3(m[0]) * p.x + glm::vec3(m[1]) * p.y) +
           (glm::vec3(m[2]) * p.z + glm::vec3(m[3]));
}

}  // namespace

void JellyPhysics::JellyVertex::Shake(const glm::vec3& target, float m, float s, float d) {
    Force = (target - Position) * s;
    velocity = (velocity + Force / m) * d;
    Position += velocity;
    if (glm::length(velocity + Force + Force / m) < 0.005f) Position = target;
}

void JellyPhysics::OnStart() {
    openingTimer = mainTime;
}

void JellyPhysics::JellyProcess(platform::MeshFilter& meshFilter) {
    OriginalMesh = meshFilter.sharedMesh();
    MeshClone = OriginalMesh ? OriginalMesh->Copy() : std::make_shared<platform::Mesh>();
    if (platform::MeshFilter* own = Object().GetComponent<platform::MeshFilter>()) {
        own->SetMesh(MeshClone);
    }
    renderer = Object().GetComponent<platform::MeshRenderer>();
    const std::vector<glm::vec3>& vertices = MeshClone->vertices();
    const glm::mat4 toWorld = transform().localToWorldMatrix();
    jv.clear();
    jv.reserve(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        jv.emplace_back(static_cast<int>(i), glm::vec3(toWorld * glm::vec4(vertices[i], 1.0f)));
    }
    vertexArray.assign(vertices.begin(), vertices.end());
}

void JellyPhysics::JellyOpen(bool alwaysOpen) {
    isAlwaysOpen = alwaysOpen;
    isJellyPhysicsOpen = true;
    openingTimer = mainTime;
}

void JellyPhysics::OnFixedUpdate() {
    if (isJellyPhysicsOpen) Step(engine().time().fixedDeltaTime());
}

// Rest places come from the untouched original every step; the bounding box is the one of
// the mesh as drawn after the previous step, taken once. A box without height gives every
// vertex weight 0 (the mesh keeps its rest shape) instead of dividing by zero.
void JellyPhysics::Step(float stepSeconds) {
    if (OriginalMesh && MeshClone) {
        const std::vector<glm::vec3>& rest = OriginalMesh->vertices();
        vertexArray.assign(rest.begin(), rest.end());
        platform::MeshRenderer* drawn = renderer.Get();
        const platform::Bounds box = drawn ? drawn->bounds() : platform::Bounds();
        const float top = box.max().y;
        const float height = box.size().y;
        const glm::mat4 toWorld = transform().localToWorldMatrix();
        const glm::mat4 toLocal = glm::inverse(toWorld);
        for (JellyVertex& v : jv) {
            if (v.ID < 0 || v.ID >= static_cast<int>(vertexArray.size())) continue;
            glm::vec3& vertex = vertexArray[static_cast<std::size_t>(v.ID)];
            const glm::vec3 target = TransformPoint(toWorld, vertex);
            v.Shake(target, Mass, stiffness, damping);
            const glm::vec3 local = TransformPoint(toLocal, v.Position);
            const float weight =
                height > 0.0f
                    ? std::clamp(Intensity * (1.0f - (top - target.y) / height), 0.0f, 1.0f)
                    : 0.0f;
            vertex += (local - vertex) * weight;
        }
        MeshClone->SetVertices(vertexArray);
    }
    openingTimer -= stepSeconds;
    if (openingTimer <= 0.0f && !isAlwaysOpen) isJellyPhysicsOpen = false;
}
