#pragma once

#include <functional>

#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/template.h"
#include "platform/render/bounds.h"

namespace endgame {

/// World bounds of the mesh renderer on `object`; a zero box at its position when it has none.
platform::Bounds MeshBounds(const platform::SceneObject& object);

/// Lets `measure` read a copy of `tmpl` built under an inactive holder, so none of the copy's
/// components runs or takes part in contacts and finds, then destroys the copy.
void MeasureTemplate(platform::Scene& scene, const platform::Template& tmpl,
                     const std::function<void(platform::SceneObject& copy)>& measure);

}  // namespace endgame
