#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "platform/core/template.h"

namespace content {

/// Set-up of a run-out that differs per level.
struct EndGameSettings {
    /// Number of end roads laid.
    int spawnCount = 12;
    /// Health step from one road to the next.
    int healthMultiply = 10;
    /// End objects per road, spread evenly across it.
    int objectsPerRoad = 3;
    /// Length of one road along z: the pitch between roads.
    float roadLength = 6.0f;
    /// Width of a road.
    float roadWidth = 5.0f;
    /// Colour stops of the roads' colour progression.
    std::vector<glm::vec4> colorList{{0.95f, 0.35f, 0.35f, 1.0f},
                                     {0.95f, 0.75f, 0.25f, 1.0f},
                                     {0.35f, 0.8f, 0.4f, 1.0f},
                                     {0.3f, 0.55f, 0.95f, 1.0f}};
    /// Step of the colour progression per road.
    float colorLerpIncreaseValue = 0.25f;
    /// Puts the distance board (HighScoreTabela) under the creator, beside the track.
    bool distanceBoard = true;
};

/// Depth along z of the finish piece, the creator's first child.
inline constexpr float kFinishPieceLength = 1.0f;

/// The money blast: a one-shot particle burst where a stickman earns an end object's money.
platform::TemplateRef MoneyBlastEffectTemplate();

/// The end object: root tagged "EndGameObj" with EndGameObjectController and a box trigger that
/// reaches a little ahead of the block; child "Root" the block that pulses and shrinks (mesh and
/// a solid box, tagged "EndGameObj", that the crowd owner collides with), carrying the money
/// stack of kinematic rigid-body pieces tagged "Money" and its sparkle; child "HealthText" a
/// world text.
platform::TemplateRef EndGameObjectTemplate();

/// The end road: root tagged "EndRoad" with EndRoadController and a box trigger over the road;
/// child 0 "Road" whose first child "Inside" is the measured road mesh with a solid floor for
/// the falling money; the "x n" text and the spawn points across the road.
platform::TemplateRef EndRoadTemplate(const EndGameSettings& settings = {});

/// The road-count board: a post and a label, then its normal look (child 2) and its look for a
/// reached best (child 3, hidden).
platform::TemplateRef HighScoreBoardTemplate();

/// The distance board: HighScoreTabela on a panel, with its celebration camera rig (hidden).
platform::TemplateRef DistanceBoardTemplate();

/// The end road creator: root with EndGameCreator and the box trigger of the finish piece; child
/// 0 the finish piece tagged "FinishLine"; child 1 the distance board when asked for. Roads are
/// laid under it at its start.
platform::TemplateRef EndGameCreatorTemplate(const EndGameSettings& settings = {});

/// The money popup shown by the damage number manager: a NumberPopup with a world text.
platform::TemplateRef MoneyPopupTemplate();

/// The scene's money popup manager (General::DamageNumberManager) with the money popup.
platform::TemplateRef DamageNumberManagerTemplate();

/// The scene's road-count manager (HighScoreManager) with the board template; the scene wires
/// followObject to the crowd owner's object.
platform::TemplateRef HighScoreManagerTemplate(int lastHighScore = 0);

}  // namespace content
