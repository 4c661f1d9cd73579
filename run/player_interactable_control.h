#pragma once

#include <vector>

#include "platform/core/block_allocator.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene_object.h"

class PlayerController;

/// The crowd owner's contacts with the end of the track, told apart by the other object's tag:
/// collisions with end objects ("EndGameObj") end the level, money pieces ("Money") are
/// collected, and each end road ("EndRoad") entered counts once on the high-score board.
class PlayerInteractableControl : public platform::Component {
public:
    /// Seconds after an end-object collision before the board slides to the last road.
    static constexpr float kHighScoreSlideDelay = 0.6f;
    /// Seconds a money piece takes to shrink before it pays.
    static constexpr float kMoneyShrinkTime = 0.2f;
    /// Money paid by one money piece.
    static constexpr float kMoneyPieceValue = 10.0f;

    /// The crowd owner on the same object, or nullptr before the first frame.
    PlayerController* playerController() const { return playerController_.Get(); }

    /// Finds the crowd owner on the same object.
    void OnStart() override;
    /// End objects and money pieces.
    void OnCollisionEnter(const platform::Contact& contact) override;
    /// End roads.
    void OnTriggerEnter(const platform::Contact& contact) override;

private:
    void HitEndGameObject();
    void CollectMoney(platform::SceneObject& money);
    bool IsCollecting(const platform::SceneObject& money);

    platform::Handle<PlayerController> playerController_;
    // Money pieces shrinking on their way to pay; a destroyed piece leaves its handle empty.
    platform::BlockVector<platform::Handle<platform::SceneObject>> collecting_;
};
