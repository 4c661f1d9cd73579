#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene_object.h"
#include "platform/core/template.h"

class EndOfLine;
class EndRoadController;

/// Sits where the track ends: measures its pieces, lays the end roads of the run-out one after
/// another along z and registers with the game manager; a stickman touching it puts the game in
/// its final state.
class EndGameCreator : public platform::Component {
public:
    /// The end road template (carries an EndRoadController).
    platform::TemplateRef endGameRoad;
    /// Number of loop steps, one road per step.
    int spawnCount = 0;
    /// Health step from one road to the next.
    int healthMultiply = 0;
    /// Bonus-road mode: the steps lay no road at all (how bonus roads are laid is not settled).
    bool hasBonusObject = false;
    /// Bonus road (never placed).
    platform::TemplateRef bonusRoad;
    /// Inner part of the bonus road, measured in bonus mode.
    platform::TemplateRef bonusRoadInside;
    /// Bonus spacing (not used by any placement).
    int bonusInterval = 0;
    /// Colour stops of the colour progression.
    std::vector<glm::vec4> colorList;
    /// Colour step per road.
    float colorLerpIncreaseValue = 0.0f;

    /// The finish piece: the creator's first child.
    platform::Handle<platform::SceneObject> checkerObj;
    /// Length along z of the finish piece's mesh bounds.
    float checkerHeight = 0.0f;
    /// Length along z of the road's inner part: the pitch between roads.
    float roadHeight = 0.0f;
    /// Length along z of the bonus road's inner part (bonus mode only).
    float bonusRoadHeight = 0.0f;
    /// Where the next road is placed (world position).
    glm::vec3 firstSpawnPoint{0.0f};
    /// Number of the next road.
    int endroadIndex = 1;
    /// Running health of the last road laid.
    int healthIncrease = 0;
    /// Colour progression: the stop the colour moves on from.
    int colorIndex = 0;
    /// Colour progression: progress towards the next stop (a new stop at 1 and above).
    float colorLerpCount = 0.0f;
    /// Colour progression: the colour reached (nothing paints a road with it).
    glm::vec4 newColor{1.0f};

    /// Lays the roads: one per step, numbered from endroadIndex, health rising by healthMultiply,
    /// 500 more on the last nine steps; then every road makes its end objects, road by road.
    /// Roads and objects are made asleep (inactive, no hooks yet): the creator's start wakes
    /// the roads and each road's start its objects.
    void SpawnRoads();
    /// Whether the run-out has been laid.
    bool laid() const { return laid_; }

    /// A creator made while its level loads lays the run-out at the end of the load, once the
    /// whole level is built, so the level's first frames do not pay for its hundreds of objects.
    void OnCreate() override;
    /// Lays the run-out if that has not happened yet (a creator made during play), wakes its
    /// roads (and their end objects later in the frame, see WakeRoads), puts the end of the line
    /// after the last one (EndOfLine), then registers this builder with the game manager.
    void OnStart() override;

private:
    void LayRunOut();
    void LayAsleep(platform::Scene& scene, std::vector<EndRoadController*>& roads);
    void WakeRoads();
    void WakeEndObjects();
    void WatchLineEnd();
    void MeasurePieces();
    void AdvanceColor();

    bool laid_ = false;
    bool awake_ = false;
    std::vector<platform::Handle<platform::SceneObject>> dormantRoads_;
    // Roads woken whose end objects still sleep, in the order they were laid.
    std::vector<platform::Handle<EndRoadController>> wakingRoads_;
    // Watches the last piece of the line, once the creator has started.
    platform::Handle<EndOfLine> lineEnd_;
};
