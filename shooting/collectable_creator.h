#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/template.h"
#include "platform/tween/curve.h"

/// One wire sphere of the editor guides, for whatever draws them.
struct GizmoSphere {
    /// World centre.
    glm::vec3 center{0.0f};
    /// Radius in world units.
    float radius = 1.0f;
    /// RGBA colour.
    glm::vec4 color{1.0f};
};

/// Places a batch of collectables (money or stars) along a designer-drawn height curve once,
/// before its first frame, and draws the same layout as editor guides.
class CollectableCreator : public platform::Component {
public:
    /// The item to place.
    platform::TemplateRef collectablePrefab;
    /// Only chooses the guides' colour.
    bool isMoney = false;
    /// Maps curve time to a height offset.
    platform::tween::AnimationCurve spawnCurve;
    /// Curve-time step from one item to the next; must be greater than 0.
    float spawnIntervalY = 0.2f;
    /// Forward step from one item to the next.
    float spawnIntervalZ = 1.0f;
    /// Items per series.
    float spawnCount = 5.0f;
    /// Number of series.
    int seriesCount = 1;
    /// Height step from one series to the next.
    float seriesInterval = 2.0f;
    /// Base point of the current series (world).
    glm::vec3 spawnerPosition{0.0f};
    /// spawnCount x spawnIntervalY.
    float curveLenght = 0.0f;
    /// Running curve time and forward offset within a series.
    float createTime = 0.0f;
    float createZPos = 0.0f;

    /// The guides' own copy of the settings.
    float gizmosspawnIntervalY = 0.2f;
    float gizmosspawnIntervalZ = 1.0f;
    float gizmosspawnCount = 5.0f;
    int gizmosseriesCount = 1;
    float gizmosseriesInterval = 2.0f;
    /// The guides' own running values.
    float gizmoscurveLenght = 0.0f;
    float gizmoscreateTime = 0.0f;
    float gizmoscreateZPos = 0.0f;
    glm::vec3 gizmosspawnerPosition{0.0f};

    /// Colour of the guides of a money batch and of a star batch.
    static constexpr glm::vec4 kMoneyGuideColor{0.0f, 0.0f, 0.0f, 1.0f};
    static constexpr glm::vec4 kStarGuideColor{1.0f, 0.0f, 1.0f, 1.0f};

    /// Places every series (runs once, before the first frame).
    void SpawnAll();
    /// Appends the editor guides (one sphere per item position) to `out`.
    void DrawGizmos(std::vector<GizmoSphere>& out);

    /// A batch made while its level loads is placed at the end of the load, once the whole
    /// level is built, in the order the batches were made (the run-out's builder does the same).
    void OnCreate() override;
    /// Places the batch if the load did not (a batch made during play).
    void OnStart() override;

private:
    void OnLoaded();

    bool spawned_ = false;
};
