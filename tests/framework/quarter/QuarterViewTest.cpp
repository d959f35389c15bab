// The quarter-view projection of a 10 x 10 map with 64-pixel tiles, and back to cells.
#include "framework/quarter/QuarterView.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using Client::Game::Math::QuarterView;
using Engine::Vector3;

class QuarterViewTest : public Testing::EngineTest {
protected:
    // Compared with a tolerance, since the projected values are floats.
    static void ExpectNear(Vector3 actual, Vector3 expected) {
        EXPECT_NEAR(actual.x, expected.x, 1e-3f);
        EXPECT_NEAR(actual.y, expected.y, 1e-3f);
        EXPECT_NEAR(actual.z, expected.z, 1e-3f);
    }
};

TEST_F(QuarterViewTest, ProjectsDataCellsOntoTheDiamond) {
    auto& view = QuarterView::Instance();
    view.Initialize({10, 10, 0}, {64, 32});
    struct Case {
        Vector3 data, quarter;
    };
    // The map's middle, (5, 5), lands on the origin. A step in x moves by (32, -16) and one in y
    // by (-32, -16), so (0, 0) gives y = 5 * 16 + 5 * 16 = 160. In these cases z is y plus 10, the
    // map's size.
    const Case cases[] = {
        {{5, 5, 0}, {0, 0, 10}},   {{6, 5, 0}, {32, -16, -6}}, {{5, 6, 0}, {-32, -16, -6}},
        {{0, 0, 0}, {0, 160, 170}}, {{10, 10, 0}, {0, -160, -150}},
    };
    for (const auto& c : cases) ExpectNear(view.DataToQuarterPosition(c.data), c.quarter);
}

TEST_F(QuarterViewTest, FindsTheCellUnderAQuarterPosition) {
    auto& view = QuarterView::Instance();
    view.Initialize({10, 10, 0}, {64, 32});
    struct Case {
        Vector3 quarter, cell;
    };
    // (31, -16) works back to about (5.98, 5.02), hence cell (5, 5). Just past the top corner, (0,
    // 161) gives about -0.03 on both axes, which must round down to -1 and not towards 0.
    const Case cases[] = {
        {{31, -16, 0}, {5, 5, 0}}, {{32, -20, 0}, {6, 5, 0}}, {{-32, -20, 0}, {5, 6, 0}},
        {{0, 159, 0}, {0, 0, 0}},  {{0, 161, 0}, {-1, -1, 0}},  // the top corner
    };
    for (const auto& c : cases)
        EXPECT_EQ(view.QuarterToDataPosition(c.quarter), c.cell) << c.quarter.x << "," << c.quarter.y;
    // Every cell's centre comes back to that cell.
    for (float x = 0; x < 10; ++x)
        for (float y = 0; y < 10; ++y) {
            // The half offset keeps the point away from cell borders, where float error could tip
            // it into a neighbour.
            const Vector3 centre = view.DataToQuarterPosition({x + 0.5f, y + 0.5f, 0});
            EXPECT_EQ(view.QuarterToDataPosition({centre.x, centre.y, 0}), (Vector3{x, y, 0}));
        }
}

TEST_F(QuarterViewTest, StartsEmptyAndSizesAloneDoNotRecompute) {
    // Needs an instance that no earlier test has initialized.
    auto& view = QuarterView::Instance();
    EXPECT_EQ(&QuarterView::Instance(), &view);
    EXPECT_EQ(view.MapSize(), Vector3::Zero());
    EXPECT_EQ(view.DataToQuarterPosition({3, 4, 0}), Vector3::Zero());
    EXPECT_EQ(view.QuarterToDataPosition({3, 4, 0}), Vector3::Zero());
    view.SetMapSize({20, 8, 1});
    view.SetTilePixelSize({64, 32});
    // This conversion reads the map size directly, adding half of it: 1 + 10 and 2 + 4. It
    // therefore works without Initialize.
    EXPECT_EQ(view.WorldToQuarterPosition({1, 2, 3}), (Vector3{11, 6, 0}));
    EXPECT_EQ(view.DataToQuarterPosition({3, 4, 0}), (Vector3{0, 0, 8}));  // still the zero matrix
    view.Initialize({20, 8, 1}, {0, 0});  // no tile width: no inverse
    EXPECT_EQ(view.QuarterToDataPosition({3, 4, 0}), Vector3::Zero());
}

} // namespace
