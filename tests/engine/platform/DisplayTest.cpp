// The back ends: the headless frame needs no video subsystem and sets the screen size; a
// window without a display falls back after one line, keeps its last frame readable after
// showing it, and shows it between bars, where the pointer is mapped, in a window of other
// proportions.
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/platform/HeadlessDisplay.h"
#include "engine/platform/WindowDisplay.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <array>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Engine;

// Runs the headless and window back ends through whole frames and reads the pixels back. Fill
// begins a frame and clears it to one colour, Present shows it, and RedAt or WindowPixel then
// looks at single pixels of the frame or the window. Window cases choose SDL's dummy driver by a
// hint before CreateDisplay, and hold the display in an inner block so that it is gone before
// SDL_Quit. The last two cases need no display: they sort renderer names and device folders.
void Fill(Display& display, Uint8 r, Uint8 g, Uint8 b) {
    display.BeginFrame();
    SDL_SetRenderDrawColor(display.renderer(), r, g, b, 255);
    SDL_RenderClear(display.renderer());
}

// Copies the whole frame on each call and takes the first of the pixel's four bytes. Rows are
// stepped by pitch, which may exceed width times four. A failed read gives 0, so callers draw with
// a red above zero to tell the two apart.
Uint8 RedAt(const Display& display, int x, int y) {
    SurfacePtr pixels = display.ReadPixels();
    return pixels ? static_cast<const Uint8*>(pixels->pixels)[y * pixels->pitch + x * 4] : 0;
}

TEST(HeadlessDisplayTest, DrawsWithoutTheVideoSubsystemAndSetsTheScreenSize) {
    // Video has to be down at the start, or drawing successfully would prove nothing.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    HeadlessDisplay display(120, 90);
    ASSERT_NE(display.renderer(), nullptr);
    EXPECT_EQ(display.kind(), DisplayKind::Headless);
    EXPECT_EQ(display.window(), nullptr);
    EXPECT_EQ(Screen::width(), 120);
    EXPECT_EQ(Screen::height(), 90);
    Fill(display, 200, 0, 0);
    display.Present();
    SurfacePtr pixels = display.ReadPixels();
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->w, 120);
    EXPECT_EQ(pixels->h, 90);
    // The last pixel of a 120x90 frame shows that the clear reached the far corner.
    EXPECT_EQ(RedAt(display, 119, 89), 200);
    EXPECT_EQ(display.presentedFrames(), 1);
}

TEST(HeadlessDisplayTest, ReadsTheWholeFrameWhateverTheViewport) {
    HeadlessDisplay display(40, 30);
    Fill(display, 90, 0, 0);
    // A viewport left behind by drawing covers only 10x10 pixels; a read confined to it would miss
    // pixel (39, 29).
    const SDL_Rect corner{0, 0, 10, 10};
    SDL_RenderSetViewport(display.renderer(), &corner);
    EXPECT_EQ(RedAt(display, 39, 29), 90);
}

// Each gtest case runs in its own process under ctest, so the video driver chosen here
// stays with this test.
TEST(WindowDisplayTest, WithoutADisplayTheWindowIsDrawnOffScreenAfterOneLine) {
    // SDL reads this hint when video starts, so it has to come before CreateDisplay.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    Testing::ConsoleCapture console;
    {
        auto display = CreateDisplay(DisplayKind::Window, {"test", 64, 48});
        ASSERT_NE(display->renderer(), nullptr);
        EXPECT_EQ(console.lines().size(), 1u);
        EXPECT_TRUE(console.Contains("off screen")) << (console.lines().empty() ? "" : console.lines()[0].second);
        // CreateDisplay may hand back another kind when no window can be had, so window facts are
        // checked only for a window, while drawing and reading must work either way.
        if (display->kind() == DisplayKind::Window) {
            EXPECT_NE(display->window(), nullptr);
            EXPECT_EQ(display->width(), 64);
            EXPECT_EQ(display->height(), 48);
        }
        Fill(*display, 77, 0, 0);
        display->Present();
        // SDL leaves the back buffer undefined after a present, so the frame must be kept
        // somewhere else to be readable here.
        EXPECT_EQ(RedAt(*display, 10, 10), 77) << "the shown frame can still be read";
    }
    // Checked after the inner block, because the display takes video down when it is destroyed.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "the display brought video up, and took it down";
    SDL_Quit();
}

TEST(WindowDisplayTest, AskedForSoftwareTheWindowGetsSDLsSoftwareRendererAndLetsTheScreenSleep) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    Testing::ConsoleCapture console;
    {
        DisplayOptions options{"test", 64, 48};
        options.renderer = RendererChoice::Software;
        auto display = CreateDisplay(DisplayKind::Window, options);
        SDL_RendererInfo info;
        ASSERT_EQ(SDL_GetRendererInfo(display->renderer(), &info), 0);
        EXPECT_NE(info.flags & SDL_RENDERER_SOFTWARE, 0u);
        if (display->kind() == DisplayKind::Window) {
            // SDL 2 disables the screen saver by default when video starts, so finding it enabled
            // shows that the display allowed it again.
            EXPECT_TRUE(SDL_IsScreenSaverEnabled());
        }
    }
    SDL_Quit();
}

// A resized window is drawn at its own pixel size, in the proportions it was opened with.
TEST(WindowDisplayTest, TheFrameFollowsTheWindowsPixelsAtTheGamesProportions) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    Testing::ConsoleCapture console;
    {
        auto display = CreateDisplay(DisplayKind::Window, {"test", 64, 48});
        if (display->kind() != DisplayKind::Window) GTEST_SKIP() << "no window under the dummy driver";
        struct Case {
            int windowWidth, windowHeight, frameWidth, frameHeight;
        };
        // The frame is the largest 4:3 area that fits. At 32x96 the width limits it: 32 * 48 / 64
        // = 24 rows. At 200x60 the height does: 60 * 64 / 48 = 80 columns. The last row returns to
        // the opening size after the changes.
        for (const Case& c : {Case{128, 96, 128, 96}, Case{32, 96, 32, 24}, Case{200, 60, 80, 60}, Case{64, 48, 64, 48}}) {
            SDL_SetWindowSize(display->window(), c.windowWidth, c.windowHeight);
            Fill(*display, 55, 0, 0);
            display->Present();
            EXPECT_EQ(display->width(), c.frameWidth) << c.windowWidth << "x" << c.windowHeight;
            EXPECT_EQ(display->height(), c.frameHeight) << c.windowWidth << "x" << c.windowHeight;
            EXPECT_EQ(Screen::width(), c.frameWidth);
            SurfacePtr pixels = display->ReadPixels();
            ASSERT_NE(pixels, nullptr);
            EXPECT_EQ(pixels->w, c.frameWidth);
            EXPECT_EQ(RedAt(*display, c.frameWidth - 1, c.frameHeight - 1), 55);
        }
    }
    SDL_Quit();
}

using Rgb = std::array<int, 3>;

// A pixel of the window as the window system was handed it.
Rgb WindowPixel(SDL_Window* window, int x, int y) {
    // The surface belongs to the window and must not be freed here; only the converted copy is
    // owned. RGBA32 fixes the byte order as red, green, blue, alpha on every machine. A failure
    // gives -1, which no real colour holds, so it cannot pass for a black bar.
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return {-1, -1, -1};
    const SurfacePtr pixels(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0));
    if (!pixels) return {-1, -1, -1};
    const Uint8* p = static_cast<const Uint8*>(pixels->pixels) + y * pixels->pitch + x * 4;
    return {p[0], p[1], p[2]};
}

// A window wider or taller than the game's proportions shows the frame where SDL maps the
// pointer from, between black bars, and a press on a frame pixel lands on that pixel.
TEST(WindowDisplayTest, AWindowOfOtherProportionsShowsTheFrameBetweenBarsWhereThePointerIsMapped) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    Testing::ConsoleCapture console;
    {
        DisplayOptions options{"test", 64, 48};
        // WindowPixel reads the window's surface, which a GPU renderer would not fill.
        options.renderer = RendererChoice::Software;
        auto display = CreateDisplay(DisplayKind::Window, options);
        if (display->kind() != DisplayKind::Window) GTEST_SKIP() << "no window under the dummy driver";
        ASSERT_NE(display->frameSurface(), nullptr);
        const Rgb ground{10, 20, 30}, spot{200, 100, 50}, black{0, 0, 0};
        struct Case {
            int windowWidth, windowHeight;
            SDL_Point offset;  // where the 64x48 frame lies in the window
        };
        // The bars share the spare room: (100 - 64) / 2 = 18 columns, and (101 - 48) / 2 = 26
        // rows, rounded down. The final row checks that the bars go away again.
        for (const Case& c : {Case{64, 48, {0, 0}}, Case{100, 48, {18, 0}}, Case{64, 101, {0, 26}}, Case{64, 48, {0, 0}}}) {
            SCOPED_TRACE(testing::Message() << c.windowWidth << "x" << c.windowHeight);
            SDL_SetWindowSize(display->window(), c.windowWidth, c.windowHeight);
            Fill(*display, 10, 20, 30);
            // A single pixel, so a frame shown one row or column off fails.
            const SDL_Rect dot{5, 7, 1, 1};
            SDL_SetRenderDrawColor(display->renderer(), 200, 100, 50, 255);
            SDL_RenderFillRect(display->renderer(), &dot);
            display->Present();
            ASSERT_EQ(display->width(), 64);
            ASSERT_EQ(display->height(), 48);
            SDL_Window* window = display->window();
            EXPECT_EQ(WindowPixel(window, c.offset.x + 5, c.offset.y + 7), spot);
            EXPECT_EQ(WindowPixel(window, c.offset.x, c.offset.y), ground);
            EXPECT_EQ(WindowPixel(window, c.offset.x + 63, c.offset.y + 47), ground);
            // These are the first columns outside the frame. In the window 100 wide the frame
            // fills columns 18 to 81, so 17 and 82 must be black; row 20 lies within the frame's
            // height.
            if (c.offset.x > 0) {
                EXPECT_EQ(WindowPixel(window, c.offset.x - 1, 20), black);
                EXPECT_EQ(WindowPixel(window, c.offset.x + 64, 20), black);
            }
            if (c.offset.y > 0) {
                EXPECT_EQ(WindowPixel(window, 20, c.offset.y - 1), black);
                EXPECT_EQ(WindowPixel(window, 20, c.offset.y + 48), black);
            }
            // A press on the spot, as the window system reports it, reaches the game there.
            SDL_PumpEvents();
            // Opening and resizing the window can queue events. The pump brings in those still
            // pending, so that the flush drops them as well.
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
            SDL_Event press{};
            press.button.type = SDL_MOUSEBUTTONDOWN;
            // SDL's renderer maps only presses that carry its own window's id.
            press.button.windowID = SDL_GetWindowID(window);
            press.button.button = SDL_BUTTON_LEFT;
            press.button.state = SDL_PRESSED;
            // Given in window coordinates: in the window 100 wide the press is at x = 23 and must
            // come out as 5.
            press.button.x = c.offset.x + 5;
            press.button.y = c.offset.y + 7;
            ASSERT_EQ(SDL_PushEvent(&press), 1);
            SDL_Event event{};
            // Stops at the press or when the queue runs dry; the assertion after it tells the two
            // apart.
            while (SDL_PollEvent(&event) && event.type != SDL_MOUSEBUTTONDOWN) {}
            ASSERT_EQ(event.type, SDL_MOUSEBUTTONDOWN);
            // A separate Input, so no state carries over from one window size to the next.
            Input input;
            input.Queue(event);
            input.BeginFrame();
            EXPECT_TRUE(input.GetMouseButtonDown(Input::kLeftButton));
            EXPECT_EQ(input.mousePosition().x, 5.0f);
            // Row 7 from the top of 48 is row 40 from the bottom.
            EXPECT_EQ(input.mousePosition().y, 48.0f - 1.0f - 7.0f) << "rows count up from the bottom";
        }
    }
    SDL_Quit();
}

TEST(WindowDisplayTest, OnlyTheCpuRasterisersCountAsSoftware) {
    // The word LLVM cannot decide it: the AMD name carries it as the llvmpipe one does, yet is a
    // real card.
    const std::vector<std::pair<std::string, bool>> cases{
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa X11 swrast", true},
        {"Software Rasterizer", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-17-amd64)", false},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {"", false},
    };
    for (const auto& [name, software] : cases) EXPECT_EQ(IsSoftwareRasteriser(name), software) << name;
}

TEST(WindowDisplayTest, AGraphicsDeviceIsADrmNodeOrNvidias) {
    // A by-path entry alone does not count, though its name ends in card; a render node without a
    // card node does.
    const std::vector<std::pair<std::vector<std::string>, bool>> cases{
        {{}, false},
        {{"dri/by-path/pci-0000:00:02.0-card"}, false},
        {{"dri/card0"}, true},
        {{"dri/renderD128"}, true},
        {{"nvidia0"}, true},
        {{"null", "tty0"}, false},
    };
    for (const auto& [nodes, gpu] : cases) {
        // A new folder for each row, so nodes made for an earlier one cannot count.
        Testing::TempDir dev;
        for (const auto& node : nodes) {
            std::filesystem::create_directories((dev / node).parent_path());
            // The nodes are plain files, so the answer must come from their names and places, not
            // from a device type.
            std::ofstream(dev / node).put('\n');
        }
        EXPECT_EQ(HasGpuDevice(dev.path()), gpu) << (nodes.empty() ? "(none)" : nodes.front());
    }
}

} // namespace
