/*
 * Reads render bounds from a live object, or lends a short-lived copy of a template to a callback
 * that measures it.
 */
#include "endgame/template_measure.h"

#include "platform/render/mesh_renderer.h"

namespace endgame {

platform::Bounds MeshBounds(const platform::SceneObject& object) {
    if (const auto* renderer = object.GetComponent<platform::MeshRenderer>()) {
        return renderer->bounds();
    }
    return platform::Bounds(object.transform().position(), glm::vec3(0.0f));
}

void MeasureTemplate(platform::Scene& scene, const platform::Template& tmpl,
                     const std::function<void(platform::SceneObject& copy)>& measure) {
    platform::SceneObject& holder = scene.CreateObject("TemplateMeasure");
    // Switched off before the copy is made, so the copy is never active in the scene.
    holder.SetActive(false);
    platform::SceneObject& copy = scene.Instantiate(tmpl, &holder.transform());
    measure(copy);
    // The copy goes with its holder, so the callback must not keep a reference to it.
    scene.Destroy(holder);
}

}  // namespace endgame
