/*
 * Drives a frame's rendering from handles to the registered cameras, rigs and brains. At the end
 * of a frame the brains apply their poses first, so the cameras that then render through the
 * backend see the final view. Handles are checked before use, since an object may be gone by the
 * time its turn comes. Temporary render targets come from a pool that keeps them for reuse.
 */
#include "platform/render/render_pipeline.h"

#include <algorithm>

#include "platform/render/camera.h"
#include "platform/render/camera_brain.h"
#include "platform/render/virtual_camera.h"

namespace platform {

RenderPipeline::RenderPipeline(Engine& engine)
    : engine_(&engine), backend_(std::make_unique<HeadlessRenderBackend>()) {
    cameras_.reserve(8);
    renderOrder_.reserve(8);
    rigs_.reserve(16);
    brains_.reserve(2);
}

RenderPipeline::~RenderPipeline() = default;

RenderPipeline* RenderPipeline::Current() {
    return Engine::HasCurrent() ? &Of(Engine::Current()) : nullptr;
}

void RenderPipeline::SetBackend(std::unique_ptr<RenderBackend> backend) {
    // Ignoring null keeps backend_ set from construction on, which backend() and RenderCamera rely
    // on when they dereference it.
    if (backend) backend_ = std::move(backend);
}

void RenderPipeline::RenderCamera(Camera& camera) {
    // The handle shows whether the camera still exists once the backend returns; the reference
    // alone could not.
    Handle<Camera> alive(&camera);
    backend_->RenderCamera(camera);
    if (alive) endCameraRendering_.Invoke(camera);
}

void RenderPipeline::RenderAll() {
    // A separate, reused list: listeners may switch cameras on or off while we render.
    renderOrder_.assign(cameras_.begin(), cameras_.end());
    // Insertion sort keeps equal depths in enable order without the scratch buffer that
    // std::stable_sort takes from the heap on every call; there are only a few cameras.
    auto depthOf = [](const Handle<Camera>& h) { return h ? h->depth() : 0.0f; };
    // Depths 1, 0, 1 become 0, 1, 1: the strict comparison does not swap equals, so the first
    // camera stays ahead of the third.
    for (std::size_t i = 1; i < renderOrder_.size(); ++i) {
        for (std::size_t j = i; j > 0 && depthOf(renderOrder_[j]) < depthOf(renderOrder_[j - 1]);
             --j) {
            std::swap(renderOrder_[j], renderOrder_[j - 1]);
        }
    }
    for (const Handle<Camera>& cam : renderOrder_) {
        // Tested at each camera's turn because a listener may have just disabled or destroyed it.
        // A camera enabled during the loop is not in this list and waits for the next RenderAll.
        if (cam && cam->isActiveAndEnabled()) RenderCamera(*cam);
    }
}

VirtualCamera* RenderPipeline::LiveRig() const {
    VirtualCamera* best = nullptr;
    for (const Handle<VirtualCamera>& h : rigs_) {
        VirtualCamera* rig = h.Get();
        if (!rig || rig->IsDestroying()) continue;
        // Priorities 10, 20, 20 with stamps 3, 1, 2 pick the third rig: the stamp counts only
        // between equal priorities.
        if (!best || rig->priority() > best->priority() ||
            (rig->priority() == best->priority() &&
             rig->activationStamp() > best->activationStamp())) {
            best = rig;
        }
    }
    return best;
}

RenderTextureRef RenderPipeline::GetTemporary(int width, int height, int depthBits) {
    for (const RenderTextureRef& t : temporaries_) {
        // The request gets the same limits as the RenderTexture constructor applies. Otherwise a
        // width of 0 would not match the stored 1, and the pool would grow on every such call.
        if (!t->inUse_ && t->width_ == std::max(width, 1) && t->height_ == std::max(height, 1) &&
            t->depth_ == std::max(depthBits, 0)) {
            // The pixels are not cleared, so a reused target still holds what was last drawn into
            // it.
            t->inUse_ = true;
            return t;
        }
    }
    auto t = std::make_shared<RenderTexture>(width, height, depthBits);
    t->temporary_ = true;
    t->inUse_ = true;
    temporaries_.push_back(t);
    return t;
}

void RenderPipeline::ReleaseTemporary(const RenderTextureRef& texture) {
    if (texture && texture->temporary_) texture->inUse_ = false;
}

void RenderPipeline::AddCamera(Camera& camera) {
    cameras_.emplace_back(&camera);
}
void RenderPipeline::RemoveCamera(Camera& camera) {
    RemoveFrom(cameras_, camera);
}

unsigned long long RenderPipeline::AddRig(VirtualCamera& rig) {
    rigs_.emplace_back(&rig);
    // The counter does not go back when rigs leave, so a rig that registers again counts as the
    // newest.
    return ++rigStamp_;
}
void RenderPipeline::RemoveRig(VirtualCamera& rig) {
    RemoveFrom(rigs_, rig);
}
void RenderPipeline::AddBrain(CameraBrain& brain) {
    brains_.emplace_back(&brain);
}
void RenderPipeline::RemoveBrain(CameraBrain& brain) {
    RemoveFrom(brains_, brain);
}

template <class T>
void RenderPipeline::RemoveFrom(std::vector<Handle<T>>& list, T& item) {
    // Also drops entries whose target is gone, so the lists never grow stale.
    std::erase_if(list, [&](const Handle<T>& h) { return !h || h.Get() == &item; });
}

void RenderPipeline::OnEndOfFrame() {
    // Indexing stays valid if ApplyPose adds a brain and the vector reallocates; iterators would
    // not.
    for (std::size_t i = 0; i < brains_.size(); ++i) {
        if (CameraBrain* brain = brains_[i].Get()) brain->ApplyPose();
    }
    if (renderEveryFrame_) RenderAll();
}

}  // namespace platform
