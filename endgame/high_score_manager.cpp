/*
 * Counts the end roads entered and drives the board that marks the best count. Each new road goes
 * through ControlScore, which from the best onwards stores the count and raises isFollow; the
 * frame update then keeps the board in its reached look until HighScoreSetPos lowers the flag. The
 * methods that change or move the board reach it through a handle filled by SpawnHighScoreTable
 * and do nothing while it is empty.
 */
#include "endgame/high_score_manager.h"

#include "economy/save_data.h"
#include "endgame/end_road_controller.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/tween/tween.h"
#include "run/player_controller.h"

namespace {

constexpr float kBoardTurnDegrees = 45.0f;
constexpr float kLeanTime = 0.4f;
// Children of the board: its normal look and its look for a reached best.
constexpr int kNormalLook = 2;
constexpr int kReachedLook = 3;

void SetChildActive(platform::SceneObject& board, int index, bool active) {
    if (platform::Transform* child = board.transform().GetChild(index)) {
        child->Object().SetActive(active);
    }
}

}  // namespace

platform::Handle<HighScoreManager>& HighScoreManager::Slot() {
    static platform::Handle<HighScoreManager> slot;
    return slot;
}

HighScoreManager* HighScoreManager::Instance() {
    return Slot().Get();
}

void HighScoreManager::OnCreate() {
    Slot() = this;
}

void HighScoreManager::OnStart() {
    endGameChecker = Object().scene().FindWithTag("FinishLine");
}

void HighScoreManager::OnUpdate() {
    // Repeating this each frame means that a board spawned after the best was reached still gets
    // the right look.
    if (isFollow) ChangeBoardText();
}

void HighScoreManager::SetHighScore(float value) {
    GameData::SaveData::SetHighScoreRoads(value);
}

float HighScoreManager::GetHighScore() const {
    return GameData::SaveData::HighScoreRoads();
}

void HighScoreManager::IncreaseScore() {
    ++currentScore;
    ControlScore();
}

void HighScoreManager::ControlScore() {
    // Equalling the best is enough: with lastHighScore 5, a count of 4 returns here, while 5 and
    // then 6 are each stored. With 0, the first road already passes.
    if (currentScore < lastHighScore) return;
    isFollow = true;
    SetHighScore(static_cast<float>(currentScore));
}

glm::vec3 HighScoreManager::GetLastPos() const {
    const glm::vec3 offset(highScoreSpawnOffsetX, highScoreSpawnOffsetY, 0.0f);
    // Zero stands for no best road. A number that no laid road carries also falls through to the
    // finish line below.
    if (lastHighScore != 0) {
        const platform::SceneObject* road =
            Object().scene().FindWithTag("EndRoad", [this](const platform::SceneObject& o) {
                const auto* controller = o.GetComponent<EndRoadController>();
                return controller && controller->endroadIndex == lastHighScore;
            });
        if (road) return road->transform().position() + offset;
    }
    // The scene is expected to hold the finish line; without it the board stands at the origin.
    const platform::SceneObject* checker = endGameChecker.Get();
    return (checker ? checker->transform().position() : glm::vec3(0.0f)) + offset;
}

void HighScoreManager::SpawnHighScoreTable() {
    if (!highScorePrefab) return;
    const glm::quat turn = platform::EulerToQuat(glm::vec3(0.0f, kBoardTurnDegrees, 0.0f));
    // The position is worked out once, at this moment, so the roads must be laid and numbered
    // beforehand for the board to stand beside one.
    currentHighScoreTable = &Object().scene().Instantiate(*highScorePrefab, GetLastPos(), turn);
}

void HighScoreManager::ChangeBoardText() {
    platform::SceneObject* board = currentHighScoreTable.Get();
    if (!board) return;
    SetChildActive(*board, kNormalLook, false);
    SetChildActive(*board, kReachedLook, true);
}

void HighScoreManager::LeanHighScore() {
    platform::SceneObject* board = currentHighScoreTable.Get();
    platform::SceneObject* follow = followObject.Get();
    auto* crowd = follow ? follow->GetComponent<PlayerController>() : nullptr;
    platform::SceneObject* road = crowd ? crowd->lastEndRoad.Get() : nullptr;
    // The target is found through followObject, its PlayerController and that crowd's last road;
    // if one link is missing, the board stays where it is.
    if (!board || !road) return;
    platform::tween::MoveZ(board->transform(), road->transform().position().z, kLeanTime)
        .SetEase(platform::tween::Ease::Linear);
}

void HighScoreManager::HighScoreSetPos(const glm::vec3& lastPos) {
    // Lowered before the board is looked up, so following stops even when there is no board. The
    // reached look, once shown, is not undone.
    isFollow = false;
    platform::SceneObject* board = currentHighScoreTable.Get();
    if (!board) return;
    glm::vec3 position = board->transform().position();
    // Only z is taken over, which keeps the sideways and upward offsets: a board at (3, 1, 40)
    // with lastPos.z 55 ends at (3, 1, 55).
    position.z = lastPos.z;
    board->transform().SetPosition(position);
}
