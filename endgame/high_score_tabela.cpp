#include "endgame/high_score_tabela.h"

#include "economy/save_data.h"
#include "run/game_manager.h"

void HighScoreTabela::OnStart() {
    if (GameManager* manager = GameManager::Instance()) manager->SetCurrentHighScoreTabela(this);
}

void HighScoreTabela::HighScore(float meter, bool /*isStart*/) {
    if (meter < GameData::SaveData::HighScore()) return;
    GameData::SaveData::SetHighScore(meter);
}
