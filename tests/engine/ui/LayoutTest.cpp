// UI layout: anchors, pivot, offsets and sizes against the parent, scale about the pivot
// (children too), and the canvas scaled to the screen by width.
#include "engine/core/Screen.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "support/Near.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using Testing::ExpectNear;

using namespace Engine;

// Checks where UI elements land on the screen. The fixture fixes the screen at 640 by 1136 and
// makes one canvas; tests hang elements from it or from one another through a shared helper, then
// compare the resulting rectangles with numbers worked out by hand. Positions are in pixels with y
// up from the bottom-left corner, and the rectangles are read only after the last change to scale
// or screen size, so they show the layout as it stands then.
class LayoutTest : public Testing::EngineTest {
protected:
    LayoutTest() {
        Screen::SetSize(640, 1136);
        canvas = &World::Current().CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
    }

    RectTransform& Element(GameObject& parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 position,
                           Vector2 size) {
        auto& object = World::Current().CreateObject("element");
        object.SetParent(&parent, false);
        auto& rect = object.AddComponent<RectTransform>();
        rect.SetAnchorMin(anchorMin);
        rect.SetAnchorMax(anchorMax);
        rect.SetPivot(pivot);
        rect.SetAnchoredPosition(position);
        rect.SetSizeDelta(size);
        return rect;
    }

    GameObject* canvas = nullptr;
};

struct PlacementCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, position, size;
    // Worked out on the 640 by 1136 screen of the fixture. Where the two anchors coincide the size
    // is taken as given; where they differ it is added to the anchored span, so a negative size
    // gives margins.
    Rect expected;  // screen pixels, origin bottom-left
};

class PlacementTest : public LayoutTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(PlacementTest, TheRectangleFollowsAnchorsPivotAndOffsets) {
    const auto& c = GetParam();
    ExpectNear(Element(*canvas, c.anchorMin, c.anchorMax, c.pivot, c.position, c.size).screenRect(), c.expected);
}

// UpperLeftWithOffset: the anchor is at (0, 1136), the offset moves the pivot to (10, 1116), and a
// pivot on the top edge puts the bottom 50 lower, at 1066. StretchedWithMargins: the size is 640 -
// 20 by 1136 - 40, and the centre moves to x 325, so the left edge is 325 - 310 = 15.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlacementTest,
    ::testing::Values(
        PlacementCase{"Centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {270, 543, 100, 50}},
        PlacementCase{"LowerRightCorner", {1, 0}, {1, 0}, {1, 0}, {0, 0}, {100, 50}, {540, 0, 100, 50}},
        PlacementCase{"UpperLeftWithOffset", {0, 1}, {0, 1}, {0, 1}, {10, -20}, {100, 50}, {10, 1066, 100, 50}},
        PlacementCase{"Stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 640, 1136}},
        PlacementCase{"StretchedWithMargins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {5, 0}, {-20, -40}, {15, 20, 620, 1096}},
        PlacementCase{"BandAlongTheBottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {0, 100}, {0, 30, 640, 100}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(LayoutTest, AChildIsLaidOutInItsParentsRectangle) {
    auto& panel = Element(*canvas, {0, 0}, {0, 0}, {0, 0}, {100, 200}, {300, 400});
    auto& child = Element(panel.gameObject(), {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 60});
    // The panel's upper right corner is (400, 600); 10 in from it both ways puts the child's pivot
    // at (390, 590), and its size is taken off that.
    ExpectNear(child.screenRect(), {340, 530, 50, 60});
    // The local rectangle is measured from the element's own pivot, here its upper right corner,
    // so the origin is negative.
    ExpectNear(child.rect(), {-50, -60, 50, 60});
}

TEST_F(LayoutTest, ScaleWorksAboutThePivotAndCarriesTheChildren) {
    auto& panel = Element(*canvas, {0, 0}, {0, 0}, {0.5f, 0.5f}, {200, 200}, {100, 100});
    auto& child = Element(panel.gameObject(), {0, 0}, {0, 0}, {0, 0}, {10, 10}, {20, 20});
    panel.gameObject().transform().SetLocalScale({2, 0.5f, 1});
    // The pivot stays at (200, 200): the width doubles to 200 and starts at 100, the height halves
    // to 50 and starts at 175.
    ExpectNear(panel.screenRect(), {100, 175, 200, 50});
    // The child keeps its place within the panel: 10 units in, 20 wide, scaled with it.
    ExpectNear(child.screenRect(), {120, 180, 40, 10});
}

TEST_F(LayoutTest, TheCanvasIsScaledToTheScreenByWidth) {
    auto& corner = Element(*canvas, {1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 50});
    Screen::SetSize(320, 600);  // half as wide; a taller screen than the phone's proportion
    EXPECT_FLOAT_EQ(canvas->GetComponent<Canvas>()->scaleFactor(), 0.5f);
    // In canvas units the corner element is at (540, 1150), 100 by 50; the factor 320 / 640 halves
    // all four numbers.
    ExpectNear(corner.screenRect(), {270, 575, 50, 25});
    // The root frame keeps its width of 640 units, and its height becomes 600 / 0.5 = 1200.
    ExpectNear(canvas->GetComponent<Canvas>()->rootFrame().rect, {0, 0, 640, 1200});
}

TEST_F(LayoutTest, ANestedCanvasIsLaidOutAsAnElementOfItsParent) {
    auto& inner = Element(*canvas, {0, 0}, {0, 0}, {0, 0}, {10, 10}, {100, 100});
    inner.gameObject().AddComponent<Canvas>();
    auto& child = Element(inner.gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    EXPECT_FALSE(inner.gameObject().GetComponent<Canvas>()->isRootCanvas());
    // Stretched over the inner canvas, the child gets that element's 100 by 100, not the whole
    // screen as it would under a root canvas.
    ExpectNear(child.screenRect(), {10, 10, 100, 100});
}

TEST_F(LayoutTest, AnElementCanBePlacedByItsPivotAtAScreenPoint) {
    // The same screen point needs another offset for each anchor, for example (-440, -836) from
    // the upper right corner, so a placement that forgot the anchor would pass for the first one
    // alone.
    for (Vector2 anchor : {Vector2{0, 0}, Vector2{0.5f, 0.5f}, Vector2{1, 1}}) {
        RectTransform& label = Element(*canvas, anchor, anchor, {0.5f, 0}, {0, 0}, {120, 40});
        label.SetPivotScreenPosition({200, 300});
        const Rect placed = label.screenRect();
        ExpectNear(Vector2{placed.x + placed.width / 2, placed.y}, Vector2{200, 300});
    }
}

} // namespace
