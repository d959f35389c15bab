// Placement through the parent chain, kept until something above changes, and
// re-parenting that keeps or resets it.
#include "engine/scene/World.h"

#include "support/Near.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using Testing::ExpectNear;

using namespace Engine;

// Checks world placement through parents in two ways: against positions worked out by hand, and
// against matrices and rotations rebuilt from the local values up the chain. The rebuilt ones test
// the values a transform keeps: they are read once, something above or in the leaf is changed, and
// the next read must equal the rebuilt result bit for bit. The last test looks objects up by paths
// of names.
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
    // With false the local values stay as they are and are read from the new parent.
    child.SetParent(&root, false);
    child.transform().SetLocalPosition({0, 0, 1});
    // The local (0, 0, 1) is scaled by 2 to (0, 0, 2), turned 90 degrees about y to (2, 0, 0),
    // then moved by the root's (10, 0, 0).
    ExpectNear(child.transform().position(), {12, 0, 0});
    ExpectNear(child.transform().lossyScale(), {2, 2, 2});
    child.transform().SetPosition({10, 4, 0});
    // The way back: (10, 4, 0) less the root's position is (0, 4, 0), the turn about y leaves it
    // alone, and halving gives (0, 2, 0).
    ExpectNear(child.transform().localPosition(), {0, 2, 0});
}

TEST_F(TransformTest, ReparentingKeepsOrResetsTheWorldPlacement) {
    auto& parent = world.CreateObject("parent");
    parent.transform().SetLocalPosition({5, 5, 5});
    parent.transform().SetLocalScale({2, 2, 2});
    auto& kept = world.CreateObject("kept");
    kept.transform().SetLocalPosition({1, 1, 1});
    kept.SetParent(&parent);
    ExpectNear(kept.transform().position(), {1, 1, 1});
    // Keeping the place means solving for the local values: (1 - 5) / 2 = -2, and a scale of 1 / 2
    // = 0.5.
    ExpectNear(kept.transform().localPosition(), {-2, -2, -2});
    ExpectNear(kept.transform().localScale(), {0.5f, 0.5f, 0.5f});

    auto& moved = world.CreateObject("moved");
    moved.transform().SetLocalPosition({1, 1, 1});
    moved.SetParent(&parent, false);
    // Here the local (1, 1, 1) is kept, so the place becomes 5 + 2 * 1 = 7. Leaving the parent by
    // the default then keeps that 7.
    ExpectNear(moved.transform().position(), {7, 7, 7});
    moved.SetParent(nullptr);
    ExpectNear(moved.transform().position(), {7, 7, 7});
}

// The world matrix and rotation as made from the chain of local values, nothing kept.
Matrix4x4 MadeMatrix(const Transform& transform) {
    const Matrix4x4 local = Matrix4x4::TRS(transform.localPosition(), transform.localRotation(), transform.localScale());
    // Recurses up to the root. The parent's matrix stands on the left, so the local placement is
    // applied first.
    return transform.parent() ? MadeMatrix(*transform.parent()) * local : local;
}
// Multiplies rotations alone, parent on the left, so scales in the chain play no part.
Quaternion MadeRotation(const Transform& transform) {
    return transform.parent() ? MadeRotation(*transform.parent()) * transform.localRotation() : transform.localRotation();
}

TEST_F(TransformTest, AKeptWorldPlacementFollowsEveryChangeAboveIt) {
    auto& root = world.CreateObject("root");
    auto& middle = world.CreateObject("middle");
    auto& other = world.CreateObject("other");
    auto& leaf = world.CreateObject("leaf");
    middle.SetParent(&root, false);
    leaf.SetParent(&middle, false);
    other.transform().SetLocalPosition({-3, 1, 0});
    leaf.transform().SetLocalPosition({1, 2, 3});
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The changes add up: each starts from the state the one before it left, so their order
    // matters. The move that keeps its place, for example, begins under the other parent.
    const Change changes[] = {
        {"root position", [&] { root.transform().SetLocalPosition({10, 0, 0}); }},
        {"root rotation", [&] { root.transform().SetLocalRotation(Quaternion::Euler({0, 90, 0})); }},
        {"middle euler angles", [&] { middle.transform().SetLocalEulerAngles({30, 0, 10}); }},
        {"middle scale", [&] { middle.transform().SetLocalScale({2, 0.5f, 1}); }},
        {"middle world position", [&] { middle.transform().SetPosition({4, 4, 4}); }},
        {"middle world rotation", [&] { middle.transform().SetRotation(Quaternion::Euler({0, 0, 45})); }},
        {"middle placement", [&] { middle.transform().SetWorldPlacement({1, 0, 0}, Quaternion::Euler({5, 5, 5}), {3, 3, 3}); }},
        {"middle moved under another", [&] { middle.SetParent(&other, false); }},
        {"middle moved keeping its place", [&] { middle.SetParent(&root, true); }},
        {"middle made a root", [&] { middle.SetParent(nullptr, false); }},
        {"leaf position", [&] { leaf.transform().SetLocalPosition({0, -1, 0}); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        // Asked for first, so that the values are kept when the change comes.
        (void)leaf.transform().localToWorldMatrix();
        (void)leaf.transform().rotation();
        change.apply();
        const Matrix4x4 kept = leaf.transform().localToWorldMatrix(), made = MadeMatrix(leaf.transform());
        // Compares bits, which is stricter than nearly equal: the kept matrix has to come from the
        // same products in the same order, and even 0 and -0 would differ.
        EXPECT_EQ(std::memcmp(kept.m, made.m, sizeof kept.m), 0);
        const Quaternion rotation = leaf.transform().rotation(), madeRotation = MadeRotation(leaf.transform());
        EXPECT_EQ(std::memcmp(&rotation, &madeRotation, sizeof rotation), 0);
        const Vector3 position = leaf.transform().position();
        // The matrix applied to the origin gives its translation. A tolerance is enough here, as
        // the position may be worked out by another route.
        ExpectNear(position, made.MultiplyPoint3x4({0, 0, 0}));
    }
}

TEST_F(TransformTest, FindWalksChildNames) {
    auto& canvas = world.CreateObject("Canvas");
    auto& footer = world.CreateObject("Footer");
    auto& button = world.CreateObject("FoodButton");
    footer.SetParent(&canvas);
    button.SetParent(&footer);
    // The path starts below the object searched, so its own name is left out.
    EXPECT_EQ(canvas.Find("Footer/FoodButton"), &button);
    EXPECT_EQ(canvas.Find("Footer/Nothing"), nullptr);
    EXPECT_EQ(canvas.Find(""), &canvas);
    // A search of the world starts at the roots, so here the root's name comes first.
    EXPECT_EQ(world.Find("Canvas/Footer/FoodButton"), &button);
    EXPECT_EQ(world.Find("Canvas"), &canvas);
    EXPECT_EQ(world.Find("Nothing/Footer"), nullptr);
}

} // namespace
