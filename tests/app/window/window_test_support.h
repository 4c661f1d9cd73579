// Set-up the window front-end's tests share: an emptied artifacts folder per test, the screen
// saved as a PNG and read back as a picture, and SDL mouse events pushed into the window loop.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <glm/vec2.hpp>
#include <string>
#include <vector>

#include "app/window_game.h"
#include "platform/gl/gl_render_backend.h"
#include "support/picture.h"

namespace window_testing {

/// An emptied folder $RUNNER_TEST_BIN_DIR/artifacts/<name> (under the temp folder without it).
inline std::filesystem::path FreshArtifacts(const std::string& name) {
    namespace fs = std::filesystem;
    const char* bin = std::getenv("RUNNER_TEST_BIN_DIR");
    const fs::path dir =
        fs::path(bin ? bin : fs::temp_directory_path().string()) / "artifacts" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

/// What the player sees now, saved as the PNG `file` and read back: the frame last drawn, which
/// Mesa's drivers keep in the back buffer after the swap.
inline testsupport::Picture SaveScreen(app::WindowGame& game, const std::filesystem::path& file) {
    const std::vector<std::uint8_t> png = game.backend().ReadScreen().EncodeToPNG();
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return testsupport::Picture(file);
}

/// Puts `e` in SDL's queue for the window loop's next frame; fails the test if it is refused.
inline void Push(SDL_Event e) {
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

/// Pushes the mouse moving to window point `p`.
inline void PushMouseMotion(glm::ivec2 p) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = p.x;
    e.motion.y = p.y;
    Push(e);
}

/// Pushes the left button going down or up (`type`) at window point `p`.
inline void PushMouseButton(Uint32 type, glm::ivec2 p) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = p.x;
    e.button.y = p.y;
    Push(e);
}

/// Options for `level` in a window of `size` points, on the emptied data folder
/// artifacts/<dataName>, stepped by a fixed 1/60 s frame so each run plays the same.
inline app::RunnerOptions FixedLevelWindow(int level, glm::ivec2 size,
                                           const std::string& dataName) {
    app::RunnerOptions o;
    o.level = level;
    o.developer = false;
    o.dataDir = FreshArtifacts(dataName).string();
    o.window.fixedFrameTime = true;
    o.frameTime = 1.0f / 60.0f;
    o.window.size = size;
    return o;
}

}  // namespace window_testing
