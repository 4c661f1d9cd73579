// SDL events into the engine's input: one finger from the left mouse button or the first touch,
// synthesised events dropped, positions flipped to a bottom-left origin and scaled to drawable
// pixels; keys; and the focus pause, which stops game time but not real time.
#include "platform/window/sdl_input.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

namespace {

using platform::window::SdlInput;

// Zeroes the whole event first, so fields a test leaves out hold known values. The state follows
// from the type, which keeps the two from disagreeing. The default which of 0 stands for an
// ordinary mouse; passing SDL_TOUCH_MOUSEID marks the event as one SDL made from a touch.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.which = which;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event Press(int x, int y) {
    return MouseButton(SDL_MOUSEBUTTONDOWN, x, y);
}
SDL_Event Release(int x, int y) {
    return MouseButton(SDL_MOUSEBUTTONUP, x, y);
}
SDL_Event Motion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}
// Takes x and y as fractions of the window from 0 to 1, as SDL reports touches, not as points like
// the mouse helpers. The default touch id of 1 stands for a touch device; SDL_MOUSE_TOUCHID marks
// a touch made from the mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
// The repeat flag matters only with down set: SDL sends further key-down events while a key is
// held, and this flag is what tells them from a first press.
SDL_Event KeyEvent(SDL_Keycode key, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = key;
    return e;
}
// For a size change, data1 and data2 carry the new width and height in points. Close and focus
// events leave them at 0.
SDL_Event WindowEvent(Uint8 kind, int data1 = 0, int data2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = kind;
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}

// The pointer as the game reads it after one frame.
struct Pointer {
    // Held is a state, while down and up are edges that belong to a single frame. They are
    // separate because a quick tap gives down and up together with held false.
    bool held, down, up;
    glm::vec2 position;
};

struct PointerCase {
    const char* name;
    // Mouse events come in points, and the expected position is in pixels. The ratio of the two
    // sizes is the scale the input has to apply.
    glm::ivec2 points, pixels;
    // Each inner list is fed before one frame; the pointer is read after the last.
    std::vector<std::vector<SDL_Event>> frames;
    // Describes the last frame alone, so a press in an earlier frame shows up as held without
    // down.
    Pointer expected;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name when a
// test fails, in place of a dump of the struct's bytes.
void PrintTo(const PointerCase& c, std::ostream* os) {
    *os << c.name;
}

class SdlPointer : public ::testing::TestWithParam<PointerCase> {};

// Runs a whole event script and then compares all five pointer values. The sizes are set before
// the first event, because a position can't be flipped or scaled without the window height and the
// pixel ratio.
TEST_P(SdlPointer, FeedsOneFinger) {
    const PointerCase& c = GetParam();
    platform::Engine engine;
    SdlInput input(engine);
    input.SetSizes(c.points, c.pixels);
    // Events of one inner list share a frame, and the Tick after them turns them into that frame's
    // held, down and up values. Moving an event to another list therefore changes which edges are
    // expected.
    for (const auto& frame : c.frames) {
        for (const SDL_Event& e : frame) input.Handle(e);
        engine.Tick(1.0f / 60.0f);
    }
    const platform::Input& in = engine.input();
    EXPECT_EQ(in.pointerHeld(), c.expected.held);
    EXPECT_EQ(in.pointerDown(), c.expected.down);
    EXPECT_EQ(in.pointerUp(), c.expected.up);
    // The position is checked even where no finger is down: a hovering mouse still moves it, while
    // a dropped event must leave it at (0, 0).
    EXPECT_FLOAT_EQ(in.pointerPosition().x, c.expected.position.x);
    EXPECT_FLOAT_EQ(in.pointerPosition().y, c.expected.position.y);
}

const glm::ivec2 kPortrait{540, 960};
// Twice kPortrait on both axes, so one point is two pixels.
const glm::ivec2 kRetina{1080, 1920};

// Expected values come from flipping y in points and then scaling. On the doubled drawable a press
// at (100, 200) gives x = 100 * 2 = 200 and y = (960 - 200) * 2 = 1520. A finger at (0.25, 0.75)
// gives 0.25 * 1080 = 270 and (1 - 0.75) * 1920 = 480. After the resize to 270 by 480 points the
// scale stays 2, so y = (480 - 200) * 2 = 560.
INSTANTIATE_TEST_SUITE_P(
    Events, SdlPointer,
    ::testing::Values(
        // The y axis is flipped: point row 200 from the top is pixel row 760 from the bottom.
        PointerCase{"MousePressFlipsY",
                    kPortrait,
                    kPortrait,
                    {{Press(100, 200)}},
                    {true, true, false, {100, 760}}},
        PointerCase{"MouseDragFollows",
                    kPortrait,
                    kPortrait,
                    {{Press(100, 200)}, {Motion(150, 210), Motion(180, 220)}},
                    {true, false, false, {180, 740}}},
        PointerCase{"MouseRelease",
                    kPortrait,
                    kPortrait,
                    {{Press(100, 200)}, {Motion(300, 200)}, {Release(310, 200)}},
                    {false, false, true, {310, 760}}},
        PointerCase{"HoverMovesWithoutPress",
                    kPortrait,
                    kPortrait,
                    {{Motion(40, 60)}},
                    {false, false, false, {40, 900}}},
        PointerCase{"RightButtonIsNoFinger",
                    kPortrait,
                    kPortrait,
                    {{MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT)}},
                    {false, false, false, {0, 0}}},
        // High DPI: mouse points are half the drawable's pixels.
        PointerCase{"HighDpiScalesToPixels",
                    kPortrait,
                    kRetina,
                    {{Press(100, 200)}},
                    {true, true, false, {200, 1520}}},
        PointerCase{"FingerIsAFractionOfTheWindow",
                    kPortrait,
                    kRetina,
                    {{Finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f)}},
                    {true, true, false, {270, 480}}},
        PointerCase{
            "SecondFingerIgnored",
            kPortrait,
            kPortrait,
            {{Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f)},
             {Finger(SDL_FINGERDOWN, 2, 0.1f, 0.1f), Finger(SDL_FINGERMOTION, 2, 0.2f, 0.1f),
              Finger(SDL_FINGERUP, 2, 0.2f, 0.1f)}},
            {true, false, false, {270, 480}}},
        PointerCase{
            "FirstFingerUpReleasesWhileSecondStays",
            kPortrait,
            kPortrait,
            {{Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), Finger(SDL_FINGERDOWN, 2, 0.1f, 0.1f)},
             {Finger(SDL_FINGERMOTION, 1, 0.6f, 0.5f), Finger(SDL_FINGERUP, 1, 0.6f, 0.5f)}},
            {false, false, true, {324, 480}}},
        // A touch arrives twice: as a finger, and as mouse events SDL makes from it; a mouse
        // click likewise as touch events made from it. Only the first of each pair counts.
        PointerCase{"MouseMadeFromTouchDropped",
                    kPortrait,
                    kPortrait,
                    {{MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
                      Motion(20, 20, SDL_TOUCH_MOUSEID)}},
                    {false, false, false, {0, 0}}},
        PointerCase{"TouchMadeFromMouseDropped",
                    kPortrait,
                    kPortrait,
                    {{Finger(SDL_FINGERDOWN, 0, 0.9f, 0.9f, SDL_MOUSE_TOUCHID)}},
                    {false, false, false, {0, 0}}},
        PointerCase{"MouseIgnoredWhileAFingerIsDown",
                    kPortrait,
                    kPortrait,
                    {{Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), Motion(20, 20)},
                     {Release(20, 20), Press(30, 30)}},
                    {true, false, false, {270, 480}}},
        // A press and a release between two frames still shows as one tap.
        PointerCase{"TapWithinOneFrame",
                    kPortrait,
                    kPortrait,
                    {{Press(50, 50), Release(50, 50)}},
                    {false, true, true, {50, 910}}},
        // After a resize to half the points (same pixel scale) the mapping follows.
        PointerCase{"ResizeKeepsTheScale",
                    kPortrait,
                    kRetina,
                    {{WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 270, 480), Press(100, 200)}},
                    {true, true, false, {200, 560}}}),
    [](const ::testing::TestParamInfo<PointerCase>& info) { return info.param.name; });

TEST(SdlKeys, LettersSpaceEscapeArrowsAndFunctionKeysReachTheGame) {
    platform::Engine engine;
    SdlInput input(engine);
    // Pairs each SDL key with the engine key it must become. The letters include both ends of the
    // alphabet and the function keys both F1 and F12, which would show a range mapping that is off
    // by one at its limits.
    const std::vector<std::pair<SDL_Keycode, platform::Key>> keys{
        {SDLK_n, platform::Key::N},           {SDLK_a, platform::Key::A},
        {SDLK_z, platform::Key::Z},           {SDLK_SPACE, platform::Key::Space},
        {SDLK_ESCAPE, platform::Key::Escape}, {SDLK_LEFT, platform::Key::Left},
        {SDLK_DOWN, platform::Key::Down},     {SDLK_F1, platform::Key::F1},
        {SDLK_F12, platform::Key::F12}};
    // All the presses go in before a single Tick, so this also shows that several keys can go down
    // in the same frame.
    for (const auto& [sdl, key] : keys) input.Handle(KeyEvent(sdl, true));
    input.Handle(KeyEvent(SDLK_TAB, true));  // not a key the game reads: nothing happens
    engine.Tick(1.0f / 60.0f);
    for (const auto& [sdl, key] : keys) {
        EXPECT_TRUE(engine.input().GetKeyDown(key)) << SDL_GetKeyName(sdl);
        EXPECT_TRUE(engine.input().GetKey(key)) << SDL_GetKeyName(sdl);
    }
    // Held keys repeat without a new press; a release lets go.
    input.Handle(KeyEvent(SDLK_n, true, true));
    // A is released in the same frame in which N repeats, so one Tick shows that a repeat keeps a
    // key held without a new down edge and that a release affects its own key alone.
    input.Handle(KeyEvent(SDLK_a, false));
    engine.Tick(1.0f / 60.0f);
    EXPECT_FALSE(engine.input().GetKeyDown(platform::Key::N));
    EXPECT_TRUE(engine.input().GetKey(platform::Key::N));
    EXPECT_FALSE(engine.input().GetKey(platform::Key::A));
}

TEST(SdlWindowEvents, CloseAndQuitAskToQuitAndResizesReport) {
    platform::Engine engine;
    SdlInput input(engine);
    // Points and pixels are equal here, so the scale is 1 and the later resize to 600 by 800 must
    // give the same numbers in pixels.
    input.SetSizes({540, 960}, {540, 960});
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_TRUE(input.Handle(quit).quit);
    EXPECT_TRUE(input.Handle(WindowEvent(SDL_WINDOWEVENT_CLOSE)).quit);
    // An ordinary event has to leave quit false; otherwise a result left over from the two quit
    // requests above would pass unnoticed.
    EXPECT_FALSE(input.Handle(Press(1, 1)).quit);
    const platform::window::WindowEvents resized =
        input.Handle(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 600, 800));
    EXPECT_TRUE(resized.resized);
    // No Tick runs between the resize and these checks, so both the drawable size and the engine's
    // screen size must change inside Handle itself.
    EXPECT_EQ(input.drawableSize(), glm::ivec2(600, 800));
    EXPECT_EQ(engine.input().screenSize(), glm::vec2(600, 800));
}

// Counts fixed steps, and runs a game-time and a real-time wait side by side.
class PauseProbe : public platform::Component {
public:
    int fixedSteps = 0;
    bool gameWaitDone = false;
    bool realWaitDone = false;
    // Both waits begin in the same callback and have the same length, so a difference in when they
    // finish can come only from the clock each one follows.
    void OnStart() override {
        StartRoutine(GameWait());
        StartRoutine(RealWait());
    }
    // Counts how often the fixed step ran, which lets the test see that a pause stops the steps as
    // well as the clock.
    void OnFixedUpdate() override { ++fixedSteps; }

private:
    // Ends after 0.5 s of game time. In the focus test 0.3 s of that pass before the pause, so it
    // can finish only once the game runs again.
    platform::Routine GameWait() {
        co_await platform::WaitSeconds{0.5f};
        gameWaitDone = true;
    }
    // Follows the real clock, so it ends during the pause.
    platform::Routine RealWait() {
        co_await platform::WaitRealSeconds{0.5f};
        realWaitDone = true;
    }
};

// Runs three stretches: 0.3 s in focus, 0.5 s without it and 0.25 s after it returns. Game time
// ends up 0.55 s along and real time 1.05 s.
TEST(SdlFocus, LosingFocusPausesGameTimeButNotRealTimeAndLiftsTheFinger) {
    platform::Engine engine;
    SdlInput input(engine);
    auto& probe = engine.scene().CreateObject("probe").AddComponent<PauseProbe>();
    // Read before the pause so that the test can tell a pause kept apart from the game's time
    // scale from one made by setting that scale to 0.
    const float timeScale = engine.time().timeScale();
    input.Handle(Press(10, 10));
    engine.RunFrames(6, 0.05f);  // 0.3 s of both times; 15 fixed steps of 0.02 s
    const double gameAtPause = engine.time().timeAsDouble();
    const double realAtPause = engine.time().realtimeAsDouble();
    const int stepsAtPause = probe.fixedSteps;

    input.Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    // One frame runs by itself because pointerUp lasts a single frame; after the nine frames below
    // it could no longer be seen.
    engine.Tick(0.05f);
    EXPECT_TRUE(engine.input().pointerUp());  // the held finger was lifted
    EXPECT_FALSE(engine.input().pointerHeld());
    engine.RunFrames(9, 0.05f);
    EXPECT_FALSE(input.focused());
    EXPECT_TRUE(engine.time().paused());
    // Compared exactly, without a tolerance: a paused clock adds nothing at all, so not even a
    // rounding difference is allowed.
    EXPECT_EQ(engine.time().timeAsDouble(), gameAtPause);
    EXPECT_EQ(engine.time().deltaTime(), 0.0f);
    EXPECT_EQ(probe.fixedSteps, stepsAtPause);
    // The single Tick and the nine frames make ten frames of 0.05 s, which is 0.5 s of real time.
    EXPECT_NEAR(engine.time().realtimeAsDouble() - realAtPause, 0.5, 1e-6);
    EXPECT_TRUE(probe.realWaitDone);
    EXPECT_FALSE(probe.gameWaitDone);
    EXPECT_EQ(engine.time().timeScale(), timeScale);  // the game's own scale is untouched

    input.Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    engine.RunFrames(5, 0.05f);
    EXPECT_FALSE(engine.time().paused());
    // Five frames of 0.05 s add 0.25 s. The half second spent paused must not be caught up when
    // the focus comes back.
    EXPECT_NEAR(engine.time().timeAsDouble() - gameAtPause, 0.25, 1e-6);
    EXPECT_TRUE(probe.gameWaitDone);
    // At 0.02 s a step, 0.25 s gives about 12 steps; asking for more than 10 leaves room for the
    // remainder carried between frames.
    EXPECT_GT(probe.fixedSteps, stepsAtPause + 10);
}

}  // namespace
