#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene_object.h"
#include "platform/core/template.h"

/// The road-count board: counts the end roads the crowd enters in a run, spawns a board beside
/// the road of the best to beat, switches it to its second look once the best is reached and
/// slides it to the last road reached after the run. Its best is stored apart from the best
/// distance (SaveData::HighScoreRoads), since the two are in different units.
class HighScoreManager : public platform::Component {
public:
    /// The manager of the scene (the last one created), or nullptr.
    static HighScoreManager* Instance();

    /// The board template; children 2 and 3 are its normal look and its look for a reached best.
    platform::TemplateRef highScorePrefab;
    /// The board spawned in this run, if any.
    platform::Handle<platform::SceneObject> currentHighScoreTable;
    /// The object tagged "FinishLine", found before the first frame.
    platform::Handle<platform::SceneObject> endGameChecker;
    /// Sideways offset of the board from the road or finish line it is placed at.
    float highScoreSpawnOffsetX = 0.0f;
    /// Upward offset of the board from the road or finish line it is placed at.
    float highScoreSpawnOffsetY = 0.0f;
    /// End roads entered in this run.
    int currentScore = 0;
    /// The best to beat, as a road number (set in the editor; nothing in the game changes it).
    int lastHighScore = 0;
    /// The object that carries the PlayerController.
    platform::Handle<platform::SceneObject> followObject;
    /// True once the best has been reached in this run.
    bool isFollow = false;

    /// Stores the best road count.
    void SetHighScore(float value);
    /// The stored best road count.
    float GetHighScore() const;
    /// Counts one more road entered and checks it against the best.
    void IncreaseScore();
    /// Checks the current count against the best without counting.
    void ControlScore();
    /// Where the board goes: beside the road numbered lastHighScore, else by the finish line.
    glm::vec3 GetLastPos() const;
    /// Copies the board at GetLastPos(), turned 45 degrees about the vertical axis.
    void SpawnHighScoreTable();
    /// Shows the board's look for a reached best.
    void ChangeBoardText();
    /// Slides the board along z to the last end road the crowd entered, over 0.4 s.
    void LeanHighScore();
    /// Stops following and puts the board at the z of `lastPos`.
    void HighScoreSetPos(const glm::vec3& lastPos);

    /// Becomes the scene's manager.
    void OnCreate() override;
    /// Finds the finish line.
    void OnStart() override;
    /// Keeps the reached look while following.
    void OnUpdate() override;

private:
    static platform::Handle<HighScoreManager>& Slot();
};
