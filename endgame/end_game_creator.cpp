#include "endgame/end_game_creator.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "endgame/end_of_line.h"
#include "endgame/end_road_controller.h"
#include "endgame/template_measure.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "run/game_manager.h"

namespace {

// Roads from this many steps before the end get the big extra health.
constexpr int kLastRoadsWindow = 10;
constexpr int kLastRoadsExtraHealth = 500;
// Share of the way to the next colour stop that each step moves.
constexpr float kColorStep = 0.1f;
// The delayed call that wakes the woken roads' end objects.
constexpr const char* kWakeEndObjects = "WakeEndObjects";

float ZSize(const platform::SceneObject& object) {
    return endgame::MeshBounds(object).size().z;
}

// Depth of the first child of the first child of a template copy (a road's inner part).
float InnerDepth(platform::Scene& scene, const platform::Template& road) {
    float depth = 0.0f;
    endgame::MeasureTemplate(scene, road, [&depth](platform::SceneObject& copy) {
        platform::Transform* outer = copy.transform().GetChild(0);
        platform::Transform* inner = outer ? outer->GetChild(0) : nullptr;
        if (inner) depth = ZSize(inner->Object());
    });
    return depth;
}

}  // namespace

void EndGameCreator::OnCreate() {
    platform::Handle<EndGameCreator> self(this);
    engine().CallWhenLoaded(*this, [self] {
        EndGameCreator* creator = self.Get();
        if (creator && !creator->laid_) creator->LayRunOut();
    });
}

void EndGameCreator::OnStart() {
    if (!laid_) LayRunOut();
    awake_ = true;
    WakeRoads();
    WatchLineEnd();
    if (GameManager* manager = GameManager::Instance()) manager->SetCurrentEndGameCreator(this);
}

// The roads are the creator's last children, in the order they were laid; without one the
// finish piece (the creator's own trigger) is where the line ends. Roads laid later move the
// end on, unless the crowd has already run into it.
void EndGameCreator::WatchLineEnd() {
    platform::SceneObject* last = &Object();
    for (int i = transform().childCount() - 1; i >= 0; --i) {
        platform::SceneObject& child = transform().GetChild(i)->Object();
        if (child.GetComponent<EndRoadController>()) {
            last = &child;
            break;
        }
    }
    if (EndOfLine* watching = lineEnd_.Get()) {
        if (&watching->Object() == last || watching->stop) return;
        Object().scene().Destroy(*watching);
    }
    lineEnd_ = &last->AddComponent<EndOfLine>();
}

void EndGameCreator::LayRunOut() {
    laid_ = true;
    MeasurePieces();
    firstSpawnPoint =
        transform().position() + glm::vec3(0.0f, 0.0f, roadHeight * 0.5f + checkerHeight * 0.5f);
    if (!colorList.empty()) newColor = colorList[0];
    SpawnRoads();
}

// The roads come to life one after another, in the order they were laid. Their end objects
// follow later in the same frame, road by road, once its physics steps are done: all of them
// join the physics world at the frame's end, ahead of the next step, instead of weighing on the
// next frame, and nothing else joins in between, so they join in the order they did when each
// road woke its own at its start.
void EndGameCreator::WakeRoads() {
    for (const auto& road : dormantRoads_) {
        platform::SceneObject* o = road.Get();
        if (!o) continue;
        o->SetActive(true);
        if (auto* controller = o->GetComponent<EndRoadController>()) {
            wakingRoads_.emplace_back(controller);
        }
    }
    dormantRoads_.clear();
    if (!wakingRoads_.empty() && !IsInvoking(kWakeEndObjects)) {
        Invoke(kWakeEndObjects, 0.0f, [this] { WakeEndObjects(); });
    }
}

void EndGameCreator::WakeEndObjects() {
    for (const auto& road : wakingRoads_) {
        if (EndRoadController* r = road.Get()) r->WakeObjects();
    }
    wakingRoads_.clear();
}

void EndGameCreator::MeasurePieces() {
    platform::Scene& scene = Object().scene();
    if (platform::Transform* checker = transform().GetChild(0)) {
        checkerObj = &checker->Object();
        checkerHeight = ZSize(checker->Object());
    }
    if (endGameRoad) roadHeight = InnerDepth(scene, *endGameRoad);
    if (hasBonusObject && bonusRoadInside) {
        endgame::MeasureTemplate(scene, *bonusRoadInside, [this](platform::SceneObject& copy) {
            bonusRoadHeight = ZSize(copy);
        });
    }
}

void EndGameCreator::SpawnRoads() {
    platform::Scene& scene = Object().scene();
    std::vector<EndRoadController*> roads;
    roads.reserve(static_cast<std::size_t>(std::max(spawnCount, 0)));
    // Built asleep: every copy gets its hooks (and its colliders their place in the physics
    // world) only when the creator and then each road start, as if made at that moment.
    {
        platform::BuildScope asleep(scene);
        LayAsleep(scene, roads);
    }
    // Roads laid after the creator started wake at once, and the line ends after them.
    if (!awake_) return;
    WakeRoads();
    WatchLineEnd();
}

void EndGameCreator::LayAsleep(platform::Scene& scene, std::vector<EndRoadController*>& roads) {
    for (int i = 0; i < spawnCount; ++i) {
        AdvanceColor();
        if (hasBonusObject || !endGameRoad) continue;
        platform::SceneObject& copy =
            scene.Instantiate(*endGameRoad, firstSpawnPoint, glm::quat(1, 0, 0, 0), &transform());
        copy.SetActive(false);
        dormantRoads_.emplace_back(&copy);
        auto* road = copy.GetComponent<EndRoadController>();
        if (road) {
            road->endroadIndex = endroadIndex;
            road->UpdateMultiplyText();
        }
        ++endroadIndex;
        healthIncrease += healthMultiply;
        firstSpawnPoint.z += roadHeight;
        if (!road) continue;
        road->objectHealths = healthIncrease;
        if (i > spawnCount - kLastRoadsWindow) road->objectHealths += kLastRoadsExtraHealth;
        roads.push_back(road);
    }
    // Every road has its health by now; its objects come after all roads, as they would if
    // each road made them before its own first frame.
    for (EndRoadController* road : roads) road->PrepareObjects();
}

// The colour every step computes; nothing paints a road with it yet. It needs two stops to
// move between, so a shorter list leaves the colour where it is.
void EndGameCreator::AdvanceColor() {
    const int count = static_cast<int>(colorList.size());
    if (count < 2) return;
    if (colorLerpCount >= 1.0f) {
        colorLerpCount = 0.0f;
        colorIndex = colorIndex >= count - 2 ? 0 : colorIndex + 1;
    }
    const glm::vec4 target = colorList[static_cast<std::size_t>(colorIndex + 1)];
    newColor += (target - newColor) * kColorStep;
    colorLerpCount += colorLerpIncreaseValue;
}
