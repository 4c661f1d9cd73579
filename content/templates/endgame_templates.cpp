#include "content/templates/endgame_templates.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

#include "content/physics_layers.h"
#include "content/templates/parts_renderer.h"
#include "content/templates/template_parts.h"
#include "endgame/damage_number_manager.h"
#include "endgame/end_game_creator.h"
#include "endgame/end_game_object_controller.h"
#include "endgame/end_road_controller.h"
#include "endgame/high_score_manager.h"
#include "endgame/high_score_tabela.h"
#include "endgame/moneys_controller.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/render/virtual_camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/number_popup.h"
#include "platform/ui/text.h"

namespace content {
namespace {

using platform::SceneObject;

// The end object's block: the crowd's health numbers and money are sized to it.
constexpr glm::vec3 kBlockSize{1.2f, 1.2f, 1.0f};
// How far the end object's trigger reaches ahead of the block, so that stickmen, which run
// inside the crowd owner's box, meet the object before the owner's box collides with it.
constexpr float kTriggerLead = 0.8f;
constexpr int kMoneyPieces = 3;
constexpr glm::vec3 kMoneyPieceSize{0.7f, 0.12f, 0.35f};
const glm::vec4 kMoneyColor{0.2f, 0.9f, 0.35f, 1.0f};
const glm::vec4 kBlockColor{0.9f, 0.2f, 0.65f, 1.0f};

using parts::AddMesh;
using parts::AddTriggerBox;
using parts::Child;

// Every end object looks the same: its block and money meshes are made once and shared, so a
// run-out of several hundred objects does not build a mesh per piece.
const platform::MeshRef& BlockMesh() {
    static const platform::MeshRef mesh = platform::Mesh::Box(kBlockSize);
    return mesh;
}

const platform::MeshRef& MoneyPieceMesh() {
    static const platform::MeshRef mesh = platform::Mesh::Box(kMoneyPieceSize);
    return mesh;
}

// A world-space canvas holding one text, `scale` world units per canvas unit.
platform::Text& WorldText(SceneObject& parent, const char* name, const glm::vec3& local,
                          float fontSize, float scale = 0.01f) {
    SceneObject& object = Child(parent, name, local);
    object.AddComponent<platform::Canvas>().SetRenderMode(platform::RenderMode::WorldSpace);
    object.transform().SetLocalScale(glm::vec3(scale));
    auto& text = object.AddComponent<platform::Text>();
    text.SetFontSize(fontSize);
    return text;
}

platform::ParticleEffect& Effect(SceneObject& object, bool loop, float rate,
                                 const glm::vec4& color) {
    auto& effect = object.AddComponent<platform::ParticleEffect>();
    effect.SetLoop(loop);
    effect.SetPlayOnAwake(true);
    effect.SetDuration(loop ? 1.0f : 0.4f);
    effect.SetStartLifetime(0.6f);
    effect.SetEmissionRate(rate);
    effect.SetStartColor(color);
    // A loop drifts up gently; a one-off bursts out and falls.
    effect.SetStartSpeed(loop ? 0.8f : 4.0f);
    effect.SetGravity(loop ? -0.05f : 1.2f);
    effect.SetStartSize(loop ? 0.1f : 0.16f);
    return effect;
}

void BuildMoneyStack(SceneObject& block, EndGameObjectController& controller) {
    SceneObject& stack = Child(block, "Moneys", glm::vec3(0.0f, kBlockSize.y * 0.5f + 0.06f, 0));
    auto& moneys = stack.AddComponent<MoneysController>();
    moneys.force = 2.0f;
    moneys.tweenType = platform::tween::Ease::OutQuad;
    moneys.time = 0.08f;
    for (int i = 0; i < kMoneyPieces; ++i) {
        const std::string name = "Money" + std::to_string(i);
        SceneObject& piece = Child(stack, name.c_str(),
                                   glm::vec3(0.0f, kMoneyPieceSize.y * static_cast<float>(i), 0));
        piece.SetTag("Money");
        auto& body = piece.AddComponent<platform::Rigidbody>();
        body.SetIsKinematic(true);
        body.SetMass(0.2f);
        piece.AddComponent<platform::BoxCollider>().SetSize(kMoneyPieceSize);
        AddMesh(piece, MoneyPieceMesh(), kMoneyColor, "Money");
        moneys.moneys.emplace_back(&piece);
    }
    SceneObject& sparkle = Child(stack, "Partical", glm::vec3(0.0f, 0.3f, 0.0f));
    Effect(sparkle, true, 8.0f, glm::vec4(1.0f, 0.95f, 0.5f, 1.0f));
    moneys.partical = &sparkle;
    controller.moneysController = &moneys;
}

void BuildEndGameObject(SceneObject& root) {
    root.SetTag("EndGameObj");
    auto& controller = root.AddComponent<EndGameObjectController>();
    controller.scaleTweenType = platform::tween::Ease::OutQuad;
    controller.scaleTime = 0.08f;
    controller.moneyBlastEffect = MoneyBlastEffectTemplate();
    AddTriggerBox(root, kBlockSize + glm::vec3(0.0f, 0.0f, kTriggerLead),
                  glm::vec3(0.0f, kBlockSize.y * 0.5f, -kTriggerLead * 0.5f));

    SceneObject& block = Child(root, "Root", glm::vec3(0.0f, kBlockSize.y * 0.5f, 0.0f));
    block.SetTag("EndGameObj");
    AddMesh(block, BlockMesh(), kBlockColor, "EndObject");
    block.AddComponent<platform::BoxCollider>().SetSize(kBlockSize);
    controller.root = &block;
    BuildMoneyStack(block, controller);

    const glm::vec3 textAt(0.0f, kBlockSize.y * 0.5f, -kBlockSize.z * 0.5f - 0.05f);
    controller.healthText = &WorldText(root, "HealthText", textAt, 60.0f);
}

void BuildEndRoad(SceneObject& root, const EndGameSettings& settings) {
    root.SetTag("EndRoad");
    root.SetLayer(kEndRoadLayer);
    auto& road = root.AddComponent<EndRoadController>();
    road.objectPrefab = EndGameObjectTemplate();
    AddTriggerBox(root, glm::vec3(settings.roadWidth, 2.0f, settings.roadLength),
                  glm::vec3(0.0f, 1.0f, 0.0f));

    SceneObject& outer = Child(root, "Road");
    SceneObject& inside = Child(outer, "Inside", glm::vec3(0.0f, -0.11f, 0.0f));
    const glm::vec3 slab(settings.roadWidth, 0.2f, settings.roadLength);
    AddMesh(inside, platform::Mesh::Box(slab), glm::vec4(0.85f, 0.85f, 0.9f, 1.0f), "EndRoad");
    inside.AddComponent<platform::BoxCollider>().SetSize(slab);
    road.roadMeshObject = &inside;

    // The "x n" lies on the road surface, centred, just before the road's end objects (the
    // previous road's blocks would hide it further back): the run-out camera looks down the
    // middle of the roads, so the label stays on screen on narrow phones too, where a label
    // beside the road falls off the left edge.
    const float labelZ = std::max(-0.5f * settings.roadLength + 0.45f, -0.5f * kBlockSize.z - 0.7f);
    const glm::vec3 textAt(0.0f, 0.03f, labelZ);
    road.multiplyText = &WorldText(root, "MultiplyText", textAt, 90.0f);
    road.multiplyText->Object().transform().SetLocalEulerAngles(glm::vec3(90.0f, 0.0f, 0.0f));
    road.multiplyText->SetColor(glm::vec4(0.2f, 0.22f, 0.35f, 1.0f));

    const int count = settings.objectsPerRoad;
    const float spacing = count > 0 ? settings.roadWidth / static_cast<float>(count) : 0.0f;
    for (int i = 0; i < count; ++i) {
        const float x = (static_cast<float>(i) + 0.5f) * spacing - settings.roadWidth * 0.5f;
        const std::string name = "SpawnPoint" + std::to_string(i);
        road.spawnPointList.emplace_back(&Child(root, name.c_str(), glm::vec3(x, 0.0f, 0.0f)));
    }
}

// The board's post and panel, made once and shown by every board.
const platform::MeshRef& BoardPostMesh() {
    static const platform::MeshRef mesh = platform::Mesh::Cylinder(0.08f, 2.0f);
    return mesh;
}

// The panel's size; the board's label sits on its face.
constexpr glm::vec3 kBoardPanel(1.6f, 0.8f, 0.1f);

const platform::MeshRef& BoardPanelMesh() {
    static const platform::MeshRef mesh = platform::Mesh::Box(kBoardPanel);
    return mesh;
}

void BuildBoard(SceneObject& root) {
    AddMesh(Child(root, "Post", glm::vec3(0.0f, 1.0f, 0.0f)), BoardPostMesh(),
            glm::vec4(0.4f, 0.3f, 0.2f, 1.0f), "Board");
    // The word sits on the board's face, in front of either look, its width (about three em)
    // under the board's 1.6; dark letters read on the white and on the gold look.
    platform::Text& label =
        WorldText(root, "Label", glm::vec3(0.0f, 2.2f, -0.5f * kBoardPanel.z - 0.01f), 40.0f);
    label.SetText("BEST");
    label.SetColor(glm::vec4(0.1f, 0.14f, 0.3f, 1.0f));
    SceneObject& normal = Child(root, "Normal", glm::vec3(0.0f, 2.2f, 0.0f));
    AddMesh(normal, BoardPanelMesh(), glm::vec4(0.95f, 0.95f, 0.95f, 1.0f), "Board");
    SceneObject& reached = Child(root, "Reached", glm::vec3(0.0f, 2.2f, 0.0f));
    AddMesh(reached, BoardPanelMesh(), glm::vec4(1.0f, 0.8f, 0.1f, 1.0f), "Board");
    reached.SetActive(false);
}

// Where the distance board's celebration camera stands and looks, from the board's foot.
constexpr glm::vec3 kCelebrationCameraAt{-3.0f, 4.0f, -6.0f};
constexpr glm::vec3 kCelebrationLookOffset{0.0f, -0.9f, 0.0f};

void BuildDistanceBoard(SceneObject& root) {
    auto& board = root.AddComponent<HighScoreTabela>();
    BuildBoard(root);
    SceneObject& camera = Child(root, "HighScoreCamera", kCelebrationCameraAt);
    auto& rig = camera.AddComponent<platform::VirtualCamera>();
    rig.SetLookAt(&root);
    // The win card covers the middle of the screen while the new best is celebrated: the rig
    // looks below the board's foot, so the board's face shows in the top fifth of the view,
    // above the card and below the money counter.
    rig.SetLookAtOffset(kCelebrationLookOffset);
    rig.SetPriority(40);
    camera.SetActive(false);
    board.highScoreCamera = &camera;
}

// White squares of a chequered flag over the top of a black slab of `size`.
platform::MeshRef CheckerMesh(const glm::vec3& size) {
    const float cell = 0.5f;
    const int across = std::max(1, static_cast<int>(size.x / cell));
    const int along = std::max(1, static_cast<int>(size.z / cell));
    const glm::vec2 step(size.x / static_cast<float>(across), size.z / static_cast<float>(along));
    const auto square = std::shared_ptr<const platform::Mesh>(
        platform::Mesh::Box(glm::vec3(step.x, 0.01f, step.y)));
    std::vector<platform::CombineInstance> squares;
    for (int i = 0; i < across; ++i) {
        for (int k = (i % 2); k < along; k += 2) {
            const glm::vec3 at(-0.5f * size.x + (static_cast<float>(i) + 0.5f) * step.x,
                               0.5f * size.y + 0.005f,
                               -0.5f * size.z + (static_cast<float>(k) + 0.5f) * step.y);
            squares.push_back({square, glm::translate(glm::mat4(1.0f), at)});
        }
    }
    return platform::Mesh::Combine(squares);
}

void BuildCreator(SceneObject& root, const EndGameSettings& settings) {
    auto& creator = root.AddComponent<EndGameCreator>();
    creator.endGameRoad = EndRoadTemplate(settings);
    creator.spawnCount = settings.spawnCount;
    creator.healthMultiply = settings.healthMultiply;
    creator.colorList = settings.colorList;
    creator.colorLerpIncreaseValue = settings.colorLerpIncreaseValue;
    const glm::vec3 piece(settings.roadWidth, 0.2f, kFinishPieceLength);
    AddTriggerBox(root, glm::vec3(piece.x, 2.0f, piece.z), glm::vec3(0.0f, 1.0f, 0.0f));

    SceneObject& finish = Child(root, "FinishLine", glm::vec3(0.0f, -0.11f, 0.0f));
    finish.SetTag("FinishLine");
    AddMesh(finish, platform::Mesh::Box(piece), glm::vec4(0.1f, 0.1f, 0.1f, 1.0f), "FinishLine");
    auto& checks = finish.AddComponent<PartsRenderer>();
    checks.SetSharedMaterials({platform::Material::Create("FinishCheck", glm::vec4(1.0f))});
    checks.AddPart(CheckerMesh(piece));
    if (settings.distanceBoard) {
        SceneObject& board = root.scene().Instantiate(*DistanceBoardTemplate(), &root.transform());
        board.transform().SetLocalPosition(glm::vec3(settings.roadWidth * 0.5f + 1.0f, 0, 0));
    }
}

void BuildPopup(SceneObject& root) {
    auto& popup = root.AddComponent<platform::NumberPopup>();
    popup.SetLifetime(1.0f);
    popup.SetRiseDistance(1.5f);
    WorldText(root, "Text", glm::vec3(0.0f), 80.0f).SetColor(glm::vec4(0.3f, 1.0f, 0.3f, 1.0f));
}

}  // namespace

platform::TemplateRef MoneyBlastEffectTemplate() {
    static const platform::TemplateRef tmpl = platform::MakeTemplate(
        "MoneyBlast", [](SceneObject& r) { Effect(r, false, 60.0f, kMoneyColor); });
    return tmpl;
}

platform::TemplateRef EndGameObjectTemplate() {
    static const platform::TemplateRef tmpl =
        platform::MakeTemplate("EndGameObject", BuildEndGameObject);
    return tmpl;
}

platform::TemplateRef EndRoadTemplate(const EndGameSettings& settings) {
    return platform::MakeTemplate("EndRoad",
                                  [settings](SceneObject& root) { BuildEndRoad(root, settings); });
}

platform::TemplateRef HighScoreBoardTemplate() {
    static const platform::TemplateRef tmpl = platform::MakeTemplate("HighScoreBoard", BuildBoard);
    return tmpl;
}

platform::TemplateRef DistanceBoardTemplate() {
    static const platform::TemplateRef tmpl =
        platform::MakeTemplate("DistanceBoard", BuildDistanceBoard);
    return tmpl;
}

platform::TemplateRef EndGameCreatorTemplate(const EndGameSettings& settings) {
    return platform::MakeTemplate("EndGameCreator",
                                  [settings](SceneObject& root) { BuildCreator(root, settings); });
}

platform::TemplateRef MoneyPopupTemplate() {
    static const platform::TemplateRef tmpl = platform::MakeTemplate("MoneyPopup", BuildPopup);
    return tmpl;
}

platform::TemplateRef DamageNumberManagerTemplate() {
    return platform::MakeTemplate("DamageNumberManager", [](SceneObject& root) {
        auto& manager = root.AddComponent<General::DamageNumberManager>();
        manager.damageNumberList.push_back(General::DamageNumberProp{MoneyPopupTemplate()});
    });
}

platform::TemplateRef HighScoreManagerTemplate(int lastHighScore) {
    return platform::MakeTemplate("HighScoreManager", [lastHighScore](SceneObject& root) {
        auto& manager = root.AddComponent<HighScoreManager>();
        manager.highScorePrefab = HighScoreBoardTemplate();
        manager.highScoreSpawnOffsetX = -3.5f;
        manager.highScoreSpawnOffsetY = 0.0f;
        manager.lastHighScore = lastHighScore;
    });
}

}  // namespace content
