// The key-to-object cache.
#include "framework/data/Heap.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using Client::Framework::Dao::Heap;

// Checks that the cache keeps the first value stored under a key until AllClear drops it, and that
// the cache object itself stays the same.
class HeapTest : public Testing::EngineTest {};

TEST_F(HeapTest, SetGetAndClear) {
    Testing::ConsoleCapture console;
    Heap& heap = Heap::Instance();
    heap.Set("Client.Game.Model.Master.ItemMaster", 5);
    EXPECT_TRUE(heap.HasKey("Client.Game.Model.Master.ItemMaster"));
    EXPECT_EQ(std::any_cast<int>(heap.Get("Client.Game.Model.Master.ItemMaster")), 5);
    heap.Set("Client.Game.Model.Master.ItemMaster", 6);  // the caller's error: refused
    EXPECT_EQ(std::any_cast<int>(heap.Get("Client.Game.Model.Master.ItemMaster")), 5);
    EXPECT_TRUE(console.Contains("is set already"));
    // An absent key gives an empty std::any, so test has_value first: any_cast by value throws on
    // an empty one.
    EXPECT_FALSE(heap.Get("absent").has_value());
    heap.AllClear();
    EXPECT_FALSE(heap.HasKey("Client.Game.Model.Master.ItemMaster"));
    EXPECT_EQ(&Heap::Instance(), &heap);
}

} // namespace
