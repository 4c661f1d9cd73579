#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene_object.h"
#include "stage/creator_tube_data.h"

namespace platform {
class Image;
class LiquidVolume;
class ParticleEffect;
class Text;
}  // namespace platform

/// A tube of the pouring area that turns the lbs poured into it into stickmen of its type,
/// each landing on the next spot in front of the tube.
class CreatorTubeController : public platform::Component {
public:
    /// Weapon type of a tube; the value indexes CreatorTubeData::CreaterTubeDataInfos.
    enum class TubeType { Knife = 0, Star = 1, Axe = 2, Pistol = 3, Bomba = 4 };

    /// Number of landing spots laid out before the first frame.
    static constexpr int kLandingSpots = 30;

    /// The tube's type (set in the editor).
    TubeType tubeType = TubeType::Knife;
    /// The shared configuration asset (set in the editor).
    std::shared_ptr<const CreatorTubeData> creatorTubeData;
    /// Lbs per stickman, from the tube's entry.
    float mainCreateValue = 0.0f;
    /// Lbs gathered toward the next stickman.
    float currentCreateValue = 0.0f;
    /// Lbs still missing for the next stickman, as the label shows them.
    float leftLbsCount = 0.0f;
    /// The tube takes lbs only while true.
    bool isTubeOpen = true;
    /// The tube's liquid (set in the editor).
    platform::Handle<platform::LiquidVolume> tubeLiquid;
    /// Shows the weapon picture (set in the editor).
    platform::Handle<platform::Image> gunUI;
    /// Played at each creation (set in the editor).
    platform::Handle<platform::ParticleEffect> createParticle;
    /// The tube's body, stretched in height by the group (set in the editor).
    platform::Handle<platform::SceneObject> body;
    /// Base point of the landing spots (set in the editor).
    platform::Handle<platform::SceneObject> positionParent;
    /// The landing spots (world positions), laid out before the first frame.
    std::vector<glm::vec3> positions;
    /// Index of the next landing spot.
    int positionCounter = 0;
    /// The tube's label (set in the editor).
    platform::Handle<platform::Text> lbsText;

    /// The tube's type as a number (-1 until set before the first frame).
    int TubeIndex() const { return tubeIndex_; }
    /// Lbs of margin a load of `totalLbs` allows: 0.05 per started 20 lbs.
    static float Tolerance(float totalLbs);
    /// Landing spot `index` for a base point (px, pz): rows one unit apart, two spots a row.
    static glm::vec3 LandingSpot(int index, float px, float pz);

    /// Takes `value` lbs from a fire head whose whole load is `totalLbs`; creates a stickman
    /// whenever the cost is reached.
    void TouchLiquid(float value, float totalLbs);
    /// Sets the body's height factor.
    void SetYScale(float yScale);
    /// Copies the type's stickman and lands it on the next spot.
    void CreateStickman();
    /// Lays out the landing spots from where the base point stands now.
    void CreatePosition();
    /// Shows the type's weapon picture.
    void SetCanvas();

    void OnStart() override;

private:
    const CreatorTubeDataInfo* Entry() const;
    void WriteLabel();
    glm::vec3 NextSpot() const;

    int tubeIndex_ = -1;
    glm::vec2 spotBase_{0.0f};  // (px, pz) of the base point when the spots were laid out
};
