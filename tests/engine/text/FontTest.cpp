// The game's font: fontconfig finds a Japanese face, and a block of text is rendered within
// its wrap width, line under line.
#include "engine/text/FontLibrary.h"
#include "engine/text/TextCache.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

namespace {

using namespace Engine;

TEST(FontTest, FontconfigFindsAJapaneseFace) {
    const auto& file = FontLibrary::JapaneseFontFile();
    ASSERT_TRUE(file.has_value()) << "fonts-ipafont-gothic is in the dependency list";
    FontLibrary fonts;
    TTF_Font* font = fonts.Get(24);
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(TTF_GlyphIsProvided32(font, U'猫'));
    EXPECT_TRUE(TTF_GlyphIsProvided32(font, U'ぁ'));
    EXPECT_EQ(fonts.Get(24), font) << "one font per size";
}

TEST(FontTest, ABlockIsRenderedWithinItsWrapWidth) {
    FontLibrary fonts;
    TTF_Font* font = fonts.Get(20);
    ASSERT_NE(font, nullptr);
    TextRequest request;
    request.text = "ペットがおなかをすかせています。ごはんをあげましょう。";
    request.pixelSize = 20;
    SurfacePtr oneLine = RasterizeText(font, request);
    request.wrapWidth = 150;
    SurfacePtr wrapped = RasterizeText(font, request);
    ASSERT_TRUE(oneLine && wrapped);
    EXPECT_GT(oneLine->w, 150);
    EXPECT_LE(wrapped->w, 150);
    EXPECT_GE(wrapped->h, 3 * oneLine->h);
    request.maxHeight = oneLine->h;  // room for one line only
    EXPECT_EQ(RasterizeText(font, request)->h, oneLine->h);
}

TEST(FontTest, NothingToRenderGivesNoSurface) {
    FontLibrary fonts;
    TextRequest request;
    EXPECT_EQ(RasterizeText(fonts.Get(20), request), nullptr);
    request.text = "ねこ";
    EXPECT_EQ(RasterizeText(nullptr, request), nullptr);
}

} // namespace
