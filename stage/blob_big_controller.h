#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"
#include "platform/core/template.h"

class BlobPieceController;
class CollectTubeController;

/// A blob target: holds `maxHealth` lbs; every whole unit of damage releases one piece that
/// flies into the stage's collect tube, until the damage reaches what it holds.
class BlobBigController : public platform::Component {
public:
    /// Lbs held, and so the number of pieces released (set in the editor).
    float maxHealth = 0.0f;
    /// The damage at which the blob closes; set to maxHealth at start.
    float maxBlobLbs = 10.0f;
    /// Pieces placed inside the blob, released in list order (set in the editor).
    std::vector<platform::Handle<BlobPieceController>> blobs;
    /// Template copied through the object pool for the pieces the list lacks (set in the editor).
    platform::TemplateRef blobPieceController;
    /// The stage's collect tube, found at start.
    platform::Handle<CollectTubeController> collectTubeController;
    /// Damage taken so far.
    float currentHealth = 0.0f;
    /// Pieces released so far.
    int spawnBlobCount = 0;
    /// Pieces still to be made from the template (negative when the list has more than held).
    int blobDiffrent = 0;
    /// Index of the next list piece.
    int blobCounter = 0;
    /// The blob takes hits while true.
    bool isOpen = true;

    /// Takes a hit of `projectilePower` damage and releases the pieces it has paid for.
    void Touch(float projectilePower);
    /// Releases one piece: template copies first, then the list pieces.
    void SpawnBlob();
    /// Shows the first ⌊maxHealth⌋ list pieces and hides the rest.
    void SetBlobCount();

    void OnStart() override;
    void OnUpdate() override;
    void OnTriggerEnter(const platform::Contact& contact) override;

private:
    platform::Routine StartSequence();
    bool PieceLeft() const;
    int ListPiecesToRelease() const;
};
