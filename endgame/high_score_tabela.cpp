/*
 * Slides the distance board to the stored best shortly after the start, and later to a proposed
 * distance that is at least as far. Both cases share HighScore, and only a proposal not marked as
 * start-up ends in the celebration.
 */
#include "endgame/high_score_tabela.h"

#include "economy/save_data.h"
#include "platform/tween/tween.h"
#include "run/game_manager.h"

namespace {

constexpr float kStartDelay = 0.5f;
constexpr float kSlideTime = 2.0f;
constexpr float kCelebrationScale = 1.15f;
constexpr float kCelebrationTime = 0.35f;

}  // namespace

void HighScoreTabela::OnStart() {
    StartRoutine(StartSequence());
}

platform::Routine HighScoreTabela::StartSequence() {
    if (GameManager* manager = GameManager::Instance()) manager->SetCurrentHighScoreTabela(this);
    co_await platform::WaitSeconds{kStartDelay};
    HighScore(GameData::SaveData::HighScore(), true);
}

void HighScoreTabela::HighScore(float meter, bool isStart) {
    // An equal distance must pass, since the start-up call proposes the stored best itself.
    if (meter < GameData::SaveData::HighScore()) return;
    // The board may be gone before the 2 s slide ends, so the callback holds a handle instead of a
    // bare this.
    platform::Handle<HighScoreTabela> self(this);
    platform::tween::LocalMoveZ(transform(), meter, kSlideTime)
        .SetEase(platform::tween::Ease::OutCubic)
        .OnComplete([self, isStart] {
            if (!isStart && self) self->Celebrate();
        });
    // Stored as the slide begins, so the record does not depend on the animation finishing.
    GameData::SaveData::SetHighScore(meter);
}

// The pulse keeps the project's default easing.
void HighScoreTabela::Celebrate() {
    platform::tween::Scale(transform(), transform().localScale() * kCelebrationScale,
                           kCelebrationTime)
        .SetLoops(-1, platform::tween::LoopType::Yoyo);
    if (platform::SceneObject* camera = highScoreCamera.Get()) {
        // Detached first, because as a child the camera would swell and shrink with the endlessly
        // pulsing board.
        camera->transform().SetParent(nullptr, true);
        camera->SetActive(true);
    }
}
