#include "endgame/end_game_creator.h"

#include "run/game_manager.h"

void EndGameCreator::OnStart() {
    if (GameManager* manager = GameManager::Instance()) manager->SetCurrentEndGameCreator(this);
}
