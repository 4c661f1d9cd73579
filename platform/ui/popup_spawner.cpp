/*
 * Every variant goes through Spawn, which instantiates the template in the current engine's scene
 * and returns the popup component, and then sets the content on it. The returned reference lets
 * the caller adjust lifetime, rise or fade afterwards; the popup destroys its own object when its
 * lifetime ends, so the reference must not be kept beyond that.
 */
#include "platform/ui/popup_spawner.h"

#include "platform/core/engine.h"

namespace platform {

NumberPopup& PopupSpawner::Spawn(const Template& popup, glm::vec3 worldPosition) {
    SceneObject& o = Engine::Current().scene().Instantiate(popup, worldPosition);
    if (NumberPopup* p = o.GetComponent<NumberPopup>()) return *p;
    return o.AddComponent<NumberPopup>();
}

NumberPopup& PopupSpawner::SpawnText(const Template& popup, glm::vec3 worldPosition,
                                     std::string_view text) {
    NumberPopup& p = Spawn(popup, worldPosition);
    p.SetText(text);
    return p;
}

NumberPopup& PopupSpawner::SpawnNumber(const Template& popup, glm::vec3 worldPosition,
                                       float value) {
    NumberPopup& p = Spawn(popup, worldPosition);
    p.SetNumber(value);
    return p;
}

NumberPopup& PopupSpawner::SpawnNumber(const Template& popup, glm::vec3 worldPosition, float value,
                                       const NumberPopup::NumberFormat& format) {
    NumberPopup& p = Spawn(popup, worldPosition);
    p.SetNumber(value, format);
    return p;
}

}  // namespace platform
