// A child's place among its siblings, which the canvas draws in: read, moved, clamped to the
// end, and left alone for a root.
#include "engine/scene/World.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Gives a parent four children with one-letter names and spells out their order after each move,
// so an order reads as a short word.
class SiblingOrderTest : public Testing::EngineTest {
protected:
    std::string Order(const Engine::GameObject& parent) {
        std::string names;
        for (const auto& child : parent.children()) names += child->name();
        return names;
    }
    Engine::World& world = Engine::World::Current();
};

TEST_F(SiblingOrderTest, AChildMovesToTheIndexGivenAndPastTheEndMeansLast) {
    auto& parent = world.CreateObject("p");
    std::vector<Engine::GameObject*> kids;
    for (const char* name : {"a", "b", "c", "d"}) {
        kids.push_back(&world.CreateObject(name));
        kids.back()->SetParent(&parent);
    }
    EXPECT_EQ(kids[2]->siblingIndex(), 2u);
    struct Case { std::size_t child; std::size_t index; const char* order; };
    // The moves build on each other, and child is the place in creation order. The index counts
    // with the child already taken out: from "dabc", d moved to 2 goes into "abc" after b, giving
    // "abdc". Index 99 is cut to the end, and c moved to its own place 2 changes nothing.
    for (Case c : {Case{3, 0, "dabc"}, Case{3, 2, "abdc"}, Case{0, 99, "bdca"}, Case{2, 2, "bdca"}}) {
        kids[c.child]->SetSiblingIndex(c.index);
        EXPECT_EQ(Order(parent), c.order) << c.child << " to " << c.index;
    }
    EXPECT_EQ(kids[0]->siblingIndex(), 3u);

    auto& root = world.CreateObject("root");
    root.SetSiblingIndex(0);
    EXPECT_EQ(root.siblingIndex(), 0u);
    EXPECT_EQ(root.parent(), nullptr);
}

} // namespace
