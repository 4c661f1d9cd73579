/*
 * Switches the level overlays and times the end screens. On creation the stored start flag picks
 * the first overlay and the handlers join the event hub, whose events then drive the switching.
 * Created and started switch at once, while completed and failed start a routine that waits first.
 * The two button actions end in a scene load.
 */
#include "frame/level_canvas_manager.h"

#include "feedback/haptic_manager.h"
#include "frame/game_flow_actions.h"
#include "frame/level_loader.h"
#include "platform/core/engine.h"
#include "platform/storage/preference_store.h"

namespace Reusable::UI {

namespace {

void SetActive(const platform::Handle<platform::SceneObject>& object, bool active) {
    if (object) object->SetActive(active);
}

// Overload for GetRandomWinCanvas, whose result is null when the win list is empty.
void SetActive(platform::SceneObject* object, bool active) {
    if (object) object->SetActive(active);
}

}  // namespace

void LevelCanvasManager::OnCreate() {
    auto& prefs = engine().prefs();
    // 0, also the default when nothing is stored, selects the start canvas. Storing -1 makes later
    // creations, such as after a restart, go straight to the in-game canvas until OnQuit puts 0
    // back.
    if (prefs.GetInt(DisplayStartCanvasKey, 0) != 0) {
        SetActive(levelStartCanvas, false);
        SetActive(inGameCanvas, true);
    } else {
        SetActive(levelStartCanvas, true);
        prefs.SetInt(DisplayStartCanvasKey, -1);
        prefs.Save();
    }
    particleWait_ = particleDelay;
    endScreenWait_ = endScreenDelay;
    if (auto* hub = Actions::GameFlowActions::Instance()) {
        hub->onLevelCreated.Add(this, &LevelCanvasManager::HideAllCanvas);
        hub->onLevelStarted.Add(this, &LevelCanvasManager::HideAllCanvas);
        hub->onLevelCompleted.Add(this, &LevelCanvasManager::DisplayVictoryCanvas);
        hub->onLevelFailed.Add(this, &LevelCanvasManager::DisplayDefeatCanvas);
    }
    DisplayStartCanvas();
}

void LevelCanvasManager::OnDestroy() {
    // The hub can be gone already during teardown; then there is nothing to remove from.
    if (auto* hub = Actions::GameFlowActions::Instance()) {
        hub->onLevelCreated.Remove(this, &LevelCanvasManager::HideAllCanvas);
        hub->onLevelStarted.Remove(this, &LevelCanvasManager::HideAllCanvas);
        hub->onLevelCompleted.Remove(this, &LevelCanvasManager::DisplayVictoryCanvas);
        hub->onLevelFailed.Remove(this, &LevelCanvasManager::DisplayDefeatCanvas);
    }
}

void LevelCanvasManager::OnQuit() {
    // The next launch shows the start canvas again on its first level scene.
    auto& prefs = engine().prefs();
    prefs.SetInt(DisplayStartCanvasKey, 0);
    prefs.Save();
}

void LevelCanvasManager::RestartLevel() {
    engine().LoadScene(engine().activeSceneIndex());
}

void LevelCanvasManager::LoadNextLevel() {
    // SaveSystem advances the counter when a level is completed, so after a win this loads the
    // following level.
    if (auto* loader = Managers::LevelLoader::Instance()) loader->LoadSaveFile();
}

void LevelCanvasManager::DisplayVictoryCanvas(Managers::LevelType /*levelType*/) {
    StartRoutine(VictoryRoutine());
}

void LevelCanvasManager::DisplayDefeatCanvas() {
    StartRoutine(DefeatRoutine());
}

platform::SceneObject* LevelCanvasManager::GetRandomWinCanvas() {
    if (levelWinCanvasList.empty()) return nullptr;
    const int count = static_cast<int>(levelWinCanvasList.size());
    const int index = engine().random().Range(0, count);
    return levelWinCanvasList[static_cast<std::size_t>(index)].Get();
}

void LevelCanvasManager::HideAllCanvas() {
    SetActive(levelStartCanvas, false);
    SetActive(levelFailedCanvas, false);
    SetActive(GetRandomWinCanvas(), false);
    SetActive(inGameCanvas, true);
}

// Leaves the start canvas alone; OnCreate has already chosen between it and the in-game canvas.
void LevelCanvasManager::DisplayStartCanvas() {
    SetActive(levelFailedCanvas, false);
    SetActive(GetRandomWinCanvas(), false);
}

// The waits add up: with both delays at 1 second, the effects come 1 second after the event and
// the win canvas after 2.
platform::Routine LevelCanvasManager::VictoryRoutine() {
    co_await platform::WaitSeconds{particleWait_};
    // The flag skips only the effects; both waits remain, so the win canvas keeps its timing.
    if (!particleElleKonuldu) {
        for (const auto& effect : particleInstantiateTransforms) SetActive(effect, true);
    }
    co_await platform::WaitSeconds{endScreenWait_};
    SetActive(levelStartCanvas, false);
    SetActive(levelFailedCanvas, false);
    SetActive(GetRandomWinCanvas(), true);
    SetActive(inGameCanvas, false);
    if (auto* haptics = General::HapticManager::instance()) haptics->Success();
}

platform::Routine LevelCanvasManager::DefeatRoutine() {
    co_await platform::WaitSeconds{endScreenWait_};
    SetActive(levelStartCanvas, false);
    SetActive(levelFailedCanvas, true);
    SetActive(GetRandomWinCanvas(), false);
    SetActive(inGameCanvas, false);
    if (auto* haptics = General::HapticManager::instance()) haptics->Fail();
}

}  // namespace Reusable::UI
