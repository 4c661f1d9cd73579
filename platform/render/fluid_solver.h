#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace platform {

struct DrawList;
class Mesh;

/// The particle fluid of a scene area: a fountain of drops that wells up from the object's
/// position, rises to about `jetHeight`, falls back within `spread` of it and runs out into a
/// shallow pool that fades away. The game only switches it on and off through the component's
/// enabled flag; the front-end draws it while it is on.
///
/// Every drop follows its own path as a function of the game time since the solver was last
/// switched on, so the fluid keeps no state per drop, costs nothing while off, allocates
/// nothing and looks the same at any frame rate; it never touches game state or random numbers.
class FluidSolver : public Component {
public:
    /// Most drops a solver draws.
    static constexpr int kMaxParticles = 2048;

    /// Colour of the drops; the pool under them is a see-through shade of it.
    glm::vec4 color() const { return color_; }
    void SetColor(const glm::vec4& c) { color_ = c; }
    /// Number of drops in flight or in the pool at full flow, clamped to 0..kMaxParticles.
    int particleCount() const { return particleCount_; }
    void SetParticleCount(int n);
    /// Diameter of one drop, in world units.
    float particleSize() const { return particleSize_; }
    void SetParticleSize(float size) { particleSize_ = size > 0.0f ? size : 0.0f; }
    /// Height of the fountain's top above the object, in world units.
    float jetHeight() const { return jetHeight_; }
    void SetJetHeight(float h) { jetHeight_ = h > 0.0f ? h : 0.0f; }
    /// Radius around the object within which the drops fall back, in world units.
    float spread() const { return spread_; }
    void SetSpread(float r) { spread_ = r > 0.0f ? r : 0.0f; }

    /// Game seconds one drop takes from leaving the source to fading out of the pool.
    float CycleSeconds() const;
    /// Game seconds since the solver was last switched on (0 while off).
    float RunningSeconds() const;
    /// The shared drop mesh: a low sphere of diameter 1 around its centre.
    static const Mesh& DropMesh();
    /// Adds the drops launched so far and the pool (nothing while off or before the first
    /// drop leaves the source).
    void CollectDrawItems(DrawList& out) const;

    /// Starts the fountain afresh and joins the render pipeline's fluids.
    void OnEnable() override;
    /// Leaves the render pipeline's fluids.
    void OnDisable() override;
    /// Slot in the pipeline's registry (-1 when not in it); kept by the registry.
    int registrySlot = -1;

private:
    void AddPool(DrawList& out, const glm::vec3& origin, float seconds) const;

    glm::vec4 color_{0.3f, 0.6f, 1.0f, 1.0f};
    int particleCount_ = 320;
    float particleSize_ = 0.14f;
    float jetHeight_ = 2.2f;
    float spread_ = 1.1f;
    double enabledAt_ = 0.0;
};

}  // namespace platform
