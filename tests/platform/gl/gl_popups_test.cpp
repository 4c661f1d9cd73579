// The feedback popups as the GPU draws them through the running camera: each look in its
// colour where the camera projects it, fading out and then gone; and the real first level at
// the moment the crowd walks through its first doors. Every picture is saved under
// $RUNNER_TEST_BIN_DIR/artifacts for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "content/content_loader.h"
#include "content/level_scene.h"
#include "content/templates/feedback_templates.h"
#include "feedback/pop_up_manager.h"
#include "frame/player_pref_constants.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/gl/gl_render_backend.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/pixel_image.h"
#include "platform/render/render_pipeline.h"
#include "platform/render/render_texture.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/number_popup.h"
#include "platform/ui/text.h"
#include "run/game_manager.h"
#include "run/player_controller.h"
#include "support/artifacts.h"
#include "support/gl_test_context.h"

namespace platform::gl {
namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;
const glm::vec4 kTrack(0.55f, 0.6f, 0.68f, 1.0f);

void Save(const PixelImage& image, const std::string& name) {
    testsupport::SaveArtifact(image, name);
}

PixelImage Read(const RenderTexture& target) {
    PixelImage image(target.width(), target.height());
    image.ReadPixels(target, {0, 0, target.width(), target.height()});
    return image;
}

// A pixel of a popup's ink: close to its text colour.
bool IsInk(glm::u8vec4 p, const glm::vec4& color, int tolerance = 40) {
    const glm::u8vec4 c = ToRGBA8(color);
    return std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance &&
           std::abs(p.b - c.b) <= tolerance;
}

// Pixels in a box of `half` pixels around a screen point that pass a test.
int CountAround(const PixelImage& image, glm::vec2 at, glm::ivec2 half,
                const std::function<bool(glm::u8vec4)>& test) {
    int n = 0;
    for (int y = static_cast<int>(at.y) - half.y; y <= static_cast<int>(at.y) + half.y; ++y) {
        for (int x = static_cast<int>(at.x) - half.x; x <= static_cast<int>(at.x) + half.x; ++x) {
            if (x >= 0 && y >= 0 && x < image.width() && y < image.height())
                n += test(image.GetPixel(x, y)) ? 1 : 0;
        }
    }
    return n;
}

// A track and the running camera of the crowd rig (9 up, 9 behind, looking 4 ahead) over
// the crowd's place at the origin, with the level's popups.
class GlPopupsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SKIP_WITHOUT_GL(ctx);
        RenderPipeline::Of(engine).SetBackend(std::make_unique<GlRenderBackend>());
        RenderPipeline::Of(engine).SetRenderEveryFrame(false);
        target = std::make_shared<RenderTexture>(kWidth, kHeight, 24);
        SceneObject& track = engine.scene().CreateObject("Track");
        track.transform().SetPosition({0.0f, 0.0f, 10.0f});
        track.AddComponent<MeshFilter>().SetSharedMesh(Mesh::Plane({6.0f, 60.0f}));
        track.AddComponent<MeshRenderer>().SetSharedMaterial(Material::Create("Track", kTrack));
        SceneObject& eye = engine.scene().CreateObject("Camera");
        eye.transform().SetPosition({0.0f, 9.0f, -9.0f});
        eye.transform().LookAt({0.0f, 0.0f, 4.0f});
        camera = &eye.AddComponent<Camera>();
        camera->SetFieldOfView(60.0f);
        camera->SetTargetTexture(target);
        popUps = engine.scene()
                     .Instantiate(*content::PopUpsTemplate())
                     .GetComponent<General::PopUpManager>();
    }

    PixelImage Snapshot(const std::string& name) {
        camera->Render();
        PixelImage image = Read(*target);
        Save(image, name);
        return image;
    }
    glm::vec2 Screen(const glm::vec3& world) const {
        const glm::vec3 p = camera->WorldToScreenPoint(world);
        return {p.x, p.y};
    }
    std::vector<NumberPopup*> Live() {
        std::vector<NumberPopup*> live;
        for (NumberPopup* p : engine.scene().FindObjectsOfType<NumberPopup>()) {
            if (!p->IsDestroying()) live.push_back(p);
        }
        return live;
    }

    testsupport::GlTestContext ctx{kWidth, kHeight};
    Engine engine;
    RenderTextureRef target;
    Camera* camera = nullptr;
    General::PopUpManager* popUps = nullptr;
};

// Every look at once, a fifth into its life: each shows its ink, in its colour, around the
// point the camera projects it to, with a dark outline; near the end of their life they have
// faded, and then they are gone.
TEST_F(GlPopupsTest, EachLookReadsInItsColourWhereItIsAndFadesAway) {
    const PixelImage before = Snapshot("popups_none");
    // Where the bindings put them: a door's bonus and malus stacked above the crowd, a fall
    // and money beside it, the reactions over doors and walls further down the track.
    popUps->DoorPopUp({0.0f, 2.2f, 2.0f}, "+0.4 Fire Rate");
    popUps->DoorMalusPopUp({0.0f, 3.0f, 2.0f}, "-0.3 Fire Range");
    popUps->BadPopUp({-1.6f, 1.4f, -0.5f}, "-1");
    popUps->MoneyPopUp({1.6f, 0.6f, 1.0f}, 12.0f);
    popUps->PositiveFeedback({-1.2f, 3.2f, 12.0f});
    popUps->NegativeFeedback({1.4f, 3.2f, 17.0f});
    popUps->BonusWayPopUp({0.0f, 2.5f, 26.0f});
    engine.RunFrames(10, 0.02f);
    const std::vector<NumberPopup*> live = Live();
    ASSERT_EQ(live.size(), 7u);
    const PixelImage image = Snapshot("popups_looks");

    const glm::u8vec4 bare = image.GetPixel(kWidth / 2, 40);
    for (NumberPopup* popup : live) {
        SCOPED_TRACE(popup->Object().name());
        const auto* text = popup->Object().GetComponentInChildren<Text>(true);
        ASSERT_NE(text, nullptr);
        EXPECT_FALSE(text->text().empty());
        EXPECT_GT(popup->transform().position().y, popup->startPosition().y + 0.3f);
        const glm::vec2 at = Screen(popup->transform().position());
        ASSERT_TRUE(at.x > 0 && at.x < kWidth && at.y > 0 && at.y < kHeight) << at.x << "," << at.y;
        const glm::vec4 color = text->color();
        const int ink =
            CountAround(image, at, {70, 22}, [&](glm::u8vec4 p) { return IsInk(p, color); });
        const int outline =
            CountAround(image, at, {70, 22}, [](glm::u8vec4 p) { return p.r + p.g + p.b < 120; });
        EXPECT_GT(ink, 60);
        EXPECT_GT(outline, 30);
        // The text is the brightest thing of its colour there: the track is grey.
        EXPECT_FALSE(IsInk(bare, color));
    }

    engine.RunFrames(35, 0.02f);  // 0.9 s: far into the fade
    const PixelImage faded = Snapshot("popups_faded");
    for (NumberPopup* popup : Live()) {
        SCOPED_TRACE(popup->Object().name());
        EXPECT_LT(popup->opacity(), 0.3f);
        const glm::vec4 color = popup->Object().GetComponentInChildren<Text>(true)->color();
        const glm::vec2 at = Screen(popup->transform().position());
        EXPECT_LT(CountAround(faded, at, {70, 22}, [&](glm::u8vec4 p) { return IsInk(p, color); }),
                  10);
    }
    engine.RunFrames(10, 0.02f);
    EXPECT_TRUE(Live().empty());
    const PixelImage gone = Snapshot("popups_gone");
    int changed = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            changed +=
                IsInk(gone.GetPixel(x, y), glm::vec4(before.GetPixel(x, y)) / 255.0f, 2) ? 0 : 1;
        }
    }
    EXPECT_EQ(changed, 0);
}

// A level scene with its popups, played with one tap like the centre bot (again after the
// collecting stage), drawn through the player's camera on demand.
class LevelPlay {
public:
    explicit LevelPlay(int level) {
        content::ContentErrors errors;
        auto loaded = content::LoadContent(content::DefaultContentFolder(), errors);
        if (!loaded) return;
        auto scenes = std::make_shared<content::LevelSceneContent>(content::PrepareLevelScenes(
            std::make_shared<const content::GameContent>(std::move(*loaded))));
        engine.input().SetScreenSize({kWidth, kHeight});
        auto backend = std::make_unique<GlRenderBackend>();
        backend->SetScreenSize({kWidth, kHeight});
        RenderPipeline::Of(engine).SetBackend(std::move(backend));
        RenderPipeline::Of(engine).SetRenderEveryFrame(false);
        engine.prefs().SetInt(Reusable::Save::PlayerPrefConstants::CURRENT_LEVEL_KEY, level);
        engine.prefs().SetInt(std::string(Reusable::Save::PlayerPrefConstants::GAME_TYPE_KEY) + "0",
                              level);
        for (const std::string& name : scenes->content->tuning.sceneNames) {
            engine.RegisterScene(name, [scenes](Scene& scene) {
                content::BuildLevelScene(scene, *scenes);
                // The level scene may build its popups itself.
                for (const auto& object : scene.objects()) {
                    if (object->GetComponent<General::PopUpManager>()) return;
                }
                content::BuildPopUps(scene);
            });
        }
        engine.LoadScene(0);
        loaded_ = true;
    }
    bool loaded() const { return loaded_; }

    // Plays until at least `count` live popups have one of the looks (at most 60 s); returns
    // them, oldest first.
    std::vector<NumberPopup*> PlayUntil(std::initializer_list<const char*> looks,
                                        std::size_t count) {
        std::vector<NumberPopup*> found;
        for (int frame = 0; frame < 3600 && found.size() < count; ++frame) {
            Frame();
            found.clear();
            for (NumberPopup* p : engine.scene().FindObjectsOfType<NumberPopup>()) {
                for (const char* look : looks) {
                    if (p->Object().name() == look) found.push_back(p);
                }
            }
        }
        return found;
    }
    void Frame() {
        const GameManager* game = GameManager::Instance();
        const glm::vec2 finger{kWidth * 0.5f, kHeight * 0.68f};
        if (held_) {
            engine.input().FeedPointerUp(finger);
            held_ = false;
        } else if (++frames_ > 30 && game && !game->isGameStarted && !game->isGameFinished &&
                   !game->IsFinalState()) {
            engine.input().FeedPointerMove(finger);
            engine.input().FeedPointerDown(finger);
            held_ = true;
        }
        engine.Tick(1.0f / 60.0f);
    }
    PixelImage Draw(const std::string& name) {
        Camera* main = Camera::main();
        auto target = std::make_shared<RenderTexture>(kWidth, kHeight, 24);
        main->SetTargetTexture(target);
        main->Render();
        PixelImage image = Read(*target);
        main->SetTargetTexture(nullptr);
        Save(image, name);
        return image;
    }
    // Where the player's camera shows a popup now, and how many pixels of its ink are there.
    glm::vec2 OnScreen(const NumberPopup& popup) const {
        const glm::vec3 p = Camera::main()->WorldToScreenPoint(popup.transform().position());
        return {p.x, p.y};
    }
    static int Ink(const PixelImage& image, glm::vec2 at, const NumberPopup& popup) {
        const glm::vec4 color = popup.Object().GetComponentInChildren<Text>(true)->color();
        return CountAround(image, at, {80, 22}, [&](glm::u8vec4 c) { return IsInk(c, color); });
    }

    Engine engine;

private:
    bool loaded_ = false;
    bool held_ = false;
    int frames_ = 0;
};

// The first level at the moment its first two doors have been walked through: their bonuses
// stand above the crowd in green, one over the other, in the middle of the player's view.
TEST(GlPopupsLevel, TheFirstDoorsBonusesStandAboveTheCrowd) {
    testsupport::GlTestContext ctx(kWidth, kHeight);
    SKIP_WITHOUT_GL(ctx);
    LevelPlay play(1);
    ASSERT_TRUE(play.loaded());
    const std::vector<NumberPopup*> doors = play.PlayUntil({"DoorBonusFeedback"}, 2);
    ASSERT_EQ(doors.size(), 2u);
    for (int i = 0; i < 12; ++i) play.Frame();  // they have risen a little
    const PixelImage image = play.Draw("popups_level1_doors");
    // Walked through a few frames apart, the second stands clear above the first.
    EXPECT_GT(std::abs(play.OnScreen(*doors[1]).y - play.OnScreen(*doors[0]).y), 40.0f);
    for (NumberPopup* popup : doors) {
        SCOPED_TRACE(popup->Object().GetComponentInChildren<Text>(true)->text());
        const glm::vec2 at = play.OnScreen(*popup);
        EXPECT_GT(at.x, kWidth * 0.2f);
        EXPECT_LT(at.x, kWidth * 0.8f);
        EXPECT_GT(at.y, kHeight * 0.3f);
        EXPECT_LT(at.y, kHeight * 0.9f);
        EXPECT_GT(LevelPlay::Ink(image, at, *popup), 60);
    }
}

// The weapon door's reaction when it is shot open (the third level's door on the middle line),
// and the reaction when a wall throws the crowd back (the fourth level's), each in view and in
// its colour.
TEST(GlPopupsLevel, ReactionsShowOverTheWeaponDoorAndAtTheWall) {
    testsupport::GlTestContext ctx(kWidth, kHeight);
    SKIP_WITHOUT_GL(ctx);
    const struct {
        int level;
        std::initializer_list<const char*> looks;
        const char* picture;
    } moments[] = {{3, {"GreatPopup", "AwesomePopup", "NicePopup"}, "popups_level3_weapon_door"},
                   {4, {"OopsPopup", "OuchPopup"}, "popups_level4_wall"}};
    for (const auto& m : moments) {
        SCOPED_TRACE(m.picture);
        LevelPlay play(m.level);
        ASSERT_TRUE(play.loaded());
        const std::vector<NumberPopup*> shown = play.PlayUntil(m.looks, 1);
        ASSERT_EQ(shown.size(), 1u);
        for (int i = 0; i < 12; ++i) play.Frame();
        const PixelImage image = play.Draw(m.picture);
        const glm::vec2 at = play.OnScreen(*shown[0]);
        EXPECT_GT(at.x, 0.0f);
        EXPECT_LT(at.x, static_cast<float>(kWidth));
        EXPECT_GT(at.y, kHeight * 0.15f);
        EXPECT_LT(at.y, kHeight * 0.95f);
        EXPECT_GT(LevelPlay::Ink(image, at, *shown[0]), 60);
    }
}

}  // namespace
}  // namespace platform::gl
