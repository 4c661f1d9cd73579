// Words on the track and in the run-out, as a player sees them, in windows of two portrait
// shapes. Measured with the game's font: every upgrade door's and gate's caption and value stays
// on its glass. Played on level 1: the run-out's "x n" road labels stand inside the screen once
// the run-out camera has swung round, and on the win screen the celebrated best-score board
// shows above the win card. The pictures go to $RUNNER_TEST_BIN_DIR/artifacts/runout_labels.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/window_game.h"
#include "content/templates/shooting_templates.h"
#include "economy/number_format.h"
#include "endgame/end_game_creator.h"
#include "endgame/end_road_controller.h"
#include "endgame/high_score_tabela.h"
#include "platform/core/scene.h"
#include "platform/gl/gl_font.h"
#include "platform/gl/gl_render_backend.h"
#include "platform/render/camera.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "run/game_manager.h"
#include "run/player_movement_controller.h"
#include "shooting/door_type1_controller.h"
#include "shooting/gate.h"
#include "support/picture.h"
#include "support/shipped_content.h"
#include "window_test_support.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Picture;

const fs::path& Shots() {
    static const fs::path dir = window_testing::FreshArtifacts("runout_labels");
    return dir;
}

// Level 1 in a window of `size` points on a fresh data folder, a frame of 1/60 s.
class Level {
public:
    explicit Level(glm::ivec2 size) {
        const app::RunnerOptions o =
            window_testing::FixedLevelWindow(1, size, "runout_labels_data");
        platform::window::OpenError error = platform::window::OpenError::None;
        game = app::WindowGame::Open(testsupport::ShippedContent(), o, out, error, skip);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(game->RunFrame());
    }

    platform::Scene& scene() { return game->engine().scene(); }

    // A press in the upper middle of the window, held: the run starts and the crowd runs on
    // straight ahead.
    void PressToStart() {
        const glm::ivec2 size = game->window().windowSize();
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        e.button.x = size.x / 2;
        e.button.y = size.y / 3;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    // Puts the running crowd just before the finish line, so the run-out comes in a second.
    void SkipToTheFinish() {
        auto movers = scene().FindObjectsOfType<PlayerMovementController>();
        ASSERT_EQ(movers.size(), 1u);
        EndGameCreator* creator = GameManager::Instance()->currentEndGameCreator();
        ASSERT_NE(creator, nullptr);
        platform::Transform& forward = movers[0]->ForwardMovementObject.Get()->transform();
        glm::vec3 at = forward.position();
        at.z = creator->transform().position().z - 1.5f;
        forward.SetPosition(at);
    }

    // Viewport position of a world point in picture pixels, top-left origin.
    glm::vec2 OnScreen(const glm::vec3& world) const {
        const platform::SceneObject* main = game->engine().scene().Find("MainCamera");
        const glm::vec3 v = main->GetComponent<platform::Camera>()->WorldToViewportPoint(world);
        const glm::vec2 size(game->window().drawableSize());
        return {v.x * size.x, (1.0f - v.y) * size.y};
    }

    Picture Shot(const std::string& name) {
        const std::vector<std::uint8_t> png = game->backend().ReadScreen().EncodeToPNG();
        const fs::path file = Shots() / (name + ".png");
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()),
                   static_cast<std::streamsize>(png.size()));
        return Picture(file);
    }

    std::ostringstream out;
    std::string skip;
    std::unique_ptr<app::WindowGame> game;
};

// Width in its canvas's units of a text's ink with its outline (a tenth of the size on each
// side), as the renderer lays it out on one line.
float InkWidth(const platform::gl::GlFont& font, const platform::Text& text,
               const std::string& words) {
    return (font.LineWidth(words) + 0.2f) * text.fontSize();
}

float InkHeight(const platform::gl::GlFont& font, const platform::Text& text) {
    return (font.ascent() - font.descent()) * text.fontSize();
}

// Whether `words` in `text`, centred where it stands on a world canvas of 0.01 units per canvas
// unit, lie on a glass `glass` world units wide and high, centred on the canvas.
void ExpectOnGlass(const platform::gl::GlFont& font, const platform::Text& text,
                   const std::string& words, glm::vec2 glass, const std::string& what) {
    const glm::vec3 at = text.Object().transform().localPosition();
    const float margin = 8.0f;
    EXPECT_LE(0.5f * InkWidth(font, text, words) + std::abs(at.x), 50.0f * glass.x - margin)
        << "\"" << words << "\" runs past the " << what << "'s glass";
    EXPECT_LE(0.5f * InkHeight(font, text) + std::abs(at.y), 50.0f * glass.y)
        << "\"" << words << "\" runs over the " << what << "'s rim";
}

// The values a door can show: the levels' own, raised or lowered by hits to anything under a
// thousand, in the door's "0.0" format with its sign.
std::vector<std::string> DoorValues() {
    std::vector<std::string> values;
    for (float v : {-99.9f, -12.0f, 0.0f, 2.0f, 24.0f, 99.9f, 888.8f, 999.9f})
        values.push_back(NumberFormat::PlusOneDecimal(v));
    return values;
}

TEST(RunoutLabelsWindow, EveryDoorAndGateCaptionAndValueStaysOnItsGlass) {
    Level level({540, 960});
    if (!level.game) GTEST_SKIP() << "no window: " << level.skip;
    level.Frames(2);
    const platform::gl::GlFont font(platform::gl::DefaultAssetDir() + "/fonts/DejaVuSans-Bold.ttf");
    using DoorType = DoorType1Controller::DoorType;
    for (DoorType type : {DoorType::FireRate, DoorType::FireRange, DoorType::Damage}) {
        platform::SceneObject& door =
            level.scene().Instantiate(*content::UpgradeDoorTemplate(type, 10.0f, 2.0f));
        level.Frames(1);
        auto* controller = door.GetComponent<DoorType1Controller>();
        const std::string caption(DoorType1Controller::Caption(type));
        ASSERT_EQ(controller->headerText.Get()->text(), caption);
        // The glass is 2.0 x 2.2 world units between the posts and the rim bars.
        ExpectOnGlass(font, *controller->headerText.Get(), caption, {2.0f, 2.2f}, "door");
        for (const std::string& value : DoorValues()) {
            ExpectOnGlass(font, *controller->mainValueText.Get(), value, {2.0f, 2.2f}, "door");
            ExpectOnGlass(font, *controller->multiplyText.Get(), value.substr(0, 4), {2.0f, 2.2f},
                          "door");
        }
    }
    for (GatePropertyType property : {GatePropertyType::FireRate, GatePropertyType::FireRange}) {
        platform::SceneObject& gate = level.scene().Instantiate(
            *content::GateTemplate(GateType::WealthShooterGate, property, 3, 2));
        level.Frames(1);
        auto* controller = gate.GetComponent<Gate>();
        const std::string caption(Gate::Caption(property));
        ASSERT_EQ(controller->gateInfoText.Get()->text(), caption);
        // The curtain hangs 2.0 units wide inside the frame's 0.2-unit bars.
        ExpectOnGlass(font, *controller->gateInfoText.Get(), caption, {2.0f, 2.2f}, "gate");
        for (int value : {-9, 12, 99})
            ExpectOnGlass(font, *controller->gateLevelText.Get(), NumberFormat::PlusInteger(value),
                          {2.0f, 2.2f}, "gate");
    }
    level.Shot("captions");
}

// The screen rectangle of a road's "x n" ink, from the corners of its text in the world.
struct Span {
    glm::vec2 min{1e9f}, max{-1e9f};
    void Add(glm::vec2 p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
};

Span LabelOnScreen(const Level& level, const platform::gl::GlFont& font,
                   const platform::Text& text) {
    const platform::Transform& t = text.Object().transform();
    const float scale = t.localScale().x;
    const glm::vec3 right =
        t.right() * (0.5f * InkWidth(font, text, std::string(text.text())) * scale);
    const glm::vec3 up = t.up() * (0.5f * InkHeight(font, text) * scale);
    Span span;
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f})
            span.Add(level.OnScreen(t.position() + sx * right + sy * up));
    return span;
}

// Whether a label lies between the top and the bottom of the picture (labels the camera runs
// past leave at the bottom).
bool Inside(const Span& s, int width, int height) {
    return s.min.y >= 0.0f && s.max.y <= static_cast<float>(height) && s.max.x > 0.0f &&
           s.min.x < static_cast<float>(width);
}

// Every road label in view, not cut at the left or right edge.
void ExpectLabelsWithinTheWidth(const Level& level, const platform::gl::GlFont& font) {
    const float width = static_cast<float>(level.game->window().drawableSize().x);
    const int height = level.game->window().drawableSize().y;
    for (EndRoadController* road :
         level.game->engine().scene().FindObjectsOfType<EndRoadController>()) {
        const platform::Text& text = *road->multiplyText.Get();
        const Span s = LabelOnScreen(level, font, text);
        if (!Inside(s, static_cast<int>(width), height)) continue;
        ASSERT_GE(s.min.x, 0.0f) << "\"" << text.text() << "\" is cut at the left edge";
        ASSERT_LE(s.max.x, width) << "\"" << text.text() << "\" is cut at the right edge";
    }
}

// The card's readable dark letters against the light road.
bool Ink(Picture::Rgb c) {
    return c.r < 110 && c.g < 110 && c.b < 140;
}

// Board white or gold, as against the sky, the road and the dark card.
bool BoardFace(Picture::Rgb c) {
    return c.r > 170 && c.g > 150;
}

TEST(RunoutLabelsWindow, RoadLabelsStayOnScreenAndTheBestBoardShowsAboveTheWinCard) {
    for (const glm::ivec2 size : {glm::ivec2(540, 960), glm::ivec2(405, 945)}) {
        const std::string name = std::to_string(size.x) + "x" + std::to_string(size.y);
        SCOPED_TRACE(name);
        Level level(size);
        if (!level.game) GTEST_SKIP() << "no window: " << level.skip;
        const platform::gl::GlFont font(platform::gl::DefaultAssetDir() +
                                        "/fonts/DejaVuSans-Bold.ttf");
        level.Frames(40);
        level.PressToStart();
        level.Frames(3);
        ASSERT_TRUE(GameManager::Instance()->isGameStarted);
        level.SkipToTheFinish();
        // Into the run-out, and the camera's 0.8 s swing to its final view; from then on, every
        // label between the top and the bottom of the screen lies within its width too.
        for (int f = 0; f < 80; ++f) {
            level.Frames(1);
            if (f >= 50) ExpectLabelsWithinTheWidth(level, font);
        }
        ASSERT_TRUE(GameManager::Instance()->IsFinalState()) << "the crowd reached the run-out";
        const Picture runout = level.Shot(name + "_runout");
        int seen = 0;
        for (EndRoadController* road : level.scene().FindObjectsOfType<EndRoadController>()) {
            if (road->endroadIndex > 3) continue;
            const platform::Text& text = *road->multiplyText.Get();
            const Span s = LabelOnScreen(level, font, text);
            if (!Inside(s, runout.width, runout.height)) continue;
            ++seen;
            const glm::ivec2 a(s.min), b(s.max);
            const int area = std::max(0, (b.x - a.x) * (b.y - a.y));
            EXPECT_GT(runout.Count(a, b, Ink), area / 8) << "\"" << text.text() << "\" is drawn";
        }
        EXPECT_GE(seen, 3) << "the first roads' labels are in view";
        // The crowd dies on the first closed end objects: the level is won, the new best
        // celebrated, and the win card opens over the run-out.
        platform::SceneObject* canvas = level.scene().Find("LevelCanvas");
        ASSERT_NE(canvas, nullptr);
        platform::Transform* winAt = canvas->transform().Find("LevelWinCanvas");
        ASSERT_NE(winAt, nullptr);
        platform::SceneObject* win = &winAt->Object();
        for (int f = 0; f < 60 * 20 && !win->activeInHierarchy(); ++f) {
            level.Frames(1);
            if (f % 5 == 0) ExpectLabelsWithinTheWidth(level, font);
        }
        ASSERT_TRUE(win->activeInHierarchy()) << "the level was won";
        ExpectLabelsWithinTheWidth(level, font);
        level.Frames(90);
        const Picture shot = level.Shot(name + "_win");
        const platform::SceneObject* card = win->transform().Find("Background")
                                                ? &win->transform().Find("Background")->Object()
                                                : nullptr;
        ASSERT_NE(card, nullptr);
        const platform::UiRect r = card->GetComponent<platform::RectTransform>()->ScreenRect();
        const float cardTop = static_cast<float>(shot.height) - r.max.y;
        HighScoreTabela* board = GameManager::Instance()->currentHighScoreTabela();
        ASSERT_NE(board, nullptr);
        const platform::Transform* face = board->transform().Find("Normal");
        ASSERT_NE(face, nullptr);
        // The face is 1.6 x 0.8, scaled with the board as it pulses.
        const glm::vec3 s = board->transform().localScale();
        Span span;
        for (float sx : {-0.8f, 0.8f})
            for (float sy : {-0.4f, 0.4f})
                span.Add(level.OnScreen(face->position() + face->right() * (sx * s.x) +
                                        face->up() * (sy * s.y)));
        EXPECT_GE(span.min.y, 0.0f) << "the board's top is on screen";
        EXPECT_LE(span.max.y, cardTop) << "the board's face ends above the win card";
        EXPECT_GE(span.min.x, 0.0f);
        EXPECT_LE(span.max.x, static_cast<float>(shot.width));
        const glm::ivec2 a(glm::max(span.min, glm::vec2(0.0f)));
        const glm::ivec2 b(glm::min(span.max, glm::vec2(shot.width, cardTop)));
        const int area = std::max(0, (b.x - a.x) * (b.y - a.y));
        EXPECT_GT(shot.Count(a, b, BoardFace), area / 4) << "the board is drawn there";
    }
}

}  // namespace
