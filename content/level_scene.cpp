#include "content/level_scene.h"

#include <array>
#include <string>

#include "content/level_builder.h"
#include "content/physics_layers.h"
#include "content/repeat_scaling.h"
#include "content/templates/economy_templates.h"
#include "content/templates/endgame_templates.h"
#include "content/templates/feedback_templates.h"
#include "content/templates/panel_templates.h"
#include "content/templates/run_templates.h"
#include "content/templates/template_parts.h"
#include "economy/incremental_button.h"
#include "economy/incremental_item.h"
#include "economy/incremental_manager.h"
#include "economy/upgrade_manager.h"
#include "endgame/high_score_manager.h"
#include "frame/analytics_manager.h"
#include "frame/background_color_change.h"
#include "frame/game_config_behaviour.h"
#include "frame/game_flow_actions.h"
#include "frame/level_canvas_manager.h"
#include "frame/level_creator.h"
#include "frame/level_loader.h"
#include "frame/level_manager.h"
#include "frame/level_text_ui.h"
#include "frame/progress_bar.h"
#include "frame/save_system.h"
#include "frame/settings_manager.h"
#include "frame/target_follow.h"
#include "frame/touch_control_runner_drag.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/physics/physics_world.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/camera_brain.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/particle_effect.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/touch_surface.h"
#include "platform/ui/ui_trigger_slide.h"
#include "run/game_manager.h"
#include "run/player_controller.h"
#include "run/player_movement_controller.h"

namespace content {

namespace {

using platform::SceneObject;
namespace M = Reusable::Managers;
using parts::UiChild;
using ui::Pin;
using ui::ScreenCanvas;
using ui::Stretch;
using ui::TextUi;

// Screen colours: light texts with their outline, a dark translucent track under the progress.
const glm::vec4 kTrack{0.05f, 0.1f, 0.2f, 0.35f};
const glm::vec4 kBadge{0.2f, 0.26f, 0.38f, 1.0f};
const glm::vec4 kLevelBar{1.0f, 0.85f, 0.25f, 1.0f};
// Sky tints by stretch of levels, over the light blue sky: clear, a lavender dusk, a teal
// lagoon, a deep twilight.
const std::array<glm::vec4, 4> kSkyTints{{{1.0f, 1.0f, 1.0f, 0.0f},
                                          {1.0f, 0.45f, 0.75f, 0.45f},
                                          {0.2f, 0.9f, 0.8f, 0.4f},
                                          {0.25f, 0.2f, 0.6f, 0.45f}}};

SceneObject& Make(platform::Scene& scene, const char* name, SceneObject* parent = nullptr) {
    return scene.CreateObject(name, parent ? &parent->transform() : nullptr);
}

// Part of the in-game overlay: the level texts and the progress bar.
Reusable::UI::LevelTextUI& BuildLevelTexts(SceneObject& inGame) {
    auto& texts = inGame.AddComponent<Reusable::UI::LevelTextUI>();
    platform::Text& level = TextUi(inGame, "LevelText", {0.0f, 860.0f});
    level.SetFontSize(64.0f);
    Pin(level.Object(), {0.5f, 1.0f}, {0.0f, -100.0f});
    texts.currentLevelTexts.emplace_back(&level);
    SceneObject& bar = UiChild(inGame, "ProgressBar", {0.0f, 760.0f}, {700.0f, 40.0f});
    Pin(bar, {0.5f, 1.0f}, {0.0f, -200.0f});
    auto& progress = bar.AddComponent<Reusable::UI::ProgressBar>();
    progress.slider = &bar.AddComponent<platform::Slider>();
    progress.barForegroundColor = {0.35f, 0.8f, 0.4f, 1.0f};
    progress.slider->SetFillColor(progress.barForegroundColor);
    progress.slider->SetBackgroundColor(kTrack);
    texts.currentLevelNumberOnlyTexts.emplace_back(&TextUi(bar, "Current", {-400.0f, 0.0f}));
    SceneObject& badge = UiChild(bar, "NextLevelBadge", {400.0f, 0.0f}, {90.0f, 90.0f});
    progress.nextLevelBgImage = &badge.AddComponent<platform::Image>();
    progress.nextLevelBgImage->SetSprite("badge");
    progress.nextLevelBgImage->SetColor(kBadge);
    texts.nextLevelNumberOnlyTexts.emplace_back(&TextUi(badge, "Next", {0.0f, 0.0f}));
    return texts;
}

// The looks of the two end panels.
const EndPanelLook kWinPanel{
    .title = "Level Completed",
    .barColor = {0.98f, 0.68f, 0.15f, 1.0f},
    .buttonName = kNextButtonName,
    .caption = "Next",
    .buttonSprite = "button_green",
    .message = "Well done!",
    .coinTint = glm::vec4(1.0f),
};
const EndPanelLook kFailPanel{
    .title = "Level Failed",
    .barColor = {0.9f, 0.3f, 0.3f, 1.0f},
    .buttonName = kRetryButtonName,
    .caption = "Retry",
    .buttonSprite = "button_orange",
    .message = "So close! Try again",
    .coinTint = {0.45f, 0.47f, 0.55f, 0.9f},
};

// A full-screen part of the level canvas, the size of the reference screen when unstretched.
SceneObject& CanvasPart(SceneObject& root, const char* name) {
    SceneObject& part = UiChild(root, name, {0.0f, 0.0f}, {1080.0f, 1920.0f});
    Stretch(part);
    return part;
}

// The victory effect; it goes off where the crowd is once the scene gives it the crowd to
// follow.
Reusable::Utils::TargetFollow& BuildConfetti(platform::Scene& scene) {
    SceneObject& confetti = Make(scene, "VictoryConfetti");
    auto& effect = confetti.AddComponent<platform::ParticleEffect>();
    effect.SetLoop(false);
    effect.SetDuration(1.0f);
    // A burst of many-coloured bits thrown up that rain down over the crowd.
    effect.SetEmissionRate(120.0f);
    effect.SetStartLifetime(1.8f);
    effect.SetStartSpeed(6.0f);
    effect.SetStartSize(0.22f);
    effect.SetDirection({0.0f, 1.0f, 0.0f});
    effect.SetSpreadAngle(40.0f);
    effect.SetGravity(0.6f);
    effect.SetStartColor({1.0f, 0.8f, 0.3f, 1.0f});
    effect.SetColorVariation(0.9f);
    auto& follow = confetti.AddComponent<Reusable::Utils::TargetFollow>();
    follow.followOffset = {0.0f, 1.5f, 2.0f};
    confetti.SetActive(false);
    return follow;
}

// What the rest of the scene hooks into on the level canvases.
struct LevelCanvases {
    SceneObject* inGame;
    Reusable::Utils::TargetFollow* confetti;
};

// The level canvases (start, in-game, victory, defeat) under one screen canvas, with the victory
// effect and both buttons.
LevelCanvases BuildCanvases(platform::Scene& scene) {
    SceneObject& root = ScreenCanvas(scene, "LevelCanvas", 10);
    auto& canvases = root.AddComponent<Reusable::UI::LevelCanvasManager>();
    SceneObject& inGame = CanvasPart(root, "InGameCanvas");
    Reusable::UI::LevelTextUI& levelTexts = BuildLevelTexts(inGame);
    SceneObject& start = CanvasPart(root, "LevelStartCanvas");
    TextUi(start, "TapToPlay", {0.0f, 200.0f}, "Tap to play").SetFontSize(84.0f);
    SceneObject& win = CanvasPart(root, "LevelWinCanvas");
    platform::Button& next = BuildEndPanel(win, kWinPanel, levelTexts);
    SceneObject& failed = CanvasPart(root, "LevelFailedCanvas");
    platform::Button& retry = BuildEndPanel(failed, kFailPanel, levelTexts);
    win.SetActive(false);
    failed.SetActive(false);
    canvases.inGameCanvas = &inGame;
    canvases.levelStartCanvas = &start;
    canvases.levelWinCanvasList.emplace_back(&win);
    canvases.levelFailedCanvas = &failed;
    Reusable::Utils::TargetFollow& confetti = BuildConfetti(scene);
    canvases.particleInstantiateTransforms.emplace_back(&confetti.Object());
    const platform::Handle<Reusable::UI::LevelCanvasManager> manager(&canvases);
    next.onClick.Add(&canvases, [manager] {
        if (manager) manager->LoadNextLevel();
    });
    retry.onClick.Add(&canvases, [manager] {
        if (manager) manager->RestartLevel();
    });
    return {&inGame, &confetti};
}

// How far the upgrade row and the upgrade panel above it slide down when the run starts: out
// of the screen from where they are pinned to its bottom. Both go the same way at the same
// pace, as one, so the panel never passes over the row on its way out.
constexpr float kUpgradesSlide = 1200.0f;

void SlideDownAtStart(SceneObject& object, platform::Animator& animator, float distance) {
    auto& slide = object.AddComponent<platform::UiTriggerSlide>();
    slide.animator = &animator;
    slide.SetTrigger("DeactivateButtons");
    slide.offset = {0.0f, -distance};
}

std::shared_ptr<IncrementalItem> MakeItem(const IncrementalItemData& d) {
    auto item = std::make_shared<IncrementalItem>();
    item->_name = d.name;
    item->InitialValue = d.initialValue;
    item->_increaseValuePerLevel = d.increaseValuePerLevel;
    item->_maxLevel = d.maxLevel;
    item->_initialPrice = d.initialPrice;
    item->_increasePricePerLevel = d.increasePricePerLevel;
    item->BackGroundImage = d.backgroundImage;
    item->FrontImage = d.frontImage;
    return item;
}

// A line of text across an upgrade button's face, `y` above its middle.
platform::Text& FaceText(SceneObject& button, const char* name, float y, float fontSize,
                         const std::string& words = "") {
    platform::Text& text = TextUi(button, name, {0.0f, y}, words);
    text.SetFontSize(fontSize);
    text.Object().GetComponent<platform::RectTransform>()->SetSizeDelta({280.0f, 64.0f});
    return text;
}

// One incremental upgrade button as the editor would hold it, wired to the manager. Every
// part lies inside the 300x300 face, under its raised edge: the title at the top, the item's
// badge, the level, the price with its coin (or MAX) and the level bar at the bottom.
IncrementalButton& BuildUpgradeButton(SceneObject& row, IncrementalManager& manager, int index,
                                      const IncrementalItemData& d, float x) {
    SceneObject& object = UiChild(row, d.name, {x, 0.0f}, {300.0f, 300.0f});
    object.AddComponent<platform::Image>().SetSprite(d.backgroundImage);
    object.AddComponent<platform::Button>();
    auto& button = object.AddComponent<IncrementalButton>();
    button._incrementalManager = &manager;
    button.index = index;
    SceneObject& icon = UiChild(object, "FrontImage", {0.0f, 42.0f}, {90.0f, 90.0f});
    icon.AddComponent<platform::Image>().SetSprite(d.frontImage);
    button.FrontImageObj = &icon;
    button.TitleText = &FaceText(object, "TitleText", 110.0f, 40.0f, d.name).Object();
    button.LevelText = &FaceText(object, "LevelText", -28.0f, 40.0f).Object();
    button.PriceText = &FaceText(object, "PriceText", -84.0f, 50.0f).Object();
    button.PriceText->GetComponent<platform::RectTransform>()->SetAnchoredPosition({20.0f, -84.0f});
    button.PriceText->GetComponent<platform::RectTransform>()->SetSizeDelta({200.0f, 64.0f});
    SceneObject& coin = UiChild(object, "MoneyImage", {-95.0f, -84.0f}, {54.0f, 54.0f});
    coin.AddComponent<platform::Image>().SetSprite("coin");
    button.MoneyImage = &coin;
    platform::Text& maxText = FaceText(object, "MaxText", -84.0f, 50.0f, "MAX");
    maxText.SetColor(kLevelBar);
    maxText.Object().SetActive(false);
    button.MaxText = &maxText.Object();
    SceneObject& fill = UiChild(object, "FilledImage", {0.0f, -124.0f}, {240.0f, 18.0f});
    button.FilledImage = &fill.AddComponent<platform::Image>();
    button.FilledImage->SetSprite("pill");
    button.FilledImage->SetColor(kLevelBar);
    button.FilledImage->SetType(platform::ImageType::Filled);
    button.FilledImage->SetFillMethod(platform::FillMethod::Horizontal);
    return button;
}

// The incremental upgrade row at the bottom of the screen; when the run starts its animator's
// trigger slides it down out of view. Returns that animator.
platform::Animator& BuildIncrementalManager(platform::Scene& scene, SceneObject& canvas,
                                            const Tuning& tuning) {
    SceneObject& object = Make(scene, "IncrementalManager");
    auto& manager = object.AddComponent<IncrementalManager>();
    manager.progressIndex = tuning.progressIndex;
    SceneObject& row = UiChild(canvas, "Upgrade", {0.0f, -700.0f}, {1000.0f, 320.0f});
    Pin(row, {0.5f, 0.0f}, {0.0f, 260.0f});
    auto& animator = row.AddComponent<platform::Animator>();
    animator.AddParameter("DeactivateButtons", platform::AnimatorParameterType::Trigger);
    manager._animator = &animator;
    const int count = static_cast<int>(tuning.incrementalItems.size());
    for (int i = 0; i < count; ++i) {
        const IncrementalItemData& d = tuning.incrementalItems[i];
        manager.incrementalList.push_back(MakeItem(d));
        const float x = (static_cast<float>(i) - 0.5f * static_cast<float>(count - 1)) * 320.0f;
        manager.incrementalButtons.emplace_back(&BuildUpgradeButton(row, manager, i, d, x));
    }
    SlideDownAtStart(row, animator, kUpgradesSlide);
    return animator;
}

// The cameras: the main one that the camera brain moves, and the touch camera.
struct Cameras {
    SceneObject* main;
    platform::Camera* ortho;
};

Cameras BuildCameras(platform::Scene& scene, GameManager& game) {
    SceneObject& main = Make(scene, "MainCamera");
    main.SetTag("MainCamera");
    main.AddComponent<platform::Camera>().SetFieldOfView(60.0f);
    main.AddComponent<platform::CameraBrain>().SetBlendTime(0.8f);
    SceneObject& ortho = Make(scene, "OrtoCam");
    ortho.transform().SetPosition({0.0f, 0.0f, -10.0f});
    auto& camera = ortho.AddComponent<platform::Camera>();
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(5.0f);
    camera.SetDepth(-10.0f);
    // This camera only turns touches into world points: it draws nothing and costs nothing.
    camera.SetCullingMask(0);
    camera.SetClearFlags(platform::CameraClear::Nothing);
    game.OrtoCam = &camera;
    return {&main, &camera};
}

void BuildFrameManagers(platform::Scene& scene, const LevelSceneContent& level) {
    const Tuning& tuning = level.content->tuning;
    auto& config = Make(scene, "GameConfig").AddComponent<M::GameConfigBehaviour>();
    config.cfg = tuning.game;
    config.upgradeConfig = tuning.upgrades;
    Make(scene, "GameFlowActions").AddComponent<Reusable::Actions::GameFlowActions>();
    Make(scene, "SaveSystem").AddComponent<Reusable::Save::SaveSystem>();
    SceneObject& levelObject = Make(scene, "LevelManager");
    auto& creator = levelObject.AddComponent<M::LevelCreator>();
    auto& manager = levelObject.AddComponent<M::LevelManager>();
    manager.levelCreator = &creator;
    for (int index : tuning.allLevels) {
        manager.allLevels.push_back(std::make_shared<const M::LevelType1>(M::LevelType1{index}));
    }
    for (int index : tuning.repeatLevels) {
        manager.repeatLevels.push_back(std::make_shared<const M::LevelType1>(M::LevelType1{index}));
    }
}

void BuildLoaderAndServices(platform::Scene& scene, const Tuning& tuning) {
    auto& loader = Make(scene, "LevelLoader").AddComponent<M::LevelLoader>();
    loader.preventLoadOnAwake = true;
    auto names = std::make_shared<M::StringList>();
    names->items = tuning.sceneNames;
    auto status = std::make_shared<M::BooleanList>();
    status->items = tuning.sceneActiveStatus;
    loader.sceneNames = names;
    loader.sceneActiveStatus = status;
    Make(scene, "AnalyticsManager").AddComponent<M::AnalyticsManager>();
    Make(scene, "SettingsManager").AddComponent<M::SettingsManager>();
}

// The touch controls and the full-screen input element that feeds them and the game manager.
platform::TouchSurface& BuildTouch(platform::Scene& scene, GameManager& game,
                                   platform::Camera& ortho) {
    SceneObject& object = Make(scene, "TouchControl");
    auto& drag = object.AddComponent<M::TouchControlRunnerDrag>();
    drag.cam = &ortho;
    SceneObject& input = Make(scene, "TouchSurface");
    auto& surface = input.AddComponent<platform::TouchSurface>();
    const platform::Handle<M::TouchControlRunnerDrag> target(&drag);
    surface.onPointerDown.Add(&drag, [target](glm::vec2) {
        if (target) target->TouchDown();
    });
    surface.onPointerUp.Add(&drag, [target](glm::vec2) {
        if (target) target->TouchUp();
    });
    game.touchInput = &surface;
    return surface;
}

void MoveUi(platform::SceneObject* object, glm::vec2 position) {
    if (object) object->GetComponent<platform::RectTransform>()->SetAnchoredPosition(position);
}

// The upgrade panel (shown from the second level on) sits just above the upgrade row, smaller
// and with its two buttons apart, so the crowd stays in sight between them; it slides away
// with the row when the run starts. Its buttons' pulse (1.1 times) still leaves a gap of 40
// units over the row's top at 420.
void PlaceUpgradePanel(UpgradeManager& upgrades, platform::Animator& rowAnimator) {
    SceneObject* panel = upgrades.upgradePanel.Get();
    if (!panel) return;
    constexpr float kScale = 0.7f;
    Pin(*panel, {0.5f, 0.0f}, {0.0f, 600.0f});
    panel->transform().SetLocalScale(glm::vec3(kScale, kScale, 1.0f));
    if (auto* add = upgrades.addMemberButton.Get()) MoveUi(&add->Object(), {-340.0f, 0.0f});
    if (auto* income = upgrades.incomeUpgradeButton.Get())
        MoveUi(&income->Object(), {340.0f, 0.0f});
    if (auto* money = upgrades.moneyText.Get()) MoveUi(&money->Object(), {0.0f, -40.0f});
    SlideDownAtStart(*panel, rowAnimator, kUpgradesSlide);
}

// A see-through veil far ahead of the main camera that tints the sky with the colour of the
// level's stretch (a new one every few levels); level 1's is clear.
void BuildSkyTint(platform::Scene& scene, SceneObject& mainCamera) {
    SceneObject& veil = Make(scene, "SkyTint", &mainCamera);
    veil.transform().SetLocalPosition({0.0f, 0.0f, 600.0f});
    veil.transform().SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
    auto& renderer = parts::AddMesh(veil, platform::Mesh::Plane({2400.0f, 2400.0f}),
                                    glm::vec4(1.0f, 1.0f, 1.0f, 0.0f), "SkyTint");
    auto& change = veil.AddComponent<Reusable::Utils::BackgroundColorChange>();
    change.mr = &renderer;
    change.levelCountToChangeColor = 3;
    for (const glm::vec4& tint : kSkyTints) {
        change.bgMaterials.push_back(platform::Material::Create("SkyTint", tint, "Transparent"));
    }
}

// Past the first-play list the layouts come again, harder with every pass (tuning's
// RepeatScaling); the first play builds the prepared templates.
std::function<GameManager::LevelChoice(int, int)> RepeatedLevelChooser(
    std::shared_ptr<const GameContent> content) {
    return [content](int index, int counter) -> GameManager::LevelChoice {
        const int cycle = RepeatCycle(content->tuning, counter);
        if (cycle == 0 || index < 0 || index >= static_cast<int>(content->layouts.size()))
            return {};
        const LevelLayout harder = LayoutForCycle(content->layouts[static_cast<std::size_t>(index)],
                                                  content->tuning.repeatScaling, cycle);
        return {LevelLayoutTemplate(harder, content->tuning), harder.canFail};
    };
}

}  // namespace

LevelSceneContent PrepareLevelScenes(std::shared_ptr<const GameContent> content) {
    LevelSceneContent level;
    for (const LevelLayout& layout : content->layouts) {
        level.layouts.push_back(LevelLayoutTemplate(layout, content->tuning));
    }
    level.content = std::move(content);
    return level;
}

void BuildLevelScene(platform::Scene& scene, const LevelSceneContent& level) {
    const Tuning& tuning = level.content->tuning;
    platform::BuildScope build(scene);
    SetUpPhysicsLayers(scene.engine().GetOrAddSystem<platform::PhysicsWorld>());
    BuildFrameManagers(scene, level);
    auto& game = Make(scene, "GameManager").AddComponent<GameManager>();
    game.levels = level.layouts;
    for (const LevelLayout& layout : level.content->layouts) {
        game.canFailLevels.push_back(layout.canFail);
    }
    game.levelForCounter = RepeatedLevelChooser(level.content);
    const LevelCanvases canvases = BuildCanvases(scene);
    SceneObject& screen = ScreenCanvas(scene, "ScreenCanvas", 5);
    SceneObject& rig = scene.Instantiate(*CrowdRigTemplate());
    SceneObject& crowdForward =
        *rig.GetComponent<PlayerMovementController>()->ForwardMovementObject;
    canvases.confetti->followTarget = &crowdForward;
    const Cameras cameras = BuildCameras(scene, game);
    scene.Instantiate(*HapticsTemplate());
    scene.Instantiate(*MoneyCounterTemplate(), &screen.transform());
    platform::Animator& rowAnimator = BuildIncrementalManager(scene, screen, tuning);
    SceneObject& upgrades = scene.Instantiate(*UpgradePanelTemplate(), &screen.transform());
    PlaceUpgradePanel(*upgrades.GetComponent<UpgradeManager>(), rowAnimator);
    SceneObject& scores = scene.Instantiate(*HighScoreManagerTemplate(tuning.lastHighScore));
    if (auto* crowd = rig.GetComponentInChildren<PlayerController>(true)) {
        scores.GetComponent<HighScoreManager>()->followObject = &crowd->Object();
    }
    scene.Instantiate(*DamageNumberManagerTemplate());
    BuildLoaderAndServices(scene, tuning);
    platform::TouchSurface& surface = BuildTouch(scene, game, *cameras.ortho);
    // The screen UI and tools added on top of the game, each apart from the rest.
    BuildSettings(scene, *canvases.inGame);
    BuildTutorial(scene, surface, crowdForward);
    BuildSkyTint(scene, *cameras.main);
    BuildPopUps(scene);
    if (scene.engine().developerMode()) BuildDeveloperTools(scene);
}

void RegisterLevelScenes(platform::Engine& engine, std::shared_ptr<const LevelSceneContent> level) {
    for (const std::string& name : level->content->tuning.sceneNames) {
        engine.RegisterScene(name,
                             [level](platform::Scene& scene) { BuildLevelScene(scene, *level); });
    }
}

}  // namespace content
