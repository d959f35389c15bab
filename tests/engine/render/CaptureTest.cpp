// Screen captures: the last frame, GUI included, written as a PNG that reads back the same;
// a file that can't be written is reported.
#include "FrameProbe.h"

#include "engine/render/ScreenCapture.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace Engine;

class CaptureTest : public Testing::DrawingTest {
protected:
    CaptureTest() : DrawingTest(64, 48) {}
};

TEST_F(CaptureTest, TheCaptureReadsBackWithTheFramesPixels) {
    auto& camera = AddCamera(true, 10.0f, {0.2f, 0.4f, 0.6f, 1});
    camera.rect = {0.25f, 0.25f, 0.5f, 0.5f};  // a framed picture, so that rows and columns differ
    DrawFrames();
    Testing::TempDir folder;
    const auto file = folder / "shot.png";
    ASSERT_TRUE(ScreenCapture::CaptureScreenshot(display, file));

    SurfacePtr loaded(IMG_Load(file.c_str()));
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SurfacePtr read(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    const auto frame = Frame();
    ASSERT_EQ(read->w, frame.width());
    ASSERT_EQ(read->h, frame.height());
    for (int y = 0; y < read->h; ++y)
        ASSERT_EQ(std::memcmp(static_cast<const Uint8*>(read->pixels) + y * read->pitch,
                              static_cast<const Uint8*>(frame.surface()->pixels) + y * frame.surface()->pitch,
                              static_cast<std::size_t>(read->w) * 4), 0) << "row " << y;
    EXPECT_EQ(frame.At(32, 24), (Testing::Rgba{51, 102, 153, 255}));
    EXPECT_EQ(frame.At(2, 2), (Testing::Rgba{0, 0, 0, 255}));
}

TEST_F(CaptureTest, AFileThatCantBeWrittenIsReportedAndFails) {
    DrawFrames();
    Testing::ConsoleCapture console;
    Testing::TempDir folder;
    EXPECT_FALSE(ScreenCapture::CaptureScreenshot(display, folder / "missing" / "shot.png"));
    EXPECT_TRUE(console.Contains("capture"));
}

} // namespace
