/*
 * Makes the popup templates for money, doors and reactions, and the scene object that puts them
 * and the game's sounds to use. BuildPopUps instantiates that object; its builder fills a
 * PopUpManager with the templates, points PopUpBindings at it, then registers the sounds and
 * stores their ids in SoundBindings. The popups share one builder and differ in colour, font size
 * and starting text. The fixed popups and reaction lists are created on first use and kept in
 * function statics, so later scenes reuse them.
 */
#include "content/templates/feedback_templates.h"

#include <array>

#include "content/sounds/game_sounds.h"
#include "content/templates/template_parts.h"
#include "feedback/pop_up_bindings.h"
#include "feedback/pop_up_manager.h"
#include "feedback/sound_bindings.h"
#include "platform/audio/audio_service.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/number_popup.h"
#include "platform/ui/text.h"

namespace content {
namespace {

using platform::SceneObject;

// Canvas units per world unit of a popup's canvas: the doors' canvases use the same scale, so
// a popup's letters read at the size of a door's.
constexpr float kCanvasScale = 0.01f;
// Font sizes in canvas units: the door's value is 64; numbers read a little larger, the
// reactions larger still.
constexpr float kNumberSize = 72.0f;
// Under the door's own 64, so the popup does not outweigh the value on the door; at the canvas
// scale, 56 comes to 0.56 world units.
constexpr float kDoorSize = 56.0f;
constexpr float kReactionSize = 84.0f;

// One row of a reaction table: `name` becomes the template's name and `text` the word on screen.
// Both point to string literals, which live as long as the program and let the tables be
// constexpr.
struct Reaction {
    const char* name;
    const char* text;
    glm::vec4 color;
};

// The array size must match the number of rows: a larger size would leave rows with null pointers,
// which Reactions would then try to turn into strings.
constexpr std::array<Reaction, 3> kPositive{{
    {"GreatPopup", "Great!", {0.35f, 0.9f, 1.0f, 1.0f}},
    {"AwesomePopup", "Awesome!", {1.0f, 0.55f, 0.95f, 1.0f}},
    {"NicePopup", "Nice!", {0.55f, 1.0f, 0.4f, 1.0f}},
}};
constexpr std::array<Reaction, 2> kNegative{{
    {"OopsPopup", "Oops!", {1.0f, 0.6f, 0.2f, 1.0f}},
    {"OuchPopup", "Ouch!", {1.0f, 0.35f, 0.3f, 1.0f}},
}};

// The root carries the lifetime and rise, while a child carries the canvas. Only the child is
// shrunk to the canvas scale, so the root keeps its own scale in world units.
void BuildFeedbackPopup(SceneObject& root, const glm::vec4& color, float fontSize,
                        const std::string& shown) {
    auto& popup = root.AddComponent<platform::NumberPopup>();
    popup.SetLifetime(kPopupSeconds);
    popup.SetRiseDistance(kPopupRise);
    SceneObject& canvas = parts::Child(root, "Text");
    canvas.AddComponent<platform::Canvas>().SetRenderMode(platform::RenderMode::WorldSpace);
    canvas.transform().SetLocalScale(glm::vec3(kCanvasScale));
    auto& text = canvas.AddComponent<platform::Text>();
    text.SetFontSize(fontSize);
    text.SetColor(color);
    text.SetText(shown);
}

// Templated on the table's length so that the three-row and the two-row table share it. The list
// keeps the table's order, and each call makes new templates, which is why the callers cache the
// result.
template <std::size_t N>
std::vector<platform::TemplateRef> Reactions(const std::array<Reaction, N>& looks) {
    std::vector<platform::TemplateRef> list;
    for (const Reaction& r : looks) {
        list.push_back(FeedbackPopupTemplate(r.name, r.color, kReactionSize, r.text));
    }
    return list;
}

void AddSoundBindings(SceneObject& root) {
    auto& audio = platform::audio::AudioService::Shared();
    // Must come before the lookups below, which find sounds by the names registered here.
    // Repeating it for a later scene is fine, as sounds already in the library are kept.
    RegisterGameSounds(audio);
    auto id = [&audio](GameSound sound) { return audio.Find(GameSoundName(sound)); };
    auto& bindings = root.AddComponent<General::SoundBindings>();
    // Nothing loops over the enum, so a new GameSound needs its own line here. The four throws and
    // fourteen single fields now cover all 18 values.
    General::SoundBindings::Sounds& s = bindings.sounds;
    // In the enum's order: knife, star, axe, pistol. A throw sound is told apart only by its place
    // in this list, so reordering it changes which sound an index gives.
    s.throws = {id(GameSound::ThrowKnife), id(GameSound::ThrowStar), id(GameSound::ThrowAxe),
                id(GameSound::ThrowPistol)};
    s.doorHit = id(GameSound::DoorHit);
    s.doorPass = id(GameSound::DoorPass);
    s.weaponDoorUnlock = id(GameSound::WeaponDoorUnlock);
    s.stickmanFall = id(GameSound::StickmanFall);
    s.coin = id(GameSound::Coin);
    s.lbsFlow = id(GameSound::LbsFlow);
    s.creatorTube = id(GameSound::CreatorTube);
    s.endObjectOpen = id(GameSound::EndObjectOpen);
    s.endObjectPay = id(GameSound::EndObjectPay);
    s.highScore = id(GameSound::HighScore);
    s.victory = id(GameSound::Victory);
    s.defeat = id(GameSound::Defeat);
    s.buttonTap = id(GameSound::ButtonTap);
    s.music = id(GameSound::Music);
}

// Popups and sounds hang on one object, so a scene that instantiates it gets both kinds of
// feedback together.
void BuildPopUpObject(SceneObject& root) {
    auto& manager = root.AddComponent<General::PopUpManager>();
    manager.moneyFeedback = MoneyFeedbackTemplate();
    manager.badFeedback = BadFeedbackTemplate();
    manager.doorFeedback = DoorBonusFeedbackTemplate();
    manager.doorMalusFeedback = DoorMalusFeedbackTemplate();
    manager.modelFinishFeedback = BonusWayFeedbackTemplate();
    manager.positiveFeedbackList = PositiveFeedbackTemplates();
    manager.negativeFeedbackList = NegativeFeedbackTemplates();
    // Points at the manager on this same object, so the manager has to be added first.
    root.AddComponent<General::PopUpBindings>().popUps = &manager;
    AddSoundBindings(root);
}

}  // namespace

// Colour, size and text are copied into the builder. The arguments may be temporaries, such as the
// string made from a table's literal, and would be gone by the time the builder runs.
platform::TemplateRef FeedbackPopupTemplate(const std::string& name, const glm::vec4& color,
                                            float fontSize, const std::string& text) {
    return platform::MakeTemplate(name, [color, fontSize, text](SceneObject& root) {
        BuildFeedbackPopup(root, color, fontSize, text);
    });
}

platform::TemplateRef MoneyFeedbackTemplate() {
    // Initialised once, on the first call; later calls return the same template, so a changed
    // colour or size constant is read only that one time.
    static const platform::TemplateRef tmpl =
        FeedbackPopupTemplate("MoneyFeedback", kMoneyPopupColor, kNumberSize);
    return tmpl;
}

platform::TemplateRef BadFeedbackTemplate() {
    static const platform::TemplateRef tmpl =
        FeedbackPopupTemplate("BadFeedback", kBadPopupColor, kNumberSize);
    return tmpl;
}

platform::TemplateRef DoorBonusFeedbackTemplate() {
    static const platform::TemplateRef tmpl =
        FeedbackPopupTemplate("DoorBonusFeedback", kDoorBonusPopupColor, kDoorSize);
    return tmpl;
}

platform::TemplateRef DoorMalusFeedbackTemplate() {
    static const platform::TemplateRef tmpl =
        FeedbackPopupTemplate("DoorMalusFeedback", kDoorMalusPopupColor, kDoorSize);
    return tmpl;
}

// Shows a fixed word instead of a number, so it takes the larger reaction size (84 rather than 72)
// while keeping the money colour.
platform::TemplateRef BonusWayFeedbackTemplate() {
    static const platform::TemplateRef tmpl =
        FeedbackPopupTemplate("BonusWayFeedback", kMoneyPopupColor, kReactionSize, "Bonus!");
    return tmpl;
}

std::vector<platform::TemplateRef> PositiveFeedbackTemplates() {
    static const std::vector<platform::TemplateRef> list = Reactions(kPositive);
    // Returns a copy of the vector, so a caller can add or remove entries without altering the
    // cached list.
    return list;
}

std::vector<platform::TemplateRef> NegativeFeedbackTemplates() {
    static const std::vector<platform::TemplateRef> list = Reactions(kNegative);
    return list;
}

// Not cached, unlike the popups: each call makes a new template around the same builder.
platform::TemplateRef PopUpsTemplate() {
    return platform::MakeTemplate("PopUps", BuildPopUpObject);
}

// Call it once per scene: every call instantiates another object with its own manager and
// bindings.
void BuildPopUps(platform::Scene& scene) {
    scene.Instantiate(*PopUpsTemplate());
}

}  // namespace content
