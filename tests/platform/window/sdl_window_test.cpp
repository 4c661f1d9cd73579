// The SDL window: a GL 3.3 core context that is current, drawable sizes, and a drawn frame that
// reads back as drawn.
#include "platform/window/sdl_window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/gl/gl_api.h"

namespace {

using platform::window::MultisampleSamplesFor;
using platform::window::OpenError;
using platform::window::SdlWindow;
using platform::window::WindowOptions;

TEST(SdlWindow, OpensAPortraitWindowWithACurrentCoreContext) {
    WindowOptions options;
    options.hidden = true;
    OpenError error = OpenError::None;
    std::string message;
    std::unique_ptr<SdlWindow> window = SdlWindow::Open(options, error, message);
    if (!window && error == OpenError::NoDisplay) GTEST_SKIP() << message;
    ASSERT_TRUE(window) << message;
    EXPECT_EQ(error, OpenError::None);
    EXPECT_EQ(window->windowSize(), glm::ivec2(540, 960));
    // High DPI: the drawable is at least as large as the window in points, same shape.
    const glm::ivec2 drawable = window->drawableSize();
    EXPECT_GE(drawable.x, 540);
    EXPECT_EQ(drawable.x * 960, drawable.y * 540);
    EXPECT_GE(epoxy_gl_version(), 33);
    EXPECT_FALSE(epoxy_is_desktop_gl() && epoxy_has_gl_extension("GL_ARB_compatibility"));
    EXPECT_TRUE(window->msaaSamples() == 0 || window->msaaSamples() >= 2);

    // A cleared frame reads back in the cleared colour before the swap.
    glViewport(0, 0, drawable.x, drawable.y);
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    glReadPixels(drawable.x / 2, drawable.y / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_NEAR(pixel[0], 51, 1);
    EXPECT_NEAR(pixel[1], 102, 1);
    EXPECT_NEAR(pixel[2], 153, 1);
    window->Swap();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(MultisampleSamplesFor, SoftwareRasterizersGetNoneAndGpusWhatWasAsked) {
    struct Case {
        const char* renderer;
        int asked;
        int kept;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", 4, 0},
        {"softpipe", 4, 0},
        {"SWR (LLVM 11.0.0, 256 bits)", 4, 0},
        {"Apple Software Renderer", 4, 0},
        {"zink (llvmpipe (LLVM 15.0.6, 256 bits))", 4, 0},
        {"D3D12 (Microsoft Basic Render Driver)", 4, 0},
        // GPUs keep what was asked, even when their driver is built with LLVM.
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", 4, 4},
        {"Mali-G78", 4, 4},
        {"Adreno (TM) 650", 4, 4},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", 8, 8},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", 2, 2},
        {"Apple M1", 4, 4},
        {"Mali-G78", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MultisampleSamplesFor(c.renderer, c.asked), c.kept) << c.renderer;
    }
}

TEST(SdlWindow, KeepsMultisamplingOnlyWhereTheRendererIsAGpu) {
    WindowOptions options;
    options.hidden = true;
    ASSERT_EQ(options.msaaSamples, 4) << "the window asks for 4x multisampling";
    OpenError error = OpenError::None;
    std::string message;
    std::unique_ptr<SdlWindow> window = SdlWindow::Open(options, error, message);
    if (!window && error == OpenError::NoDisplay) GTEST_SKIP() << message;
    ASSERT_TRUE(window) << message;
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(window->renderer(), renderer);
    // The framebuffer itself, not only what SDL was asked for.
    GLint samples = -1;
    glGetIntegerv(GL_SAMPLES, &samples);
    if (MultisampleSamplesFor(renderer, 4) == 0) {
        EXPECT_EQ(samples, 0) << renderer;
        EXPECT_EQ(window->msaaSamples(), 0) << renderer;
    } else {
        EXPECT_EQ(samples, window->msaaSamples()) << renderer;
    }
}

TEST(SdlWindow, WithoutADisplayItSaysSo) {
    // With no display to reach SDL starts a driver that shows nothing; that is no display too.
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            unsetenv("SDL_VIDEODRIVER");
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            OpenError error = OpenError::None;
            std::string message;
            auto window = SdlWindow::Open(WindowOptions{}, error, message);
            std::fprintf(stderr, "%s\n", message.c_str());
            std::exit(!window && error == OpenError::NoDisplay ? 7 : 1);
        },
        ::testing::ExitedWithCode(7), "no display");
}

}  // namespace
