/*
 * Sorts the crowd's contacts at the end of the track by tag and passes each to the manager it
 * concerns. Entered roads are reported to the high-score board one by one; a later hit on an end
 * object ends the level and compares the saved score with that board. Money pieces take their own
 * path through a short shrink before paying. Managers are looked up at each use, and a step whose
 * manager is absent is skipped.
 */
#include "run/player_interactable_control.h"

#include "economy/money_manager.h"
#include "economy/save_data.h"
#include "endgame/end_road_controller.h"
#include "endgame/high_score_manager.h"
#include "feedback/haptic_manager.h"
#include "platform/core/scene.h"
#include "platform/tween/tween.h"
#include "run/game_manager.h"
#include "run/player_controller.h"

void PlayerInteractableControl::OnStart() {
    playerController_ = Object().GetComponent<PlayerController>();
}

void PlayerInteractableControl::OnCollisionEnter(const platform::Contact& contact) {
    platform::SceneObject* other = contact.otherObject;
    if (!other) return;
    if (other->CompareTag("EndGameObj")) {
        HitEndGameObject();
    } else if (other->CompareTag("Money")) {
        CollectMoney(*other);
    }
}

// A second hit repeats the check and may schedule the slide again; the level ends only once.
void PlayerInteractableControl::HitEndGameObject() {
    if (GameManager* manager = GameManager::Instance()) manager->LevelEnd(true);
    HighScoreManager* board = HighScoreManager::Instance();
    // The comparison is strict, so equalling the record is not a new one: against a last high
    // score of 12, a saved 12 changes nothing and 13 counts.
    if (board && GameData::SaveData::HighScoreRoads() > static_cast<float>(board->lastHighScore)) {
        if (PlayerController* crowd = playerController_.Get()) crowd->isNewHighScore = true;
        // The board is looked up again when the delay ends, because the pointer held now could be
        // stale by then.
        Invoke("LeanHighScore", kHighScoreSlideDelay, [] {
            if (HighScoreManager* manager = HighScoreManager::Instance()) manager->LeanHighScore();
        });
    }
    if (General::HapticManager* haptics = General::HapticManager::instance()) haptics->Fail();
}

// A piece that is already shrinking is on its way to pay, so touching it again pays nothing.
// Only this control's own shrink counts: a piece still hopping on its stack pays like any other.
void PlayerInteractableControl::CollectMoney(platform::SceneObject& money) {
    if (IsCollecting(money)) return;
    platform::Handle<platform::SceneObject> piece(&money);
    // Recorded before the shrink starts, so a second contact during it finds the piece here: two
    // touches pay 10, not 20.
    collecting_.push_back(piece);
    platform::tween::Scale(money.transform(), 0.1f, kMoneyShrinkTime)
        .SetEase(platform::tween::Ease::Linear)
        .OnComplete([piece] {
            // Paying does not depend on the piece still existing; only the destroy below checks
            // its handle.
            if (MoneyManager* manager = MoneyManager::Instance()) {
                manager->IncreaseMoney(kMoneyPieceValue);
            }
            if (platform::SceneObject* o = piece.Get()) o->scene().Destroy(*o);
        });
}

bool PlayerInteractableControl::IsCollecting(const platform::SceneObject& money) {
    // Destroyed pieces leave empty handles, which are swept out first to keep the list from
    // growing through the run.
    std::erase_if(collecting_, [](const auto& piece) { return !piece; });
    for (const auto& piece : collecting_) {
        if (piece.Get() == &money) return true;
    }
    return false;
}

void PlayerInteractableControl::OnTriggerEnter(const platform::Contact& contact) {
    platform::SceneObject* other = contact.otherObject;
    if (!other || !other->CompareTag("EndRoad")) return;
    auto* road = other->GetComponent<EndRoadController>();
    if (!road || road->isPlayerEnter) return;
    // The mark sits on the road itself and is set before the board lookup, so a road entered
    // without a board is used up too.
    road->isPlayerEnter = true;
    if (PlayerController* crowd = playerController_.Get()) crowd->lastEndRoad = other;
    HighScoreManager* board = HighScoreManager::Instance();
    if (!board) return;
    if (!board->currentHighScoreTable) board->SpawnHighScoreTable();
    board->IncreaseScore();
}
