#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/template.h"
#include "platform/ui/text.h"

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
class PopUpManager : public platform::Component {
public:
    /// The last manager created (each new one takes the slot), or nullptr.
    static PopUpManager* instance();

    /// Shows a number.
    platform::TemplateRef moneyFeedback;
    /// Shows a text.
    platform::TemplateRef badFeedback;
    /// Shows a text.
    platform::TemplateRef doorFeedback;
    /// Shows its own fixed content.
    platform::TemplateRef modelFinishFeedback;
    /// Random positive reactions, each shown with the same chance.
    std::vector<platform::TemplateRef> positiveFeedbackList;
    /// Random negative reactions, each shown with the same chance.
    std::vector<platform::TemplateRef> negativeFeedbackList;

    /// Shows moneyFeedback at `spawnPos` with the number `val`.
    void MoneyPopUp(const glm::vec3& spawnPos, float val);
    /// Shows badFeedback at `spawnPos` with `text`.
    void BadPopUp(const glm::vec3& spawnPos, const std::string& text);
    /// Shows doorFeedback at `spawnPos` with `text`.
    void DoorPopUp(const glm::vec3& spawnPos, const std::string& text);
    /// Shows modelFinishFeedback at `spawnPos`.
    void BonusWayPopUp(const glm::vec3& spawnPos);
    /// Shows a random template of positiveFeedbackList; an empty list shows nothing.
    void PositiveFeedback(const glm::vec3& spawnPos);
    /// Shows a random template of negativeFeedbackList; an empty list shows nothing.
    void NegativeFeedback(const glm::vec3& spawnPos);
    /// Kept for bindings made against it; shows nothing.
    void AddLevelPopUp(const glm::vec3& spawnPos, const std::string& text);
    /// Kept for bindings made against it; shows nothing.
    void IncomePopUp(const glm::vec3& spawnPos, const std::string& text);

    /// Takes the instance slot (no check for another manager).
    void OnCreate() override;

private:
    static platform::Handle<PopUpManager>& Slot();
    void ShowRandom(const std::vector<platform::TemplateRef>& list, const glm::vec3& spawnPos);
};

}  // namespace General
