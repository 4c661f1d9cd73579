#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/template.h"
#include "platform/ui/number_popup.h"
#include "platform/ui/text.h"
#include "platform/util/random.h"

namespace General {

/// How a popup style moves: straight up, or toward a random point within its extents.
enum class MovementType : int { Linear = 0, Random = 1 };

/// One popup style as a designer describes it. The popups shown by PopUpManager take their
/// look from their templates; this record is kept for designers and read by no operation.
struct Feedback {
    /// Text of the popup (may span lines).
    std::string name;
    /// Text colour.
    glm::vec4 textColor{1.0f};
    /// Text size.
    float fontSize = 36.0f;
    /// Text alignment.
    platform::HorizontalAlignment horizontalAlignment = platform::HorizontalAlignment::Center;
    platform::VerticalAlignment verticalAlignment = platform::VerticalAlignment::Middle;
    /// Easing names of the appearance and of the disappearance.
    std::string popInType = "OutBack";
    std::string popOutType = "InBack";
    /// Seconds the movement lasts.
    float movementTime = 1.0f;
    /// Straight or random movement.
    MovementType movementType = MovementType::Linear;
    /// Movement extent.
    float maxX = 0.0f, maxY = 0.0f;
    /// Lower movement extent, used only with Random.
    float minX = 0.0f, minY = 0.0f;
};

/// Floating feedback popups from designer-chosen templates: money, bad events, door effects, the
/// bonus way and random positive and negative reactions. No game code calls it: level content
/// binds its operations to the events the game raises. All positions are world positions.
///
/// The random reactions draw from the manager's own generator, never from the engine's: the
/// game's own draws (spawns, bots, effects) must come out the same whether popups are shown
/// or not.
class PopUpManager : public platform::Component {
public:
    /// Seed of the reaction generator when the designer sets none.
    static constexpr std::uint64_t kDefaultReactionSeed = 0x9e0b5c11f00dULL;

    /// The last manager created (each new one takes the slot), or nullptr.
    static PopUpManager* instance();
    /// The money text: "+12 $", "+2.5 $", "-3 $".
    static std::string FormatMoney(float value);

    /// Shows a number.
    platform::TemplateRef moneyFeedback;
    /// Shows a text.
    platform::TemplateRef badFeedback;
    /// Shows a text: a door that gave a bonus.
    platform::TemplateRef doorFeedback;
    /// Shows a text: a door that took a bonus away; doorFeedback stands in when unset.
    platform::TemplateRef doorMalusFeedback;
    /// Shows its own fixed content.
    platform::TemplateRef modelFinishFeedback;
    /// Random positive reactions, each shown with the same chance.
    std::vector<platform::TemplateRef> positiveFeedbackList;
    /// Random negative reactions, each shown with the same chance.
    std::vector<platform::TemplateRef> negativeFeedbackList;
    /// Seed the reaction generator starts from when the manager is created.
    std::uint64_t reactionSeed = kDefaultReactionSeed;

    // Each operation returns the popup it showed, or nullptr when its template is unset.

    /// Shows moneyFeedback at `spawnPos` with the number `val` as FormatMoney writes it.
    platform::NumberPopup* MoneyPopUp(const glm::vec3& spawnPos, float val);
    /// Shows badFeedback at `spawnPos` with `text`.
    platform::NumberPopup* BadPopUp(const glm::vec3& spawnPos, std::string_view text);
    /// Shows doorFeedback at `spawnPos` with `text`.
    platform::NumberPopup* DoorPopUp(const glm::vec3& spawnPos, std::string_view text);
    /// Shows doorMalusFeedback (or doorFeedback) at `spawnPos` with `text`.
    platform::NumberPopup* DoorMalusPopUp(const glm::vec3& spawnPos, std::string_view text);
    /// Shows modelFinishFeedback at `spawnPos`.
    platform::NumberPopup* BonusWayPopUp(const glm::vec3& spawnPos);
    /// Shows a random template of positiveFeedbackList; an empty list shows nothing.
    platform::NumberPopup* PositiveFeedback(const glm::vec3& spawnPos);
    /// Shows a random template of negativeFeedbackList; an empty list shows nothing.
    platform::NumberPopup* NegativeFeedback(const glm::vec3& spawnPos);
    /// Kept for bindings made against it; shows nothing.
    void AddLevelPopUp(const glm::vec3& spawnPos, std::string_view text);
    /// Kept for bindings made against it; shows nothing.
    void IncomePopUp(const glm::vec3& spawnPos, std::string_view text);

    /// Takes the instance slot (no check for another manager) and seeds the reactions.
    void OnCreate() override;

private:
    static platform::Handle<PopUpManager>& Slot();
    platform::NumberPopup* ShowRandom(const std::vector<platform::TemplateRef>& list,
                                      const glm::vec3& spawnPos);

    platform::Random reactionRandom_{kDefaultReactionSeed};
};

}  // namespace General
