// The layout that keeps label panels apart: where panels land from piles, edges and spaced
// starts, how they slide there frame by frame, and the order they are drawn in.
#include "game/view/PanelLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

using Client::Game::View::PanelLayout;
using Engine::Rect;

constexpr Rect kScreen{0, 0, 640, 1136};
constexpr float kGap = 4;
constexpr float kW = 220, kH = 110;

PanelLayout::Panel At(int id, float x, float y, float depth) { return {id, {x, y, kW, kH}, depth}; }

float Shift(const Rect& a, const Rect& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Every pair at least the gap apart (on one axis), every panel on the screen.
void ExpectApartAndInside(const std::vector<Rect>& placed, float gap, const std::string& label) {
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const Rect& a = placed[i];
        EXPECT_TRUE(a.x >= kScreen.x - 0.01f && a.y >= kScreen.y - 0.01f && a.x + a.width <= kScreen.width + 0.01f &&
                    a.y + a.height <= kScreen.height + 0.01f)
            << label << ": panel " << i << " at " << a.x << ", " << a.y;
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            const Rect& b = placed[j];
            const bool apartX = a.x + a.width + gap <= b.x + 0.02f || b.x + b.width + gap <= a.x + 0.02f;
            const bool apartY = a.y + a.height + gap <= b.y + 0.02f || b.y + b.height + gap <= a.y + 0.02f;
            EXPECT_TRUE(apartX || apartY) << label << ": panels " << i << " and " << j;
        }
    }
}

TEST(PanelLayoutTest, PanelsEndApartOnTheScreenAndNearTheirPets) {
    struct Case {
        const char* label;
        std::vector<PanelLayout::Panel> panels;
        float maxShift;                    // how far any panel may go from its wanted place
        std::vector<Rect> exactly = {};    // when the result is known to the pixel
    };
    std::vector<PanelLayout::Panel> heap;
    for (int i = 0; i < 8; ++i) heap.push_back(At(i, 200 + 3.0f * static_cast<float>(i), 600 + 2.0f * static_cast<float>(i), static_cast<float>(i)));
    std::vector<PanelLayout::Panel> cornerHeap;
    for (int i = 0; i < 8; ++i) cornerHeap.push_back(At(i, 560 - 2.0f * static_cast<float>(i), 1100 - 3.0f * static_cast<float>(i), static_cast<float>(8 - i)));
    const std::vector<Case> cases{
        // Half the panel's height and the gap each, the nearer one below.
        {"two on one spot", {At(1, 210, 500, 2), At(2, 210, 500, 1)}, 57.01f,
         {{210, 557, kW, kH}, {210, 443, kW, kH}}},
        // At worst a column of eight across the heap: four panels and their gaps from its middle.
        {"eight in a heap", heap, 4 * (kH + kGap) + 24},
        // At worst a column of eight down from the corner.
        {"eight in a heap in the top right corner", cornerHeap, 7 * (kH + kGap)},
        {"left edge", {At(1, -50, 500, 1)}, 50.01f, {{0, 500, kW, kH}}},
        {"right edge", {At(1, 500, 500, 1)}, 80.01f, {{420, 500, kW, kH}}},
        {"top edge", {At(1, 200, 1100, 1)}, 74.01f, {{200, 1026, kW, kH}}},
        {"bottom edge", {At(1, 200, -30, 1)}, 30.01f, {{200, 0, kW, kH}}},
        {"two in the bottom left corner", {At(1, -40, -40, 1), At(2, -30, -20, 2)}, 200},
        {"already apart", {At(1, 0, 0, 3), At(2, 224, 0, 1), At(3, 0, 114, 2), At(4, 400, 900, 5)}, 0,
         {{0, 0, kW, kH}, {224, 0, kW, kH}, {0, 114, kW, kH}, {400, 900, kW, kH}}},
    };
    for (const Case& c : cases) {
        const std::vector<Rect> placed = PanelLayout::Arrange(c.panels, kScreen, kGap);
        ASSERT_EQ(placed.size(), c.panels.size()) << c.label;
        ExpectApartAndInside(placed, kGap, c.label);
        for (std::size_t i = 0; i < placed.size(); ++i) {
            EXPECT_LE(Shift(placed[i], c.panels[i].wanted), c.maxShift) << c.label << ": panel " << i;
            EXPECT_EQ(placed[i].width, kW);
            if (!c.exactly.empty()) {
                EXPECT_NEAR(placed[i].x, c.exactly[i].x, 0.01f) << c.label << ": panel " << i;
                EXPECT_NEAR(placed[i].y, c.exactly[i].y, 0.01f) << c.label << ": panel " << i;
            }
        }
    }
}

TEST(PanelLayoutTest, APanelTooBigForTheScreenSticksToItsBottomLeft) {
    const std::vector<Rect> placed = PanelLayout::Arrange({{1, {100, 100, 800, 1200}, 0}}, kScreen, kGap);
    EXPECT_EQ(placed[0].x, 0);
    EXPECT_EQ(placed[0].y, 0);
}

// A lone panel follows its pet exactly; a newcomer on its spot makes it slide aside over a
// few frames, not jump; then both rest where the layout puts them.
TEST(PanelLayoutTest, PanelsSlideToTheirPlacesWithTheFrameTime) {
    PanelLayout layout;
    PanelLayout again;
    const float dt = 1.0f / 60;
    for (int frame = 0; frame < 10; ++frame) {
        const std::vector<PanelLayout::Panel> lone{At(1, 100 + 5.0f * static_cast<float>(frame), 400, 2)};
        const Rect placed = layout.Step(lone, kScreen, dt)[0];
        again.Step(lone, kScreen, dt);
        EXPECT_EQ(placed, lone[0].wanted) << "frame " << frame;
    }
    const std::vector<PanelLayout::Panel> both{At(1, 145, 400, 2), At(2, 145, 400, 1)};
    const std::vector<Rect> target = PanelLayout::Arrange(both, kScreen, layout.gap);

    const std::vector<Rect> first = layout.Step(both, kScreen, dt);
    EXPECT_EQ(first[1], target[1]) << "a panel seen for the first time starts at its place";
    const float moved = first[0].y - 400, whole = target[0].y - 400;
    EXPECT_GT(moved, 0.0f);
    EXPECT_LT(moved, whole * 0.5f) << "one frame covers only part of the way";

    std::vector<Rect> last = first;
    float previous = moved;
    for (int frame = 0; frame < 60; ++frame) {
        last = layout.Step(both, kScreen, dt);
        EXPECT_GE(last[0].y - 400, previous) << "it never steps back";
        previous = last[0].y - 400;
    }
    EXPECT_EQ(last[0], target[0]) << "after a second it rests exactly in place";
    EXPECT_EQ(last[1], target[1]);

    // The same frames give the same picture.
    again.Step(both, kScreen, dt);
    std::vector<Rect> replay;
    for (int frame = 0; frame < 60; ++frame) replay = again.Step(both, kScreen, dt);
    EXPECT_EQ(replay[0], last[0]);

    // A longer frame covers more of the way than a short one.
    PanelLayout slow, fast;
    const std::vector<PanelLayout::Panel> alone{At(1, 145, 400, 2)};
    slow.Step(alone, kScreen, dt);
    fast.Step(alone, kScreen, dt);
    EXPECT_LT(slow.Step(both, kScreen, dt)[0].y, fast.Step(both, kScreen, 4 * dt)[0].y);

    // Labels hidden for a while, then shown: forgetting the panels is what a step without
    // any does, and both start the panels anew at their places.
    PanelLayout stepped, forgot;
    for (PanelLayout* each : {&stepped, &forgot}) each->Step(alone, kScreen, dt), each->Step(both, kScreen, dt);
    stepped.Step({}, kScreen, dt);
    forgot.Forget();
    const std::vector<Rect> shownAgain = stepped.Step(both, kScreen, dt);
    EXPECT_EQ(shownAgain, forgot.Step(both, kScreen, dt));
    EXPECT_EQ(shownAgain, target);
}

TEST(PanelLayoutTest, TheNearestPanelIsDrawnLast) {
    const std::vector<PanelLayout::Panel> panels{At(1, 0, 0, 5), At(2, 0, 0, 1), At(3, 0, 0, 3), At(4, 0, 0, 3)};
    EXPECT_EQ(PanelLayout::DrawOrder(panels), (std::vector<std::size_t>{0, 2, 3, 1}));
    EXPECT_TRUE(PanelLayout::DrawOrder({}).empty());
}

} // namespace
