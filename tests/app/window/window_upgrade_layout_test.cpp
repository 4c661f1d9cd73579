// The upgrade row and the upgrade panel above it, on level 2 with money to spend, in windows of
// several portrait shapes: the five upgrade buttons never overlap one another (at rest, while
// they pulse and all the way as they slide away at the start) and stay inside the screen's
// width; the pictures show each button's colour inside its rectangle and bare track in the
// gap between the panel and the row. Measured with the game's font: every caption fits its
// button, the high-score board's word fits the board, and the level title keeps clear of the
// money counter. The pictures go to $RUNNER_TEST_BIN_DIR/artifacts/upgrades.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/window_game.h"
#include "content/templates/endgame_templates.h"
#include "economy/incremental_button.h"
#include "economy/incremental_manager.h"
#include "economy/save_data.h"
#include "economy/upgrade_manager.h"
#include "platform/core/scene.h"
#include "platform/gl/gl_font.h"
#include "platform/gl/gl_render_backend.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "run/game_manager.h"
#include "support/picture.h"
#include "support/shipped_content.h"
#include "window_test_support.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Picture;

const fs::path& Shots() {
    static const fs::path dir = window_testing::FreshArtifacts("upgrades");
    return dir;
}

// A pixel rectangle, top-left origin, min inclusive and max exclusive.
struct Box {
    glm::ivec2 min, max;
    bool Empty() const { return max.x <= min.x || max.y <= min.y; }
    int Area() const { return Empty() ? 0 : (max.x - min.x) * (max.y - min.y); }
};

bool Overlap(const Box& a, const Box& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

std::string Describe(const Box& b) {
    std::ostringstream s;
    s << "(" << b.min.x << "," << b.min.y << ")-(" << b.max.x << "," << b.max.y << ")";
    return s.str();
}

// The buttons' vivid fills (blue, green, orange), as against the grey track, the white texts
// and their dark outlines.
bool Vivid(Picture::Rgb c) {
    const int hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    return hi - lo > 90 && hi > 140;
}

// Level 2 in a window of `size` points on a fresh data folder, a frame of 1/60 s.
class Upgrades {
public:
    explicit Upgrades(glm::ivec2 size) {
        const app::RunnerOptions o = window_testing::FixedLevelWindow(2, size, "upgrades_data");
        platform::window::OpenError error = platform::window::OpenError::None;
        game = app::WindowGame::Open(testsupport::ShippedContent(), o, out, error, skip);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(game->RunFrame());
    }

    // Enough money for every button, so each is pressable and pulses as a player sees it.
    void GiveMoney() {
        GameData::SaveData::SetMoneyValue(100000.0f);
        UpgradeManager::instance()->SetButtonPriceAndInteractibility();
        IncrementalManager::instance()->CheckAffordability();
    }

    // The row's buttons, then the panel's two.
    std::vector<const platform::SceneObject*> Buttons() const {
        std::vector<const platform::SceneObject*> all;
        for (IncrementalButton* b : game->engine().scene().FindObjectsOfType<IncrementalButton>())
            all.push_back(&b->Object());
        UpgradeManager* panel = UpgradeManager::instance();
        if (panel && panel->addMemberButton) all.push_back(&panel->addMemberButton->Object());
        if (panel && panel->incomeUpgradeButton)
            all.push_back(&panel->incomeUpgradeButton->Object());
        return all;
    }

    // The screen rectangle of a UI element in picture pixels.
    Box Pixels(const platform::SceneObject& object) const {
        const platform::UiRect r = object.GetComponent<platform::RectTransform>()->ScreenRect();
        const int h = game->window().drawableSize().y;
        return {{static_cast<int>(r.min.x), h - static_cast<int>(r.max.y)},
                {static_cast<int>(r.max.x), h - static_cast<int>(r.min.y)}};
    }

    Picture Shot(const std::string& name) {
        return window_testing::SaveScreen(*game, Shots() / (name + ".png"));
    }

    // A press in the upper middle of the window, clear of every button: the run starts.
    void PressToStart() {
        const glm::ivec2 size = game->window().windowSize();
        const glm::ivec2 p{size.x / 2, size.y / 3};
        for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN}) {
            SDL_Event e{};
            e.type = type;
            if (type == SDL_MOUSEMOTION) {
                e.motion.x = p.x;
                e.motion.y = p.y;
            } else {
                e.button.button = SDL_BUTTON_LEFT;
                e.button.state = SDL_PRESSED;
                e.button.x = p.x;
                e.button.y = p.y;
            }
            ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        }
    }

    std::ostringstream out;
    std::string skip;
    std::unique_ptr<app::WindowGame> game;
};

// No two of the buttons overlap, and each on the screen lies within its width.
void ExpectApart(const Upgrades& u, const char* when) {
    const std::vector<const platform::SceneObject*> buttons = u.Buttons();
    ASSERT_EQ(buttons.size(), 5u) << "three in the row, two in the panel on level 2";
    const int width = u.game->window().drawableSize().x;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const Box a = u.Pixels(*buttons[i]);
        EXPECT_GE(a.min.x, 0) << when << ": " << buttons[i]->name() << " " << Describe(a);
        EXPECT_LE(a.max.x, width) << when << ": " << buttons[i]->name() << " " << Describe(a);
        for (std::size_t k = i + 1; k < buttons.size(); ++k) {
            const Box b = u.Pixels(*buttons[k]);
            EXPECT_FALSE(Overlap(a, b)) << when << ": " << buttons[i]->name() << " " << Describe(a)
                                        << " and " << buttons[k]->name() << " " << Describe(b);
        }
    }
}

// What the picture shows: every button's colour fills most of its rectangle, and the strip
// between each panel button and the row below it is track (the crowd runs between the two
// panel buttons, not under them).
void ExpectDrawnApart(const Upgrades& u, const Picture& shot, const char* when) {
    const std::vector<const platform::SceneObject*> buttons = u.Buttons();
    ASSERT_EQ(buttons.size(), 5u);
    int rowTop = shot.height;
    for (std::size_t i = 0; i < 3; ++i) rowTop = std::min(rowTop, u.Pixels(*buttons[i]).min.y);
    for (const platform::SceneObject* button : buttons) {
        const Box r = u.Pixels(*button);
        const Box inner{r.min + (r.max - r.min) / 8, r.max - (r.max - r.min) / 8};
        EXPECT_GT(shot.Count(inner.min, inner.max, Vivid), inner.Area() / 3)
            << when << ": " << button->name() << " is drawn where its rectangle is";
    }
    for (std::size_t i = 3; i < buttons.size(); ++i) {
        const Box r = u.Pixels(*buttons[i]);
        const Box gap{{r.min.x, r.max.y + 2}, {r.max.x, rowTop - 2}};
        ASSERT_FALSE(gap.Empty()) << when << ": " << buttons[i]->name()
                                  << " reaches down to the row";
        EXPECT_LT(shot.Count(gap.min, gap.max, Vivid), gap.Area() / 20 + 1)
            << when << ": track between " << buttons[i]->name() << " and the row";
    }
}

bool Started() {
    return GameManager::Instance() && GameManager::Instance()->isGameStarted;
}

// Phones in portrait (16:9, 19.5:9 as on many recent phones, 21:9) and a 4:3 tablet, in points
// small enough for the test display.
const glm::ivec2 kScreens[] = {{540, 960}, {720, 1280}, {432, 936}, {405, 945}, {768, 1024}};

TEST(UpgradeLayoutWindow, TheUpgradeButtonsNeverOverlapAtRestPulsingOrSlidingAwayOnAnyPortrait) {
    for (const glm::ivec2 size : kScreens) {
        const std::string name = std::to_string(size.x) + "x" + std::to_string(size.y);
        SCOPED_TRACE(name);
        Upgrades u(size);
        if (!u.game) GTEST_SKIP() << "no window: " << u.skip;
        u.Frames(30);
        u.GiveMoney();
        // A full pulse of the panel's buttons and a shrink of the row's, frame by frame.
        for (int f = 0; f < 40; ++f) {
            u.Frames(1);
            ExpectApart(u, "pulsing");
        }
        ExpectDrawnApart(u, u.Shot(name + "_rest"), "at rest");
        u.PressToStart();
        u.Frames(1);
        ASSERT_TRUE(Started());
        // The slide lasts 0.35 s: every frame of it, and a picture once the row has moved a
        // little while still whole on the screen.
        const int height = u.game->window().drawableSize().y;
        const int rowHome = u.Pixels(*u.Buttons()[0]).min.y;
        bool pictured = false;
        for (int f = 0; f < 30; ++f) {
            u.Frames(1);
            ExpectApart(u, ("frame " + std::to_string(f) + " of the slide").c_str());
            const Box row = u.Pixels(*u.Buttons()[0]);
            if (!pictured && row.min.y - rowHome >= 4 && row.max.y <= height) {
                pictured = true;
                ExpectDrawnApart(u, u.Shot(name + "_sliding"), "sliding");
            }
        }
        EXPECT_TRUE(pictured) << "the row slid down";
        for (const platform::SceneObject* button : u.Buttons()) {
            EXPECT_GE(u.Pixels(*button).min.y, height) << button->name() << " slid off the screen";
        }
        if (HasFailure()) return;
    }
}

// Width in its element's own units of a text's ink with its outline (a tenth of the size on
// each side), as the renderer lays it out on one line.
float InkWidth(const platform::gl::GlFont& font, const platform::Text& text,
               const std::string& words) {
    return (font.LineWidth(words) + 0.2f) * text.fontSize();
}

// Whether `words` in `text`, centred where the text stands, lie within the button's face.
void ExpectFits(const platform::gl::GlFont& font, const platform::SceneObject& button,
                const platform::Text& text, const std::string& words) {
    const float face = button.GetComponent<platform::RectTransform>()->sizeDelta().x;
    const float x = text.Object().GetComponent<platform::RectTransform>()->anchoredPosition().x;
    const float half = 0.5f * InkWidth(font, text, words);
    EXPECT_LE(std::abs(x) + half, 0.5f * face - 4.0f)
        << "\"" << words << "\" on " << button.name() << " runs out of its " << face
        << "-unit face";
}

TEST(UpgradeLayoutWindow, EveryCaptionFitsItsUpgradeButtonAndTheBoardsWordItsBoard) {
    Upgrades u({540, 960});
    if (!u.game) GTEST_SKIP() << "no window: " << u.skip;
    u.Frames(30);
    u.GiveMoney();
    u.Frames(2);
    u.Shot("captions");
    const platform::gl::GlFont font(platform::gl::DefaultAssetDir() + "/fonts/DejaVuSans-Bold.ttf");
    for (const platform::SceneObject* button : u.Buttons()) {
        for (const platform::Text* text : button->GetComponentsInChildren<platform::Text>(true))
            ExpectFits(font, *button, *text, std::string(text->text()));
    }
    // The panel's longest captions, up to its last levels.
    UpgradeManager* panel = UpgradeManager::instance();
    const platform::SceneObject& add = panel->addMemberButton->Object();
    for (const std::string& words : {std::string("Level 20"), std::string("Max Level")})
        ExpectFits(font, add, *panel->addMemberUpgradeLevelText, words);
    for (int level = 1; level <= 21; ++level) {
        const float steps = static_cast<float>(level - 1);
        ExpectFits(font, add, *panel->addMemberValueText,
                   UpgradeManager::AddMemberValueCaption(steps));
        ExpectFits(font, panel->incomeUpgradeButton->Object(), *panel->incomeValueText,
                   UpgradeManager::IncomeValueCaption(0.1f * steps));
    }

    // The high-score board: its word lies on the board's face, within its 1.6 x 0.8.
    platform::SceneObject& board =
        u.game->engine().scene().Instantiate(*content::HighScoreBoardTemplate());
    const platform::Transform* label = board.transform().Find("Label");
    ASSERT_NE(label, nullptr);
    const platform::Text& word = *label->Object().GetComponent<platform::Text>();
    const float scale = label->localScale().x;
    EXPECT_LE(InkWidth(font, word, std::string(word.text())) * scale, 1.6f - 0.2f);
    const float halfHeight = 0.5f * (font.ascent() - font.descent()) * word.fontSize() * scale;
    EXPECT_LE(std::abs(label->localPosition().y - 2.2f) + halfHeight, 0.4f);
}

TEST(UpgradeLayoutWindow, TheLevelTitleKeepsClearOfTheMoneyCounterOnAnyPortrait) {
    for (const glm::ivec2 size : kScreens) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        Upgrades u(size);
        if (!u.game) GTEST_SKIP() << "no window: " << u.skip;
        u.Frames(3);
        const platform::gl::GlFont font(platform::gl::DefaultAssetDir() +
                                        "/fonts/DejaVuSans-Bold.ttf");
        platform::SceneObject* title = u.game->engine().scene().Find("LevelText");
        platform::SceneObject* money = u.game->engine().scene().Find("MoneyPanel");
        ASSERT_TRUE(title && money);
        const auto& text = *title->GetComponent<platform::Text>();
        const platform::UiRect t = title->GetComponent<platform::RectTransform>()->ScreenRect();
        const float perUnit =
            t.size().x / title->GetComponent<platform::RectTransform>()->sizeDelta().x;
        const platform::UiRect m = money->GetComponent<platform::RectTransform>()->ScreenRect();
        for (const std::string& words : {std::string(text.text()), std::string("Level 99")}) {
            const float inkRight = t.center().x + 0.5f * InkWidth(font, text, words) * perUnit;
            EXPECT_LT(inkRight, m.min.x) << "\"" << words << "\" reaches the money counter";
        }
    }
}

}  // namespace
