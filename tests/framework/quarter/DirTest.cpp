// Grid directions: turning, their vectors, and the direction of any vector.
#include "framework/quarter/Dir.h"

#include <gtest/gtest.h>

namespace {

using Client::Game::Math::Dir;
using Engine::Vector3;

TEST(DirTest, Turns) {
    struct Case {
        int dir, rev, right, left;
    };
    // Turning right adds one, left takes one away and reversing adds two, all wrapping at four: 3
    // turned right is 0, and 0 turned left is 3.
    const Case cases[] = {{0, 2, 1, 3}, {1, 3, 2, 0}, {2, 0, 3, 1}, {3, 1, 0, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(Dir::RevDir(c.dir), c.rev) << c.dir;
        EXPECT_EQ(Dir::RightDir(c.dir), c.right) << c.dir;
        EXPECT_EQ(Dir::LeftDir(c.dir), c.left) << c.dir;
    }
}

TEST(DirTest, VectorsAndBack) {
    for (int dir : Dir::Around) EXPECT_EQ(Dir::Vector2Dir(Dir::Dir2Vector(dir)), dir);
    EXPECT_EQ(Dir::Dir2Vector(Dir::Up), (Vector3{0, 1, 0}));
    EXPECT_EQ(Dir::Dir2Vector(Dir::Left), (Vector3{-1, 0, 0}));
    EXPECT_EQ(Dir::Dir2Vector(Dir::None), Vector3::Zero());
    // A number outside the four directions gives the zero vector instead of failing.
    EXPECT_EQ(Dir::Dir2Vector(-1), Vector3::Zero());
}

TEST(DirTest, TheDirectionOfAVector) {
    struct Case {
        Vector3 vec;
        int dir;
    };
    // The larger of x and y decides, and a tie goes to the horizontal: (3, 3) is Right and (-3,
    // -3) is Left. The z part never counts, so (0, 0, 5) has no direction.
    const Case cases[] = {
        {{0, 0, 5}, Dir::None},     {{3, 3, 0}, Dir::Right},   {{-3, 3, 0}, Dir::Left},
        {{0.2f, -7, 0}, Dir::Down}, {{-3, -3, 0}, Dir::Left},  {{0.1f, 4, 9}, Dir::Up},
        {{1e-7f, 0, 0}, Dir::None},  // too short to have a direction
    };
    for (const auto& c : cases) EXPECT_EQ(Dir::Vector2Dir(c.vec), c.dir) << c.vec.x << "," << c.vec.y;
}

} // namespace
