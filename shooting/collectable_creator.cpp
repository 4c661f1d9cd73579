/*
 * Places items in series along a height curve, once per component. Creation queues a callback for
 * the end of the level load and the first start calls the same entry point; a flag lets whichever
 * comes first do the work. Items and guides share the curve and the stepping loop, but each side
 * brings its own settings and running values.
 */
#include "shooting/collectable_creator.h"

#include "platform/core/engine.h"
#include "platform/core/handle.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

namespace {

// The running sum of one series, in single precision as the layouts were tuned with. Settings
// whose sum can never reach the length (a step that is not positive, or one too small to move
// the float sum) place what they have and stop rather than hang the level start.
template <class Place>
void WalkSeries(float curveLength, float step, Place&& place) {
    // Negated comparisons also turn away NaN, which a plain "<= 0" test would let through.
    if (!(curveLength > 0.0f) || !(step > 0.0f)) return;
    float sum = 0.0f;
    // The float sum, not a counter, decides how many items there are: length 1.0 and step 0.4
    // place at 0, 0.4 and 0.8, so three.
    do {
        place();
        const float next = sum + step;
        if (!(next > sum)) return;
        sum = next;
    } while (sum < curveLength);
}

}  // namespace

void CollectableCreator::OnCreate() {
    // The callback holds a handle rather than a raw pointer, because the component may be gone by
    // the time it runs.
    platform::Handle<CollectableCreator> self(this);
    engine().CallWhenLoaded(*this, [self] {
        if (CollectableCreator* creator = self.Get()) creator->OnLoaded();
    });
}

void CollectableCreator::OnStart() {
    OnLoaded();
}

void CollectableCreator::OnLoaded() {
    if (spawned_) return;
    spawned_ = true;
    SpawnAll();
}

void CollectableCreator::SpawnAll() {
    spawnerPosition = transform().position();
    curveLenght = spawnCount * spawnIntervalY;
    if (curveLenght > 0.0f && !(spawnIntervalY > 0.0f)) {
        engine().log().Warning("CollectableCreator '{}': spawnIntervalY must be greater than 0",
                               Object().name());
    }
    for (int series = 0; series < seriesCount; ++series) {
        if (collectablePrefab) {
            WalkSeries(curveLenght, spawnIntervalY, [this] {
                const glm::vec3 at(spawnerPosition.x,
                                   spawnerPosition.y + spawnCurve.Evaluate(createTime),
                                   spawnerPosition.z + createZPos);
                createTime += spawnIntervalY;
                createZPos += spawnIntervalZ;
                Object().scene().Instantiate(*collectablePrefab, at, glm::quat(1, 0, 0, 0),
                                             &transform());
            });
        }
        // Each series restarts the curve and the forward offset; only the raised base carries
        // over, so series stack vertically.
        createTime = 0.0f;
        createZPos = 0.0f;
        spawnerPosition += glm::vec3(0.0f, seriesInterval, 0.0f);
    }
}

void CollectableCreator::DrawGizmos(std::vector<GizmoSphere>& out) {
    // Reread on every call because the loop below raises it; otherwise the guides would climb with
    // each draw.
    gizmosspawnerPosition = transform().position();
    gizmoscurveLenght = gizmosspawnCount * gizmosspawnIntervalY;
    const glm::vec4 color = isMoney ? kMoneyGuideColor : kStarGuideColor;
    for (int series = 0; series < gizmosseriesCount; ++series) {
        WalkSeries(gizmoscurveLenght, gizmosspawnIntervalY, [this, &out, &color] {
            const glm::vec3 at(gizmosspawnerPosition.x,
                               gizmosspawnerPosition.y + spawnCurve.Evaluate(gizmoscreateTime),
                               gizmosspawnerPosition.z + gizmoscreateZPos);
            gizmoscreateTime += gizmosspawnIntervalY;
            gizmoscreateZPos += gizmosspawnIntervalZ;
            out.push_back(GizmoSphere{at, 1.0f, color});
        });
        gizmoscreateTime = 0.0f;
        gizmoscreateZPos = 0.0f;
        gizmosspawnerPosition += glm::vec3(0.0f, gizmosseriesInterval, 0.0f);
    }
}
