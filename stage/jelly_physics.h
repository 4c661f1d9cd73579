#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/render/mesh.h"

namespace platform {
class MeshFilter;
class MeshRenderer;
}  // namespace platform

/// Makes a mesh wobble like jelly: every vertex is a point mass in world space on a damped
/// spring to its rest place, weighted by its height in the object's bounding box. Runs every
/// physics step while switched on, for a set time or without end.
class JellyPhysics : public platform::Component {
public:
    /// One simulated vertex.
    struct JellyVertex {
        /// Index of the vertex in the mesh.
        int ID = 0;
        /// Simulated world position.
        glm::vec3 Position{0.0f};
        /// World units per step.
        glm::vec3 velocity{0.0f};
        /// The spring force of the last step.
        glm::vec3 Force{0.0f};

        /// A point at rest at `_pos` for vertex `_id`.
        JellyVertex(int _id, const glm::vec3& _pos) : ID(_id), Position(_pos) {}
        /// One spring step toward `target` with mass `m`, stiffness `s` and damping `d`.
        void Shake(const glm::vec3& target, float m, float s, float d);
    };

    /// Overall weight of the displacement.
    float Intensity = 1.0f;
    /// Mass of each point.
    float Mass = 1.0f;
    /// Spring constant.
    float stiffness = 1.0f;
    /// Factor on the velocity every step (1 = no damping).
    float damping = 0.75f;
    /// Seconds a timed wobble lasts.
    float mainTime = 0.75f;
    /// The mesh the object was given, never changed.
    platform::MeshRef OriginalMesh;
    /// The copy the object shows and the simulation rewrites.
    platform::MeshRef MeshClone;
    /// The object's own renderer, for its world bounding box.
    platform::Handle<platform::MeshRenderer> renderer;
    /// One point per mesh vertex, index = vertex index.
    std::vector<JellyVertex> jv;
    /// Working copy of the vertices for the current step.
    std::vector<glm::vec3> vertexArray;
    /// The simulation runs while true.
    bool isJellyPhysicsOpen = false;
    /// The simulation has no time limit.
    bool isAlwaysOpen = false;
    /// Seconds left of a timed wobble.
    float openingTimer = 0.0f;

    /// Sets up the deformable copy of `meshFilter`'s mesh and one point per vertex.
    void JellyProcess(platform::MeshFilter& meshFilter);
    /// Switches the simulation on: for mainTime seconds, or without end.
    void JellyOpen(bool isAlwaysOpen);
    /// One simulation step of `stepSeconds` (what every physics step runs while on).
    void Step(float stepSeconds);

    void OnStart() override;
    void OnFixedUpdate() override;
};
