#include "platform/render/liquid_volume.h"

#include "platform/render/render_pipeline.h"

namespace platform {

void LiquidVolume::OnEnable() {
    RenderPipeline::Of(engine()).liquidVolumes().Add(*this);
}

void LiquidVolume::OnDisable() {
    RenderPipeline::Of(engine()).liquidVolumes().Remove(*this);
}

}  // namespace platform
