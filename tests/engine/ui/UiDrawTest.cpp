// Drawing the UI: an image covers exactly its rectangle, over every camera; a label draws
// Japanese glyphs inside its rectangle only, renders once while it stays the same, and a
// missing font is reported without drawing.
#include "../render/FrameProbe.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

namespace {

using namespace Engine;
using Testing::Rgba;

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
    EXPECT_EQ(frame.Count(yellow, {540, 1086, 100, 50}), 100 * 50);
    EXPECT_EQ(frame.Count(yellow), 100 * 50) << "and nothing else";
}

TEST_F(UiDrawTest, ImagesDrawInHierarchyOrderAndCanvasesInSortingOrder) {
    auto& back = Element(*canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
    back.AddComponent<Image>().SetColor({1, 0, 0, 1});
    Element(back, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 50}).AddComponent<Image>().SetColor({0, 1, 0, 1});
    auto& lower = World::Current().CreateObject("Lower");
    lower.AddComponent<Canvas>().SetSortingOrder(-1);  // made later, drawn first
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
    EXPECT_TRUE(Frame().At(320, 568).Near({128, 0, 127, 255})) << Frame().At(320, 568);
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
    EXPECT_EQ(Frame().Count([](Rgba c) { return c != Rgba{0, 0, 255, 255}; }), 0);
}

class TextDrawTest : public UiDrawTest {
protected:
    Text& Label(const std::string& content, Vector2 size) {
        auto& text = Element(*canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size).AddComponent<Text>();
        text.SetText(content);
        text.SetFontSize(32);
        text.SetColor({1, 0, 0, 1});
        return text;
    }
    // The label's rectangle in SDL pixels (y down).
    static SDL_Rect Box(const Text& text) {
        const Rect r = text.gameObject().GetComponent<RectTransform>()->screenRect();
        return {static_cast<int>(r.x), 1136 - static_cast<int>(r.y + r.height), static_cast<int>(r.width),
                static_cast<int>(r.height)};
    }
};

TEST_F(TextDrawTest, JapaneseGlyphsAppearInsideTheRectangleOnly) {
    auto& text = Label("こんにちは、世界。ペットが待っています。", {200, 120});
    text.SetAlignment(TextAnchor::MiddleCenter);
    DrawFrames();
    auto frame = Frame();
    const SDL_Rect box = Box(text);
    auto red = [](Rgba c) { return c.r > 200 && c.g < 40 && c.b < 40; };
    auto notBackground = [](Rgba c) { return c != Rgba{0, 0, 255, 255}; };
    const int inside = frame.Count(red, box);
    EXPECT_GT(inside, 200);
    EXPECT_EQ(frame.Count(notBackground) - frame.Count(notBackground, box), 0) << "nothing outside the rectangle";
    // Wrapped: ink on more than one line of the box.
    const int topHalf = frame.Count(red, {box.x, box.y, box.w, box.h / 2});
    EXPECT_GT(topHalf, 0);
    EXPECT_LT(topHalf, inside);
}

TEST_F(TextDrawTest, ASteadyLabelRendersOnceAndColourOrScaleChangesNeedNoRendering) {
    auto& text = Label("ごはん", {200, 60});
    DrawFrames(5);
    EXPECT_EQ(renderer.texts().renders(), 1);
    auto ink = [](Rgba c) { return c.r > 200 && c.g < 40; };
    const int unscaledInk = Frame().Count(ink);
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
    text.SetText("おやつ");
    DrawFrames(1);
    EXPECT_EQ(renderer.texts().renders(), 2);
}

TEST_F(TextDrawTest, LabelsNoLongerShownAreDroppedFromTheCache) {
    auto& text = Label("ごはん", {200, 60});
    DrawFrames(1);
    text.gameObject().SetActive(false);
    DrawFrames(TextCache::kIdleFrames + 2);
    EXPECT_EQ(renderer.texts().size(), 0u);
}

TEST_F(TextDrawTest, AMissingFontIsReportedOnceAndNothingIsDrawn) {
    Testing::ConsoleCapture console;
    renderer.fonts().SetFontFile("/nonexistent/font.ttf");
    Label("ごはん", {200, 60});
    Label("おやつ", {200, 60});
    DrawFrames(3);
    EXPECT_EQ(console.lines().size(), 1u);
    EXPECT_TRUE(console.Contains("font"));
    EXPECT_EQ(Frame().Count([](Rgba c) { return c != Rgba{0, 0, 255, 255}; }), 0);
}

} // namespace
