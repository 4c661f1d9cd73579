#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "platform/core/block_allocator.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace General::UI_Scripts {

/// The opening of a UI panel (the win and fail panels), played every time the panel is shown:
/// the top bar drops in with a bounce while the images and then the texts grow and fade in, and
/// the next button appears only when the background has faded in.
///
/// The look each element opens to is recorded once, at creation, so a panel hidden halfway
/// through its opening still opens to its designed look the next time.
class PanelBehaviour : public platform::Component {
public:
    /// The top bar that drops in.
    platform::Handle<platform::SceneObject> panelTopPanel;
    /// Elements that grow and fade in.
    std::vector<platform::Handle<platform::Image>> images;
    /// Elements that grow and fade in, after the images.
    std::vector<platform::Handle<platform::Text>> texts;
    /// The panel background.
    platform::Handle<platform::Image> panel;
    /// The button shown when the opening ends.
    platform::Handle<platform::SceneObject> NextBtn;
    /// Seconds every opening tween lasts.
    float openTime = 0.5f;
    /// Start scale of the elements, as a factor of their own scale (0.01 to 1).
    float initialScaleAmount = 0.5f;
    /// Each element's scale at creation: images first, then texts.
    platform::BlockVector<glm::vec3> initialScales;
    /// Each element's colour alpha at creation, in the same order.
    platform::BlockVector<float> initialAlphas;
    /// The background's alpha at creation.
    float panelAlpha = 1.0f;

    /// Plays the opening: drops the top bar from 200 units higher, hides the next button and
    /// starts the tweens.
    void OpenPanel();
    /// Puts the panel in its start state: background and elements transparent, elements small.
    void ScaleAndAlphaChange();
    /// Starts the opening tweens, all lasting openTime.
    void OpenPanelTweens();

    /// Records every element's scale and alpha and the background's alpha.
    void OnCreate() override;
    /// Replays the opening.
    void OnEnable() override;

private:
    // Fades the background in; at the end it takes touches again and the next button shows.
    void FadeInBackground();
    // Calls visit(index, element) for the elements in recording order, images then texts (an
    // element may be null); walks the handles in place, so an opening allocates no list.
    template <class Visit>
    void ForEachElement(Visit&& visit) const {
        std::size_t index = 0;
        for (const auto& image : images)
            visit(index++, static_cast<platform::Graphic*>(image.Get()));
        for (const auto& text : texts) visit(index++, static_cast<platform::Graphic*>(text.Get()));
    }
};

}  // namespace General::UI_Scripts
