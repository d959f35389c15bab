// Placement through the parent chain, and re-parenting that keeps or resets it.
#include "engine/scene/World.h"

#include "support/Near.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using Testing::ExpectNear;

using namespace Engine;

// Places objects under moved, turned and scaled parents and compares world and local values with
// ones worked out by hand. Values set locally are read back in world space and the other way
// round, so both directions of the conversion are covered. The last test follows names down the
// same parent links.
class TransformTest : public Testing::EngineTest {
protected:
    World& world = World::Current();
};

TEST_F(TransformTest, WorldPlacementFollowsTheParents) {
    auto& root = world.CreateObject("root");
    root.transform().SetLocalPosition({10, 0, 0});
    root.transform().SetLocalEulerAngles({0, 90, 0});
    root.transform().SetLocalScale({2, 2, 2});
    auto& child = world.CreateObject("child");
    child.SetParent(&root, false);
    child.transform().SetLocalPosition({0, 0, 1});
    // Scale comes first, then rotation, then position: (0, 0, 1) doubles to (0, 0, 2), the quarter
    // turn about y carries it to (2, 0, 0), and the root's 10 makes 12.
    ExpectNear(child.transform().position(), {12, 0, 0});
    ExpectNear(child.transform().lossyScale(), {2, 2, 2});
    child.transform().SetPosition({10, 4, 0});
    // The inverse: taking off the root's position leaves (0, 4, 0), the turn about y does not
    // touch it, and halving gives 2.
    ExpectNear(child.transform().localPosition(), {0, 2, 0});
}

TEST_F(TransformTest, ReparentingKeepsOrResetsTheWorldPlacement) {
    auto& parent = world.CreateObject("parent");
    parent.transform().SetLocalPosition({5, 5, 5});
    parent.transform().SetLocalScale({2, 2, 2});
    auto& kept = world.CreateObject("kept");
    kept.transform().SetLocalPosition({1, 1, 1});
    // By default the world placement stays and the local values are worked out anew: (1 - 5) / 2 =
    // -2, and a scale of 1 / 2.
    kept.SetParent(&parent);
    ExpectNear(kept.transform().position(), {1, 1, 1});
    ExpectNear(kept.transform().localPosition(), {-2, -2, -2});
    ExpectNear(kept.transform().localScale(), {0.5f, 0.5f, 0.5f});

    auto& moved = world.CreateObject("moved");
    moved.transform().SetLocalPosition({1, 1, 1});
    // With false the local values stay and the world placement changes: 1 * 2 + 5 = 7.
    moved.SetParent(&parent, false);
    ExpectNear(moved.transform().position(), {7, 7, 7});
    moved.SetParent(nullptr);
    ExpectNear(moved.transform().position(), {7, 7, 7});
}

TEST_F(TransformTest, FindWalksChildNames) {
    auto& canvas = world.CreateObject("Canvas");
    auto& footer = world.CreateObject("Footer");
    auto& button = world.CreateObject("FoodButton");
    footer.SetParent(&canvas);
    button.SetParent(&footer);
    EXPECT_EQ(canvas.Find("Footer/FoodButton"), &button);
    EXPECT_EQ(canvas.Find("Footer/Nothing"), nullptr);
    // An empty path names the object itself.
    EXPECT_EQ(canvas.Find(""), &canvas);
    EXPECT_EQ(world.Find("Canvas/Footer/FoodButton"), &button);
    EXPECT_EQ(world.Find("Canvas"), &canvas);
    // A first name that matches no root ends the search, though a "Footer" exists elsewhere.
    EXPECT_EQ(world.Find("Nothing/Footer"), nullptr);
}

} // namespace
