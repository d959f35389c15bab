// The game's fonts: fontconfig finds a Japanese face, a proportional Latin one and fallbacks
// for what the Japanese face lacks; a block of text is rendered within its wrap width, line
// under line, each character drawn by a face that has it.
#include "engine/text/FontLibrary.h"
#include "engine/text/TextCache.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

using namespace Engine;

// Checks one kanji and one small kana, so a face with only part of Japanese doesn't pass. Asking
// for size 24 twice must give the same pointer, not a second copy of the font.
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
    // 27 characters at about 20 pixels each come to some 540 pixels. Wrapped at 150, seven fit on
    // a line, which makes at least four lines; the height check asks for three, which leaves slack
    // for line spacing.
    request.text = "ペットがおなかをすかせています。ごはんをあげましょう。";
    request.pixelSize = 20;
    SurfacePtr oneLine = RasterizeText(font, request);
    // The same request is changed step by step: no wrap width for the first surface, 150 for the
    // second, and a height limit on top of it for the last.
    request.wrapWidth = 150;
    SurfacePtr wrapped = RasterizeText(font, request);
    ASSERT_TRUE(oneLine && wrapped);
    EXPECT_GT(oneLine->w, 150);
    EXPECT_LE(wrapped->w, 150);
    EXPECT_GE(wrapped->h, 3 * oneLine->h);
    request.maxHeight = oneLine->h;  // room for one line only
    EXPECT_EQ(RasterizeText(font, request)->h, oneLine->h);
}

// Two separate reasons for a null result: a valid font with empty text, then real text with a null
// font. The text is set before the second call so that the null font alone decides it.
TEST(FontTest, NothingToRenderGivesNoSurface) {
    FontLibrary fonts;
    TextRequest request;
    EXPECT_EQ(RasterizeText(fonts.Get(20), request), nullptr);
    request.text = "ねこ";
    EXPECT_EQ(RasterizeText(nullptr, request), nullptr);
}

// Pixels of the surface within columns [left, right) whose alpha is over half.
int InkIn(const SDL_Surface* surface, int left, int right, bool coloured = false) {
    int ink = 0;
    for (int y = 0; y < surface->h; ++y) {
        // Rows are stepped by pitch, which can be larger than four bytes times the width. Each
        // pixel is read as 32 bits with alpha in the top byte, so surfaces of another layout can't
        // be counted here.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        // Columns outside the surface are clamped away, and an empty or reversed range counts
        // nothing.
        for (int x = std::max(0, left); x < std::min(surface->w, right); ++x) {
            const Uint32 p = row[x];
            // Equal red, green and blue mean white, grey or black. With coloured set these don't
            // count, so a glyph drawn in plain white can't pass for a colour emoji.
            const bool grey = ((p >> 16) & 0xFF) == ((p >> 8) & 0xFF) && ((p >> 8) & 0xFF) == (p & 0xFF);
            if ((p >> 24) > 128 && (!coloured || !grey)) ++ink;
        }
    }
    return ink;
}

struct FallbackCase {
    const char* name;
    // The code point a face is looked up for. utf8 is the text drawn and may hold more, such as
    // the variation selector after the chestnut.
    char32_t character;
    std::string utf8;
    bool inColour;  // a colour emoji keeps its colours; a symbol font draws it in the text's tint
};

class FallbackTest : public ::testing::TestWithParam<FallbackCase> {};

TEST_P(FallbackTest, ACharacterTheMainFontLacksIsDrawnByAFallbackInItsPlace) {
    const auto& c = GetParam();
    FontLibrary fonts;
    TTF_Font* main = fonts.Get(24);
    ASSERT_NE(main, nullptr);
    // If the installed main font had the character, no fallback would be needed and the rest would
    // prove nothing, so the test fails here instead.
    ASSERT_FALSE(TTF_GlyphIsProvided32(main, c.character)) << "the case needs a character the main font lacks";
    const FontFace face = fonts.FaceFor(c.character, 24);
    ASSERT_NE(face.font, nullptr);
    EXPECT_GT(face.file, 0) << "not the main font";
    EXPECT_TRUE(TTF_GlyphIsProvided32(face.font, c.character)) << fonts.FileOf(face.file);

    TextRequest request;
    request.text = "あ" + c.utf8 + "あ";
    request.pixelSize = 24;
    const RasterizedText block = RasterizeText(fonts, request);
    ASSERT_TRUE(block.coverage);
    // The kana are 24 pixels wide each: the glyph's place is what lies between them.
    const int left = block.padding + 24, right = block.coverage->w - block.padding - 24;
    // With padding p and a glyph 30 wide, the surface is p + 24 + 30 + 24 + p wide; left is p +
    // 24, right is p + 54, and the gap is the glyph's 30. Under 12 the ink counts below would have
    // too little to look at.
    ASSERT_GE(right - left, 12) << "the glyph has a width of its own";
    if (c.inColour) {
        ASSERT_TRUE(block.color) << "a colour layer";
        // 24 * 24 / 8 is 72 pixels, an eighth of a full cell: enough to rule out stray edge pixels
        // without depending on the emoji's shape.
        EXPECT_GT(InkIn(block.color.get(), left, right, true), 24 * 24 / 8) << "coloured pixels in its place";
        EXPECT_EQ(InkIn(block.coverage.get(), left, right), 0) << "not drawn a second time as a tinted box";
    } else {
        EXPECT_FALSE(block.color);
        EXPECT_GT(InkIn(block.coverage.get(), left, right), 24);
    }
    EXPECT_GT(InkIn(block.coverage.get(), 0, left), 24) << "the kana around it are still drawn";
}

INSTANTIATE_TEST_SUITE_P(Characters, FallbackTest,
                         ::testing::Values(FallbackCase{"ColourEmoji", U'🐿', "🐿", true},
                                           FallbackCase{"EmojiWithVariationSelector", U'🌰', "🌰\uFE0F", true},
                                           FallbackCase{"ChessSymbol", U'♔', "♔", false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(FontTest, WithNoListedFallbackFontconfigStillFindsAFaceForTheCharacter) {
    FontLibrary fonts;
    // With the list emptied here and the Latin face taken away below, only the main face and a
    // search by character are left, so an index above 0 must come from that search.
    fonts.SetFallbackFontFiles({});
    fonts.SetLatinFontFile(std::nullopt);
    const FontFace face = fonts.FaceFor(U'♔', 24);
    ASSERT_GT(face.file, 0);
    EXPECT_TRUE(TTF_GlyphIsProvided32(face.font, U'♔'));
    EXPECT_EQ(fonts.FaceFor(U'M', 24).file, 0) << "no Latin face: Latin in the main one";
    // A private-use code point at the very end of Unicode. The lookup must give the main face
    // rather than nothing, so that such text can still be drawn.
    EXPECT_EQ(fonts.FaceFor(U'\U0010FFFD', 24).file, 0) << "what no font has stays with the main face";
}

TEST(FontTest, LatinIsSetInTheProportionalFaceAndJapaneseInTheMainOne) {
    ASSERT_TRUE(FontLibrary::LatinFontFile().has_value()) << "fonts-mplus is in the dependency list";
    FontLibrary fonts;
    const FontFace latin = fonts.FaceFor(U'M', 24);
    EXPECT_EQ(fonts.FileOf(latin.file), *FontLibrary::LatinFontFile());
    EXPECT_EQ(fonts.FaceFor(U'あ', 24).file, 0);
    EXPECT_EQ(fonts.FaceFor(U'１', 24).file, 0) << "full-width forms are Japanese";
    int narrow = 0, wide = 0, height = 0;
    TTF_SizeUTF8(latin.font, "iiii", &narrow, &height);
    // In a monospaced face both strings are equally wide, say 48 pixels, and 96 < 48 fails; the
    // check passes only if four i take less than half the width of four M.
    TTF_SizeUTF8(latin.font, "MMMM", &wide, &height);
    EXPECT_LT(narrow * 2, wide) << "proportional, not monospaced";
}

TEST(FontTest, AnOutlineSurroundsTheGlyphsByItsWidth) {
    FontLibrary fonts;
    TextRequest request;
    request.text = "リス";
    request.pixelSize = 24;
    const RasterizedText plain = RasterizeText(fonts, request);
    request.outlineWidth = 3;
    const RasterizedText outlined = RasterizeText(fonts, request);
    ASSERT_TRUE(plain.coverage && outlined.coverage && outlined.outline);
    EXPECT_FALSE(plain.outline);
    // Three pixels more on each side: padding grows by 3 and the width by 6. The outline layer has
    // the same width as the coverage, so the two can be laid over each other without an offset.
    EXPECT_EQ(outlined.padding, plain.padding + 3);
    EXPECT_EQ(outlined.coverage->w, plain.coverage->w + 6);
    EXPECT_EQ(outlined.outline->w, outlined.coverage->w);
    const int glyphs = InkIn(outlined.coverage.get(), 0, outlined.coverage->w);
    const int ring = InkIn(outlined.outline.get(), 0, outlined.outline->w);
    EXPECT_EQ(glyphs, InkIn(plain.coverage.get(), 0, plain.coverage->w)) << "the glyphs themselves unchanged";
    // The ring layer is filled under the glyphs too, not hollow, so its ink is compared with one
    // and a half times the glyphs' own.
    EXPECT_GT(ring, glyphs * 3 / 2) << "the ring covers the glyphs and more";
}

// Each pixel of the ring is the strongest glyph alpha within the outline's disc around it.
TEST(FontTest, TheOutlineRingIsTheGlyphsGrownByADisc) {
    FontLibrary fonts;
    for (const int radius : {1, 2, 5}) {
        TextRequest request;
        request.text = "Aリ";
        request.pixelSize = 20;
        request.outlineWidth = radius;
        const RasterizedText text = RasterizeText(fonts, request);
        ASSERT_TRUE(text.coverage && text.outline);
        const SDL_Surface* glyphs = text.coverage.get();
        // Uses the pitch of the surface it is given, as the coverage and the outline may pad their
        // rows differently.
        const auto alphaAt = [](const SDL_Surface* surface, int x, int y) {
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
            return static_cast<int>(row[x] >> 24);
        };
        int wrong = 0;
        for (int y = 0; y < glyphs->h; ++y)
            for (int x = 0; x < glyphs->w; ++x) {
                int most = 0;
                // The disc takes offsets with dx² + dy² up to r² + r, a little more than r². For
                // radius 1 the limit is 2, so the diagonals count and the disc is the whole 3 by 3
                // square; for radius 2 it is 6, so (2, 1) with 5 is in and (2, 2) with 8 is out.
                // Neighbours off the surface are skipped.
                for (int dy = -radius; dy <= radius; ++dy)
                    for (int dx = -radius; dx <= radius; ++dx)
                        if (dx * dx + dy * dy <= radius * radius + radius && x + dx >= 0 && x + dx < glyphs->w &&
                            y + dy >= 0 && y + dy < glyphs->h)
                            most = std::max(most, alphaAt(glyphs, x + dx, y + dy));
                // Compared exactly, so soft glyph edges must keep their alpha as they grow.
                // Differences are counted and reported once per radius, not pixel by pixel.
                if (alphaAt(text.outline.get(), x, y) != most) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << "radius " << radius;
    }
}

} // namespace

namespace {

TEST(FontTest, BytesThatAreNotUtf8AreDrawnAsReplacementCharacters) {
    FontLibrary fonts;
    TTF_Font* font = fonts.Get(24);
    ASSERT_NE(font, nullptr);
    auto draw = [&](const std::string& text) {
        TextRequest request;
        request.text = text;
        request.pixelSize = 24;
        return RasterizeText(font, request);
    };
    // Compares only the w * 4 bytes of pixels in each row, since the padding up to the pitch has
    // no defined content.
    auto same = [](const SDL_Surface* a, const SDL_Surface* b) {
        if (a->w != b->w || a->h != b->h) return false;
        for (int y = 0; y < a->h; ++y)
            if (std::memcmp(static_cast<const Uint8*>(a->pixels) + y * a->pitch, static_cast<const Uint8*>(b->pixels) + y * b->pitch,
                            static_cast<std::size_t>(a->w) * 4) != 0)
                return false;
        return true;
    };
    // Joined without checks, the low bits of C0 and AF give 0x2F, the slash. C0 can't start a
    // valid sequence and AF can't stand alone, so each byte becomes one U+FFFD. The slash is drawn
    // as well to show that the two results really differ.
    SurfacePtr overlong = draw("a\xC0\xAF");  // "/" to a lax reader
    SurfacePtr replaced = draw("a\uFFFD\uFFFD");
    SurfacePtr slash = draw("a/");
    ASSERT_TRUE(overlong && replaced && slash);
    EXPECT_TRUE(same(overlong.get(), replaced.get()));
    EXPECT_FALSE(same(overlong.get(), slash.get()));
    // Decoded blindly, ED A0 80 would be 0xD800. UTF-8 allows no surrogates, so all three bytes
    // are replaced one by one; only the widths are compared here.
    EXPECT_EQ(TextWidth(fonts, "\xED\xA0\x80", 24), TextWidth(fonts, "\uFFFD\uFFFD\uFFFD", 24)) << "a surrogate";
}

} // namespace
