#pragma once

#include <memory>
#include <vector>

#include "platform/core/action.h"
#include "platform/core/engine.h"
#include "platform/core/handle.h"
#include "platform/render/drawable_registry.h"
#include "platform/render/render_backend.h"
#include "platform/render/render_texture.h"

namespace platform {

class Camera;
class CameraBrain;
class FluidSolver;
class LiquidVolume;
class ParticleEffect;
class Renderer;
class VirtualCamera;

/// The engine service behind rendering: the backend, the enabled cameras and virtual camera
/// rigs, the pool of temporary render targets and the end-of-camera-rendering notification.
///
/// By default every enabled camera renders at the end of each frame (after late updates and
/// deferred destruction), lowest depth first, and the notification is raised after each one.
class RenderPipeline : public EngineSystem {
public:
    /// Makes the service for an engine, with the headless backend.
    explicit RenderPipeline(Engine& engine);
    ~RenderPipeline() override;

    /// The service of an engine, made on first use.
    static RenderPipeline& Of(Engine& engine) { return engine.GetOrAddSystem<RenderPipeline>(); }
    /// The service of the running engine, or nullptr when no engine exists.
    static RenderPipeline* Current();

    /// Raised after a camera has rendered, with that camera.
    Action<Camera&>& endCameraRendering() { return endCameraRendering_; }

    /// The backend that draws.
    RenderBackend& backend() { return *backend_; }
    /// Replaces the backend (the window front-end installs its own).
    void SetBackend(std::unique_ptr<RenderBackend> backend);

    /// Whether every enabled camera renders at the end of each frame (true by default).
    bool renderEveryFrame() const { return renderEveryFrame_; }
    void SetRenderEveryFrame(bool on) { renderEveryFrame_ = on; }
    /// Renders one camera and raises the notification.
    void RenderCamera(Camera& camera);
    /// Renders every enabled camera, lowest depth first.
    void RenderAll();

    /// Enabled cameras, in the order they were enabled.
    const std::vector<Handle<Camera>>& cameras() const { return cameras_; }
    /// The rig that should drive the view now: highest priority, then most recently switched
    /// on; nullptr when no rig is on.
    VirtualCamera* LiveRig() const;

    /// Pool of temporary targets (see RenderTexture::GetTemporary).
    RenderTextureRef GetTemporary(int width, int height, int depthBits);
    void ReleaseTemporary(const RenderTextureRef& texture);
    /// Number of temporary targets made so far (in use or free).
    int temporaryCount() const { return static_cast<int>(temporaries_.size()); }

    /// Registration hooks of cameras, rigs and brains (OnEnable/OnDisable).
    void AddCamera(Camera& camera);
    void RemoveCamera(Camera& camera);
    /// Registers a rig and returns its activation stamp (newer rigs get larger stamps).
    unsigned long long AddRig(VirtualCamera& rig);
    void RemoveRig(VirtualCamera& rig);
    void AddBrain(CameraBrain& brain);
    void RemoveBrain(CameraBrain& brain);

    /// Enabled renderers (meshes, figures, shadows), for the backend to draw.
    DrawableRegistry<Renderer>& renderers() { return renderers_; }
    /// Enabled particle effects.
    DrawableRegistry<ParticleEffect>& particleEffects() { return particles_; }
    /// Enabled liquid volumes.
    DrawableRegistry<LiquidVolume>& liquidVolumes() { return liquids_; }
    /// Enabled particle fluids.
    DrawableRegistry<FluidSolver>& fluidSolvers() { return fluids_; }

    /// Engine hook: brains re-apply their pose after every late update, then cameras render.
    void OnEndOfFrame() override;

private:
    template <class T>
    static void RemoveFrom(std::vector<Handle<T>>& list, T& item);

    [[maybe_unused]] Engine* engine_;  // the engine this pipeline belongs to
    std::unique_ptr<RenderBackend> backend_;
    Action<Camera&> endCameraRendering_;
    std::vector<Handle<Camera>> cameras_;
    std::vector<Handle<Camera>> renderOrder_;
    std::vector<Handle<VirtualCamera>> rigs_;
    std::vector<Handle<CameraBrain>> brains_;
    std::vector<RenderTextureRef> temporaries_;
    DrawableRegistry<Renderer> renderers_;
    DrawableRegistry<ParticleEffect> particles_;
    DrawableRegistry<LiquidVolume> liquids_;
    DrawableRegistry<FluidSolver> fluids_;
    unsigned long long rigStamp_ = 0;
    bool renderEveryFrame_ = true;
};

}  // namespace platform
