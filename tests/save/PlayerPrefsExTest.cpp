// The save store's typed operations, wrapped lists and dictionaries, and what it does
// with stored texts that are not what they should be.
#include "save/PlayerPrefsEx.h"

#include "engine/storage/KeyValueStore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Engine::PlayerPrefs;

// The default member values matter: a missing or unreadable object is expected to read back as
// Slot{}, which is id 0 and an empty name. The defaulted comparison checks both fields.
struct Slot {
    int id = 0;
    std::string name;
    friend bool operator==(const Slot&, const Slot&) = default;
};
// Generates the JSON conversions as free functions that the library finds by argument-dependent
// lookup, so this has to stay in the same namespace as Slot.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Slot, id, name)

class PlayerPrefsExTest : public Testing::EngineTest {
protected:
    // The EngineTest constructor runs first and has already switched to the memory store, so the
    // reset happens with no file open.
    PlayerPrefsExTest() { PlayerPrefsEx::Reset(); }
};

TEST_F(PlayerPrefsExTest, AnEmptyStoreGivesTheDefaults) {
    EXPECT_EQ(PlayerPrefsEx::GetInt("K", 5), 5);
    EXPECT_EQ(PlayerPrefsEx::GetInt("K"), 0);
    EXPECT_EQ(PlayerPrefsEx::GetString("K"), "");
    EXPECT_EQ(PlayerPrefsEx::GetFloat("K"), 0.0f);
    EXPECT_EQ(PlayerPrefsEx::GetLong("K"), 0);
    EXPECT_FALSE(PlayerPrefsEx::HasKey("K"));
    EXPECT_TRUE(PlayerPrefsEx::GetList<int>("K").empty());
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's argument in two.
    EXPECT_TRUE((PlayerPrefsEx::GetDict<std::string, int>("K").empty()));
    EXPECT_EQ(PlayerPrefsEx::GetObject<Slot>("K"), Slot{});
    EXPECT_TRUE(PlayerPrefs::Store().entries().empty());  // reading stored nothing
}

TEST_F(PlayerPrefsExTest, TypedValuesRoundTrip) {
    PlayerPrefsEx::SetInt("i", -3);
    PlayerPrefsEx::SetFloat("f", 0.125f);
    PlayerPrefsEx::SetString("s", "名無しのリス");
    // Nine billion does not fit in 32 bits, so narrowing anywhere on the way in or out would
    // change the value. Likewise 0.125 is a power of two, which makes the exact float comparison
    // valid.
    PlayerPrefsEx::SetLong("l", -9'000'000'000LL);
    EXPECT_EQ(PlayerPrefsEx::GetInt("i", 7), -3);
    EXPECT_EQ(PlayerPrefsEx::GetFloat("f"), 0.125f);
    EXPECT_EQ(PlayerPrefsEx::GetString("s"), "名無しのリス");
    EXPECT_EQ(PlayerPrefsEx::GetLong("l"), -9'000'000'000LL);
    EXPECT_EQ(PlayerPrefs::Store().entries().size(), 12u);  // three entries a key
}

TEST_F(PlayerPrefsExTest, DeleteKeyRemovesAllThreeEntriesAndDeleteAllEverything) {
    PlayerPrefsEx::SetInt("K", 1);
    PlayerPrefsEx::DeleteKey("K");
    EXPECT_FALSE(PlayerPrefsEx::HasKey("K"));
    // HasKey alone would not show a companion entry left behind, so the raw store is checked as
    // well.
    EXPECT_TRUE(PlayerPrefs::Store().entries().empty());

    PlayerPrefsEx::SetInt("K", 1);
    // Goes straight to the underlying store, without the extra entries a guarded write adds.
    // DeleteAll must clear this too, not just keys written through PlayerPrefsEx.
    PlayerPrefs::SetString("other writer", "x");
    PlayerPrefsEx::DeleteAll();
    EXPECT_TRUE(PlayerPrefs::Store().entries().empty());
}

TEST_F(PlayerPrefsExTest, SaveFalseLeavesTheFlushToALaterWrite) {
    Testing::TempDir dir;
    PlayerPrefs::Open(dir / "prefs.db");
    PlayerPrefsEx::SetInt("total_eat_count", 4, false);
    EXPECT_GT(PlayerPrefs::Store().pendingChanges(), 0u);
    // Leaves out the third argument, so this write flushes, and the flush covers the whole store:
    // the earlier total_eat_count change goes with it and the pending count drops to zero.
    PlayerPrefsEx::SetInt("BGMMute", 1);
    EXPECT_EQ(PlayerPrefs::Store().pendingChanges(), 0u);
    // Takes the shared store off the file before dir's destructor removes the folder at the end of
    // the test.
    PlayerPrefs::UseMemory();
}

TEST_F(PlayerPrefsExTest, ASavePointFlushesOnceWhenTheOutermostEnds) {
    Testing::TempDir dir;
    PlayerPrefs::Open(dir / "prefs.db");
    {
        PlayerPrefsEx::SavePoint outer;
        PlayerPrefsEx::SetInt("ActorModelHungry0", 4000000);
        {
            PlayerPrefsEx::SavePoint inner;
            PlayerPrefsEx::SetInt("ActorModelHeight0", 1000000);
            // Even an explicit Save is held back while a save point is open, just like the flush
            // that SetInt would otherwise do.
            PlayerPrefsEx::Save();
        }
        EXPECT_GT(PlayerPrefs::Store().pendingChanges(), 0u);  // the inner one ended: still nothing written
        PlayerPrefsEx::SetInt("LastUpdateTime0", 1767225600);
    }
    EXPECT_EQ(PlayerPrefs::Store().pendingChanges(), 0u);
    // Opens the same path again, so the value is read back after a reopen and the test does not
    // rest on the pending count alone.
    PlayerPrefs::Open(dir / "prefs.db");
    EXPECT_EQ(PlayerPrefsEx::GetInt("LastUpdateTime0"), 1767225600);
    PlayerPrefs::UseMemory();
}

// A save point left by an exception must not flush, because the group of writes is incomplete, yet
// it must still give up its nesting level. Otherwise next would count as an inner save point and
// its end would write nothing.
TEST_F(PlayerPrefsExTest, ASavePointCutShortByAnExceptionWritesNothingHalfDone) {
    Testing::TempDir dir;
    PlayerPrefs::Open(dir / "prefs.db");
    try {
        PlayerPrefsEx::SavePoint savePoint;
        PlayerPrefsEx::SetInt("ActorModelHungry0", 4000000);
        throw std::runtime_error("a hook failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_GT(PlayerPrefs::Store().pendingChanges(), 0u);
    {
        PlayerPrefsEx::SavePoint next;
        // Passing false means this write asks for no flush itself, so the one checked below comes
        // from the end of next.
        PlayerPrefsEx::SetInt("LastUpdateTime0", 1767225600, false);
    }
    EXPECT_EQ(PlayerPrefs::Store().pendingChanges(), 0u);  // the next save point takes it along
    PlayerPrefs::UseMemory();
}

TEST_F(PlayerPrefsExTest, ListsDictionariesAndObjectsRoundTrip) {
    Testing::ConsoleCapture console;
    PlayerPrefsEx::SetList<int>("ids", {1, 2, 3});
    EXPECT_EQ(PlayerPrefsEx::GetList<int>("ids"), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(console.Contains("SaveList:[1,2,3]"));
    EXPECT_TRUE(console.Contains("List:[1,2,3]"));
    // Lists are stored wrapped: the raw string is not JSON until Deserialize has unwrapped it.
    EXPECT_EQ(PlayerPrefsEx::Deserialize(PlayerPrefsEx::GetString("ids")), "[1,2,3]");

    PlayerPrefsEx::SetList<std::string>("names", {"名無しのリス", ""});
    EXPECT_EQ(PlayerPrefsEx::GetList<std::string>("names"), (std::vector<std::string>{"名無しのリス", ""}));

    // JSON object keys are text, so integer keys must be converted both ways. As text "10" sorts
    // before "3", but the map read back orders them as numbers again.
    std::map<int, std::string> byId{{3, "c"}, {10, "j"}};
    PlayerPrefsEx::SetDict("byId", byId);
    EXPECT_EQ((PlayerPrefsEx::GetDict<int, std::string>("byId")), byId);
    std::map<std::string, long long> byName{{"a", 1}, {"b", 5'000'000'000LL}};
    PlayerPrefsEx::SetDict("byName", byName);
    EXPECT_EQ((PlayerPrefsEx::GetDict<std::string, long long>("byName")), byName);

    PlayerPrefsEx::SetObject("slot", Slot{4, "どんぐり"});
    // Unlike lists and dictionaries, an object is stored as plain JSON text without the wrapping,
    // so this exact string is part of the save format.
    EXPECT_EQ(PlayerPrefsEx::GetString("slot"), R"({"id":4,"name":"どんぐり"})");
    EXPECT_EQ(PlayerPrefsEx::GetObject<Slot>("slot"), (Slot{4, "どんぐり"}));
}

// Every text is written through SetString, so its guard entries match and the read reaches the
// decoding step. Each layer is then broken in turn: Base64, records, JSON syntax, shape, item
// type, depth and repeated keys. None may throw, and each must leave a log line.
TEST_F(PlayerPrefsExTest, MalformedStoredTextsGiveEmptyCollectionsAndALogLine) {
    struct Case { const char* what; std::string stored; };
    const Case cases[] = {
        {"not Base64", "%%%not base64%%%"},
        {"Base64 of no record stream", "AAAA"},
        {"records of no JSON", PlayerPrefsEx::Serialize("[1,2")},
        {"JSON of the wrong shape", PlayerPrefsEx::Serialize(R"({"a":1})")},
        {"items of the wrong type", PlayerPrefsEx::Serialize(R"(["x"])")},
        // Another program's hostile values: refused before anything walks them.
        {"nested deeper than any save", PlayerPrefsEx::Serialize(std::string(50000, '[') + std::string(50000, ']'))},
        {"a key twice", PlayerPrefsEx::Serialize(R"({"1": 1, "1": 2})")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case, so a line logged by an earlier case cannot satisfy the
        // check below.
        Testing::ConsoleCapture console;
        PlayerPrefsEx::SetString("K", c.stored);  // passes its check: only the content is bad
        EXPECT_TRUE(PlayerPrefsEx::GetList<int>("K").empty());
        EXPECT_TRUE((PlayerPrefsEx::GetDict<int, int>("K").empty()));
        EXPECT_FALSE(console.lines().empty());
    }
    // Objects are read from unwrapped JSON, so these texts go in without Serialize. The last one
    // repeats id, and must give a default Slot rather than id 4 or 5.
    for (const std::string& text : {std::string("not json"), std::string(50000, '[') + std::string(50000, ']'),
                                    std::string(R"({"id": 4, "id": 5, "name": "x"})")}) {
        Testing::ConsoleCapture console;
        PlayerPrefsEx::SetString("K", text);
        // Only the first 40 characters go into a failure message, since the nested text is 100,000
        // characters long.
        EXPECT_EQ(PlayerPrefsEx::GetObject<Slot>("K"), Slot{}) << text.substr(0, 40);
        EXPECT_FALSE(console.lines().empty());
    }
    // A number followed by other characters is refused as a whole; accepting the leading digits
    // would give 12.
    PlayerPrefsEx::SetString("K", "12abc");
    EXPECT_EQ(PlayerPrefsEx::GetLong("K"), 0);
}

TEST_F(PlayerPrefsExTest, AListThatFailsItsCheckReadsEmpty) {
    PlayerPrefsEx::SetList<int>("ids", {1});
    // Replaces only the value and leaves the guard entries written for [1]. The new text is itself
    // well wrapped and valid JSON, so an empty result can come only from the failed check.
    PlayerPrefs::SetString("ids", PlayerPrefsEx::Serialize("[1,2]"));
    EXPECT_TRUE(PlayerPrefsEx::GetList<int>("ids").empty());
}

TEST_F(PlayerPrefsExTest, WrappingRoundTripsAndPadsToTheBufferCapacity) {
    // The Base64 length follows from the buffer's capacity, not the text's length. The buffer
    // starts at 256 bytes and doubles: 256 bytes encode to 4 * 86 = 344 characters, 512 to 684,
    // 1024 to 1368 and 2048 to 2732. At the sizes tried from 231 up, the records add 25 bytes, so
    // 231 fills 256 exactly and 232 needs 512.
    struct Case { std::string text; std::size_t base64Length; };
    const Case cases[] = {
        {"", 344},
        {"[0,1,2]", 344},
        {"名無しのリス", 344},
        {std::string(231, 'a'), 344},  // records fill exactly 256 bytes
        {std::string(232, 'a'), 684},  // one byte more doubles the buffer
        {std::string(990, 'x'), 1368},   // 1015 bytes of records: a 1024-byte buffer
        {std::string(1000, 'x'), 2732},  // 1025 bytes: 2048
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        std::string wrapped = PlayerPrefsEx::Serialize(c.text);
        EXPECT_EQ(wrapped.size(), c.base64Length);
        EXPECT_EQ(PlayerPrefsEx::Deserialize(wrapped), c.text);
    }
    // Failure is nullopt and not an empty string, because an empty text is a valid thing to wrap,
    // as the first case shows.
    EXPECT_EQ(PlayerPrefsEx::Deserialize("not base64"), std::nullopt);
}

} // namespace
