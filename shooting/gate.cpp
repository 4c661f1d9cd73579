/*
 * Fills in a gate's texts and materials once, when it starts. The kind without a multiplier first
 * has that text and its holder hidden; then the caption, multiplier and level are written, and the
 * level's sign picks the frame and curtain materials.
 */
#include "shooting/gate.h"

#include "economy/number_format.h"
#include "platform/render/renderer.h"
#include "platform/ui/text.h"

namespace {

void SetText(const platform::Handle<platform::Text>& text, std::string value) {
    if (platform::Text* t = text.Get()) t->SetText(std::move(value));
}

void SetMaterial(const platform::Handle<platform::Renderer>& renderer, platform::MaterialRef m) {
    if (platform::Renderer* r = renderer.Get()) r->SetSharedMaterial(std::move(m));
}

}  // namespace

std::string_view Gate::Caption(GatePropertyType type) {
    return type == GatePropertyType::FireRate ? "Fire Rate" : "Fire Range";
}

void Gate::OnStart() {
    StartSettings();
}

void Gate::StartSettings() {
    if (gateType == GateType::NonWealthShooterGate) {
        if (platform::Text* text = gateMultiplierText.Get()) text->Object().SetActive(false);
        if (platform::SceneObject* holder = multiplierHolderObject.Get()) holder->SetActive(false);
    }
    SetInfoText();
    SetGateLevel();
}

void Gate::SetInfoText() {
    SetText(gateInfoText, std::string(Caption(gatePropertyType)));
    // Written for both kinds of gate; where the multiplier is hidden, its text object is already
    // inactive.
    SetText(gateMultiplierText, NumberFormat::PlusInteger(gateMultiplier));
}

void Gate::SetGateLevel() {
    SetText(gateLevelText, NumberFormat::PlusInteger(gateLevel));
    // Zero counts as green, so a gate left at its default level is green.
    const bool red = gateLevel < 0;
    SetMaterial(gateCoreModel, red ? redMat : greenMat);
    SetMaterial(gateCurtainModel, red ? redCurtainMat : greenCurtainMat);
}
