// Drawing the UI: an image covers exactly its rectangle, over every camera; a label draws
// Japanese glyphs inside its rectangle only, placed by its anchor, renders once while it
// stays the same, keeps an emoji's colours, draws its outline under the glyphs, ends a text
// too wide with "…" or shrinks it to fit when asked, and a missing font is reported without
// drawing.
#include "../render/FrameProbe.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

using namespace Engine;
using Testing::Rgba;

// Draws UI elements through the renderer and judges them by the pixels of the finished frame. The
// fixture sets up a camera and a canvas; a test adds elements, draws frames, then counts or
// samples colours against the plain blue background. Layout has y up while the frame has y down,
// so expected places are converted before they are compared. A frame must be drawn after a change
// for the next probe to show it. The text tests build on the same fixture and also watch how often
// the renderer has to render a label anew.
class UiDrawTest : public Testing::DrawingTest {
protected:
    UiDrawTest() {
        AddCamera(true, 10.0f, {0, 0, 1, 1});
        canvas = &World::Current().CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
    }

    GameObject& Element(GameObject& parent, Vector2 anchor, Vector2 pivot, Vector2 position, Vector2 size) {
        auto& object = World::Current().CreateObject("element");
        object.SetParent(&parent, false);
        auto& rect = object.AddComponent<RectTransform>();
        rect.SetAnchorMin(anchor);
        rect.SetAnchorMax(anchor);
        rect.SetPivot(pivot);
        rect.SetAnchoredPosition(position);
        rect.SetSizeDelta(size);
        return object;
    }

    GameObject* canvas = nullptr;
};

TEST_F(UiDrawTest, AnImageAnchoredToACornerCoversExactlyThatCorner) {
    Element(*canvas, {1, 0}, {1, 0}, {0, 0}, {100, 50}).AddComponent<Image>().SetColor({1, 1, 0, 1});
    DrawFrames();
    auto frame = Frame();
    auto yellow = [](Rgba c) { return c == Rgba{255, 255, 0, 255}; };
    // The element occupies y 0 to 50 in the layout, which is 1136 - 50 = 1086 downwards in the
    // frame. The count over the whole frame that follows then rules out yellow anywhere else.
    EXPECT_EQ(frame.Count(yellow, {540, 1086, 100, 50}), 100 * 50);
    EXPECT_EQ(frame.Count(yellow), 100 * 50) << "and nothing else";
}

TEST_F(UiDrawTest, ImagesDrawInHierarchyOrderAndCanvasesInSortingOrder) {
    auto& back = Element(*canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
    back.AddComponent<Image>().SetColor({1, 0, 0, 1});
    Element(back, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 50}).AddComponent<Image>().SetColor({0, 1, 0, 1});
    auto& lower = World::Current().CreateObject("Lower");
    lower.AddComponent<Canvas>().SetSortingOrder(-1);  // made later, drawn first
    // The three squares are nested about the centre: 400 wide covers x 120 to 520, 200 wide covers
    // 220 to 420, and 50 wide covers 295 to 345. The probes at x 320, 240 and 140 therefore each
    // fall where a different square should be on top.
    Element(lower, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400}).AddComponent<Image>().SetColor({1, 1, 1, 1});
    DrawFrames();
    auto frame = Frame();
    EXPECT_EQ(frame.At(320, 568), (Rgba{0, 255, 0, 255})) << "the child over its parent";
    EXPECT_EQ(frame.At(320 - 80, 568), (Rgba{255, 0, 0, 255})) << "the first canvas over the lower one";
    EXPECT_EQ(frame.At(320 - 180, 568), (Rgba{255, 255, 255, 255}));
}

TEST_F(UiDrawTest, AnImageShowsItsSpriteTintedAndHalfTransparentOrItsColourAlone) {
    auto texture = Texture::Solid(4, 4, {1, 1, 1, 1});
    auto& image = Element(*canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {64, 64}).AddComponent<Image>();
    image.SetSprite(std::make_shared<Sprite>("white", texture, Rect{0, 0, 4, 4}));
    image.SetColor({1, 0, 0, 0.5f});
    auto& plain = Element(*canvas, {0, 0}, {0, 0}, {0, 0}, {64, 64}).AddComponent<Image>();
    plain.SetColor({0, 1, 0, 0.5f});
    DrawFrames();
    // Half of red over the blue background: 255 * 0.5 is about 128 for red, and the remaining half
    // of the blue gives 127.
    EXPECT_TRUE(Frame().At(320, 568).Near({128, 0, 127, 255})) << Frame().At(320, 568);
    // The plain image sits in the lower left corner, 64 by 64, which is y 1072 to 1136 in the
    // frame, so (10, 1130) is inside it.
    EXPECT_TRUE(Frame().At(10, 1130).Near({0, 128, 127, 255})) << "a plain rectangle blends too";
}

TEST_F(UiDrawTest, ANegativeScaleMirrorsAnImage) {
    // Left half red, right half green.
    auto texture = Texture::Solid(8, 8, {1, 0, 0, 1});
    SDL_Rect right{4, 0, 4, 8};
    SDL_FillRect(texture->surface(), &right, SDL_MapRGBA(texture->surface()->format, 0, 255, 0, 255));
    auto& object = Element(*canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    object.AddComponent<Image>().SetSprite(std::make_shared<Sprite>("halves", texture, Rect{0, 0, 8, 8}));
    DrawFrames();
    // The image covers x 270 to 370 with its middle at 320, so 290 samples the left half and 350
    // the right. Mirroring about the centred pivot swaps the colours but leaves the covered area
    // in place.
    EXPECT_EQ(Frame().At(290, 568), (Rgba{255, 0, 0, 255}));
    object.transform().SetLocalScale({-1, 1, 1});
    DrawFrames();
    EXPECT_EQ(Frame().At(290, 568), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(Frame().At(350, 568), (Rgba{255, 0, 0, 255}));
}

TEST_F(UiDrawTest, AnInactiveElementAndItsChildrenAreNotDrawn) {
    auto& parent = Element(*canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    Element(parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 50}).AddComponent<Image>().SetColor({1, 0, 0, 1});
    parent.SetActive(false);
    DrawFrames();
    // The parent has no image of its own and the child was never switched off itself, so a pixel
    // other than blue would mean the parent's state was not passed down.
    EXPECT_EQ(Frame().Count([](Rgba c) { return c != Rgba{0, 0, 255, 255}; }), 0);
}

class TextDrawTest : public UiDrawTest {
protected:
    // Centres the label on the canvas and leaves alignment, wrapping and outline at their
    // defaults. Pure red on blue matters to the tests: neither colour has any green, and a blended
    // glyph edge stays a mix of the two.
    Text& Label(const std::string& content, Vector2 size) {
        auto& text = Element(*canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size).AddComponent<Text>();
        text.SetText(content);
        text.SetFontSize(32);
        text.SetColor({1, 0, 0, 1});
        return text;
    }
    // The label's rectangle in SDL pixels (y down).
    static SDL_Rect Box(const Text& text) {
        // The layout gives the bottom edge, SDL wants the top one measured from above. A label 40
        // high moved up by 200 has its bottom at 748 and its top at 788, so it starts at 1136 -
        // 788 = 348 in the frame.
        const Rect r = text.gameObject().GetComponent<RectTransform>()->screenRect();
        return {static_cast<int>(r.x), 1136 - static_cast<int>(r.y + r.height), static_cast<int>(r.width),
                static_cast<int>(r.height)};
    }
};

TEST_F(TextDrawTest, JapaneseGlyphsAppearInsideTheRectangleOnly) {
    // Twenty characters at about 32 pixels each need some 640 pixels, over three times the width
    // of the box, so the text has to wrap.
    auto& text = Label("こんにちは、世界。ペットが待っています。", {200, 120});
    text.SetAlignment(TextAnchor::MiddleCenter);
    DrawFrames();
    auto frame = Frame();
    const SDL_Rect box = Box(text);
    auto red = [](Rgba c) { return c.r > 200 && c.g < 40 && c.b < 40; };
    auto notBackground = [](Rgba c) { return c != Rgba{0, 0, 255, 255}; };
    const int inside = frame.Count(red, box);
    EXPECT_GT(inside, 200);
    // Counting whatever differs from the background, and not just red, also catches the faint
    // blended edges of a glyph that strays out.
    EXPECT_EQ(frame.Count(notBackground) - frame.Count(notBackground, box), 0) << "nothing outside the rectangle";
    // Wrapped: ink on more than one line of the box.
    const int topHalf = frame.Count(red, {box.x, box.y, box.w, box.h / 2});
    EXPECT_GT(topHalf, 0);
    EXPECT_LT(topHalf, inside);
}

TEST_F(TextDrawTest, ASteadyLabelRendersOnceAndColourOrScaleChangesNeedNoRendering) {
    auto& text = Label("ごはん", {200, 60});
    DrawFrames(5);
    // Five frames with one rendering: the first frame fills the cache and the other four reuse it.
    EXPECT_EQ(renderer.texts().renders(), 1);
    auto ink = [](Rgba c) { return c.r > 200 && c.g < 40; };
    const int unscaledInk = Frame().Count(ink);
    // The scales are drawn in turn, and the probe after the loop sees the last one, 1.5. That
    // enlarges the ink about 1.5 * 1.5 = 2.25 times; asking for more than 1.5 times leaves room
    // for pixels at the glyph edges that miss the colour test.
    for (float scale : {0.2f, 0.5f, 1.5f}) {
        text.gameObject().transform().SetLocalScale({scale, scale, 1});
        DrawFrames(1);
    }
    EXPECT_EQ(renderer.texts().renders(), 1);
    EXPECT_GT(Frame().Count(ink), unscaledInk * 3 / 2) << "stretched with its element";
    text.gameObject().transform().SetLocalScale({1, 1, 1});
    text.SetColor({0, 1, 0, 1});
    DrawFrames(2);
    EXPECT_EQ(renderer.texts().renders(), 1);
    EXPECT_GT(Frame().Count([](Rgba c) { return c.g > 200 && c.r < 40; }, Box(text)), 0);
    // New text is what makes a rendering necessary, so the count goes up by one here, after
    // staying the same through scale and colour.
    text.SetText("おやつ");
    DrawFrames(1);
    EXPECT_EQ(renderer.texts().renders(), 2);
}

TEST_F(TextDrawTest, LabelsNoLongerShownAreDroppedFromTheCache) {
    auto& text = Label("ごはん", {200, 60});
    DrawFrames(1);
    text.gameObject().SetActive(false);
    // An entry is kept for a while after its last use, so the test draws past the idle limit
    // before it expects an empty cache.
    DrawFrames(TextCache::kIdleFrames + 2);
    EXPECT_EQ(renderer.texts().size(), 0u);
}

// The smallest rectangle holding every pixel that passes the test (w 0 when none does).
SDL_Rect InkBounds(const Testing::FrameProbe& frame, const std::function<bool(Rgba)>& ink) {
    // Starts with the limits inside out, so the first matching pixel sets all four. With no match
    // right stays -1, which marks the empty result. Both ends are inclusive, hence the + 1: a
    // single pixel at x 5 gives left 5, right 5 and width 1.
    int left = frame.width(), top = frame.height(), right = -1, bottom = -1;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            if (ink(frame.At(x, y))) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    return right < 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{left, top, right - left + 1, bottom - top + 1};
}

// The layout tests have a struct of the same name; the unnamed namespace around each keeps the two
// apart.
struct PlacementCase {
    const char* name;
    TextAnchor anchor;
    std::string text;
    int vertical;  // 0 top, 1 middle, 2 bottom
};

class TextPlacementTest : public TextDrawTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(TextPlacementTest, TheInkSitsWhereTheAnchorSaysInTheRectangle) {
    const auto& c = GetParam();
    auto& text = Label(c.text, {400, 300});
    text.SetAlignment(c.anchor);
    DrawFrames();
    const SDL_Rect box = Box(text);
    // Red over blue with coverage a gives red 255 * a and blue 255 * (1 - a), so this test takes
    // the pixels that the glyph covers by more than about half.
    const SDL_Rect ink = InkBounds(Frame(), [](Rgba p) { return p.r > 128 && p.b < 128; });
    // Stops here when nothing was drawn, since the empty rectangle at (0, 0) would make the
    // distances below meaningless.
    ASSERT_GT(ink.w, 0);
    EXPECT_LE(std::abs((ink.x + ink.w / 2) - (box.x + box.w / 2)), 3) << "centred across";
    // The gaps between ink and box. The box is 300 high about the centre, y 418 to 718. The
    // tolerances are there because glyphs do not fill their line: a few pixels stay empty above
    // and below the ink.
    const int above = ink.y - box.y, below = box.y + box.h - (ink.y + ink.h);
    if (c.vertical == 1) {
        EXPECT_LE(std::abs(above - below), 6) << "as much room above as below: " << above << " / " << below;
    } else if (c.vertical == 0) {
        EXPECT_LE(above, 8);
    } else {
        EXPECT_LE(below, 8);
    }
}

// In MiddleTwoLines the longer line has twelve characters, about 12 * 32 = 384 pixels, which fits
// the 400 of the box, so the line break in the text is the only one.
INSTANTIATE_TEST_SUITE_P(
    Anchors, TextPlacementTest,
    ::testing::Values(PlacementCase{"MiddleOneLine", TextAnchor::MiddleCenter, "ごはんだよ", 1},
                      PlacementCase{"MiddleTwoLines", TextAnchor::MiddleCenter, "場所に移動して、\n新しいリスを育てますか？", 1},
                      PlacementCase{"MiddleLatinAndJapanese", TextAnchor::MiddleCenter, "OK ボタン", 1},
                      PlacementCase{"Top", TextAnchor::UpperCenter, "ごはんだよ", 0},
                      PlacementCase{"Bottom", TextAnchor::LowerCenter, "ごはんだよ", 2}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(TextDrawTest, AnEmojiKeepsItsOwnColoursInATintedLabel) {
    auto& text = Label("リス🐿", {300, 60});
    text.SetAlignment(TextAnchor::MiddleCenter);
    DrawFrames();
    const auto frame = Frame();
    const SDL_Rect box = Box(text);
    auto tinted = [](Rgba c) { return c.r > 200 && c.g < 40 && c.b < 40; };
    // Neither the red tint, nor the blue background, nor a blend of the two.
    auto ownColour = [](Rgba c) { return c.g > 60; };
    EXPECT_GT(frame.Count(tinted, box), 100) << "the kana in the tint";
    // The text is centred and its three characters are about equally wide, so the emoji, the last
    // of them, lies in the right half of the box.
    EXPECT_GT(frame.Count(ownColour, {box.x + box.w / 2, box.y, box.w / 2, box.h}), 100) << "the emoji on the right in colour";
    text.SetColor({1, 0, 0, 0.0f});
    DrawFrames();
    // A label's alpha applies to the emoji as well, although its red does not: at alpha 0 no pixel
    // with green in it may remain.
    EXPECT_EQ(Frame().Count(ownColour), 0) << "and it fades with the label";
}

TEST_F(TextDrawTest, AnOutlineRingsTheGlyphsInItsColourAndFadesWithThem) {
    auto& text = Label("リス：3", {300, 60});
    text.SetColor({1, 1, 1, 1});
    auto white = [](Rgba c) { return c.r > 230 && c.g > 230 && c.b > 230; };
    auto ring = [](Rgba c) { return c.r < 30 && c.g < 30 && c.b < 30; };
    DrawFrames();
    // Measured before the outline is set, as the reference for the checks below. White blended
    // into the blue background keeps blue at 255, so no glyph edge can pass for the dark ring, and
    // the count of ring pixels must be 0.
    const SDL_Rect bare = InkBounds(Frame(), white);
    EXPECT_EQ(Frame().Count(ring), 0);
    text.SetOutline({0, 0, 0, 1}, 3);
    DrawFrames();
    const auto frame = Frame();
    const SDL_Rect ringed = InkBounds(frame, ring);
    EXPECT_GT(frame.Count(ring), frame.Count(white) / 2);
    EXPECT_EQ(InkBounds(frame, white).x, bare.x) << "the glyphs stay where they were";
    // An outline of 3 should reach 3 pixels past the glyphs on the left and at the bottom; one
    // pixel of slack allows for soft edges.
    EXPECT_NEAR(ringed.x, bare.x - 3, 1);
    EXPECT_NEAR(ringed.y + ringed.h, bare.y + bare.h + 3, 1);
    // Only the text colour turns transparent while the outline colour keeps its alpha of 1, so the
    // ring can vanish only if it follows the alpha of the label.
    text.SetColor({1, 1, 1, 0.0f});
    DrawFrames();
    EXPECT_EQ(Frame().Count(ring), 0);
}

TEST_F(TextDrawTest, AnEllipsisCutsATextTooWideAtAWholeCharacterAndKeepsTheTextWhole) {
    const std::string name = "まつぼっくりのながいなまえ🐿";
    auto& text = Label(name, {200, 40});
    text.SetHorizontalOverflow(HorizontalWrapMode::Ellipsis);
    // 200 / 32 leaves room for six characters: five of the name and the ellipsis, about 192
    // pixels.
    auto& shown = Label("まつぼっく…", {200, 40});  // what fits 200 at 32 a character
    shown.gameObject().GetComponent<RectTransform>()->SetAnchoredPosition({0, 200});
    auto& fits = Label("くるみ", {200, 40});
    fits.SetHorizontalOverflow(HorizontalWrapMode::Ellipsis);
    fits.gameObject().GetComponent<RectTransform>()->SetAnchoredPosition({0, -200});
    auto& whole = Label("くるみ", {200, 40});
    whole.gameObject().GetComponent<RectTransform>()->SetAnchoredPosition({0, -400});
    // The four labels share the same x and size and stand 200 apart, so their boxes, even 20
    // pixels higher for the count, do not overlap, and equal text should give equal ink.
    DrawFrames();
    const auto frame = Frame();
    auto red = [](Rgba c) { return c.r > 128 && c.g < 100 && c.b < 128; };
    auto inkOf = [&](const Text& label) {
        SDL_Rect box = Box(label);
        box.y -= 10, box.h += 20;  // room to see ink that strays off the rectangle
        return frame.Count(red, box);
    };
    EXPECT_EQ(text.text(), name) << "the text itself stays whole";
    EXPECT_GT(inkOf(text), 0);
    EXPECT_EQ(inkOf(text), inkOf(shown)) << "drawn as the cut text ending with the ellipsis";
    // Neither red glyphs nor the blue background contain green, so the emoji is the one thing here
    // that could.
    EXPECT_EQ(frame.Count([](Rgba c) { return c.g > 100; }), 0) << "the emoji past the cut is not drawn";
    EXPECT_GT(inkOf(fits), 0);
    EXPECT_EQ(inkOf(fits), inkOf(whole)) << "a text that fits is drawn as it is";
}

struct BestFitCase {
    const char* name;
    std::string text;
    HorizontalWrapMode wrap;
    bool shrinks;
};

class BestFitTest : public TextDrawTest, public ::testing::WithParamInterface<BestFitCase> {};

TEST_P(BestFitTest, TheTextShrinksUntilItFitsItsRectangle) {
    const auto& c = GetParam();
    auto& text = Label(c.text, {430, 40});
    text.SetHorizontalOverflow(c.wrap);
    text.SetAlignment(TextAnchor::MiddleRight);
    text.SetBestFit(10);
    auto& plain = Label(c.text, {430, 40});  // the same without best fit, for its size
    plain.SetHorizontalOverflow(c.wrap);
    plain.SetAlignment(TextAnchor::MiddleRight);
    plain.gameObject().GetComponent<RectTransform>()->SetAnchoredPosition({0, 200});
    DrawFrames();
    const auto frame = Frame();
    auto red = [](Rgba p) { return p.r > 128 && p.g < 100 && p.b < 128; };
    const SDL_Rect box = Box(text);
    // With the text aligned to the right, a line that is too long spills out to the left, so the
    // search runs across the full 640. This strip spans y 488 to 648 and the one of the plain
    // label 288 to 448, so neither counts ink of the other.
    const SDL_Rect around{0, box.y - 60, 640, box.h + 120};  // the whole width, a line above and below
    ASSERT_GT(frame.Count(red, box), 0);
    EXPECT_EQ(frame.Count(red, around), frame.Count(red, box)) << "nothing past the rectangle";
    const SDL_Rect plainBox = Box(plain);
    const SDL_Rect plainAround{0, plainBox.y - 60, 640, plainBox.h + 120};
    if (c.shrinks) {
        // The plain count includes what spills out of its box, so it stands for the whole text at
        // size 32, and a smaller size must leave less ink.
        EXPECT_LT(frame.Count(red, box), frame.Count(red, plainAround)) << "smaller than at its own size";
    } else {
        EXPECT_EQ(frame.Count(red, box), frame.Count(red, plainAround)) << "at its own size when it fits";
    }
}

// In OneLineTooWide the thirteen full-width characters alone take about 416 of the 430 pixels,
// before eleven digits. The wrapped text needs about 640 pixels, so at least two lines of 32 in a
// box 40 high. The last text has twelve characters, at most about 384 pixels, and must keep its
// size.
INSTANTIATE_TEST_SUITE_P(
    Cases, BestFitTest,
    ::testing::Values(BestFitCase{"OneLineTooWide", "2558日目　 食べたドングリの数：1234567", HorizontalWrapMode::Overflow, true},
                      BestFitCase{"WrappedLinesTooHigh", "こんにちは、世界。ペットが待っています。", HorizontalWrapMode::Wrap, true},
                      BestFitCase{"FitsAtItsSize", "12日目　 どんぐり5個", HorizontalWrapMode::Overflow, false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(TextDrawTest, AMissingFontIsReportedOnceAndNothingIsDrawn) {
    Testing::ConsoleCapture console;
    renderer.fonts().SetFontFile("/nonexistent/font.ttf");
    Label("ごはん", {200, 60});
    Label("おやつ", {200, 60});
    DrawFrames(3);
    // Two labels over three frames ask for the font again and again, yet one line in the console
    // is expected: the failure is remembered and not reported per label or per frame.
    EXPECT_EQ(console.lines().size(), 1u);
    EXPECT_TRUE(console.Contains("font"));
    EXPECT_EQ(Frame().Count([](Rgba c) { return c != Rgba{0, 0, 255, 255}; }), 0);
}

} // namespace
