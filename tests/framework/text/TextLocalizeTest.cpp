// The text table: its load timing, the language's column, lookups with arguments, tables
// of the wrong shape, and the label component that shows a key's text.
#include "framework/text/TextLocalize.h"
#include "framework/text/TextLocalizeManager.h"

#include "engine/resource/Resources.h"
#include "framework/resource/ResourceManager.h"
#include "engine/scene/World.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

namespace {

using Client::Framework::Text::FormatError;
using Client::Framework::Text::TextLocalize;
using Client::Framework::Text::TextLocalizeManager;

// Sets the locale variables for one test and puts back what was there.
class LocaleEnv {
public:
    // Starts each test from a known state: whatever locale the host has is saved, then all three
    // variables are removed. Without that, an LC_ALL set on the build machine would override the
    // LANG a test sets.
    LocaleEnv() {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            // The value is copied into a string because the pointer from getenv may stop being
            // valid once the environment changes. An unset variable is kept as nullopt, so it
            // stays distinct from one that is set but empty.
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
    }
    // Puts each variable back to its saved value, or removes it if it was absent. Instances may
    // nest: an inner one saves what the outer one left, and because it is destroyed first, the
    // outer one still restores the host's values last.
    ~LocaleEnv() {
        for (const auto& [name, value] : saved_) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
    }
    // Overwrites any present value. The change is undone only for names listed in kNames, so a
    // test that needs another variable must add it there first.
    void Set(const char* name, const char* value) { ::setenv(name, value, 1); }

private:
    // Both the saving loop and the clean start run over this list, so it has to hold each variable
    // that a test sets.
    static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Gives each test an empty asset folder and a cleared locale. A test first picks the language and
// writes the table, then calls Initialze, because a table that was read once is not read again.
class TextLocalizeTest : public Testing::EngineTest {
protected:
    // Members are built before the constructor body runs, so the temporary folder already exists
    // when it becomes the resource root.
    TextLocalizeTest() { Engine::Resources::SetRoot(assets.path()); }

    // Writes the table where the manager looks for Masters/TextModel. A second call replaces the
    // content, which lets one test change the file after it has been read.
    void WriteTable(const std::string& json) {
        std::filesystem::create_directories(assets / "Masters");
        // The stream is a temporary, so it is flushed and closed at the end of this statement. The
        // file is complete before a following Initialze can read it.
        std::ofstream(assets / "Masters" / "TextModel.json") << json;
    }

    LocaleEnv locale;
    Testing::TempDir assets;
};

// The rows are chosen for their edge cases: "Count" occurs twice with different texts, "Braces"
// mixes a placeholder with doubled braces, "OnlyJp" has no English column, and "Two" needs two
// arguments.
constexpr const char* kTable = R"([
  {"id": "Count", "jp": "{0}匹", "en": "{0} pets"},
  {"id": "Braces", "jp": "{0}と{{x}}", "en": "{0} and {{x}}"},
  {"id": "OnlyJp", "jp": "日本語"},
  {"id": "Two", "jp": "{0}{1}", "en": "{0}/{1}"},
  {"id": "Count", "jp": "{0}匹目", "en": "pet {0}"}
])";

// Runs the same table through each locale and checks which column comes out. Chinese, Korean and
// the plain "C" locale get the English column, so Japanese is the special case and English the
// fallback.
TEST_F(TextLocalizeTest, TheLanguagePicksTheColumn) {
    struct Case {
        const char* variable;
        const char* value;
        bool japanese;
    };
    const Case cases[] = {
        {"LANG", "ja_JP.UTF-8", true}, {"LC_MESSAGES", "ja_JP", true}, {"LC_ALL", "ja", true},
        {"LANG", "en_US.UTF-8", false}, {"LANG", "zh_CN.UTF-8", false}, {"LANG", "ko_KR.UTF-8", false},
        {"LANG", "C", false},
    };
    WriteTable(kTable);
    for (const auto& c : cases) {
        // Drops the manager of the previous case together with its table. Without this, Initialze
        // would keep the texts already read and later cases would see the first language.
        Engine::World::Current().Clear();
        // Lives for one pass of the loop, so a variable set by one case is gone in the next. A
        // leftover LC_ALL=ja would otherwise decide the LANG=en_US.UTF-8 case too.
        LocaleEnv scoped;
        scoped.Set(c.variable, c.value);
        auto& manager = TextLocalizeManager::Instance();
        manager.Initialze();
        ASSERT_TRUE(manager.initialzed) << c.value;
        // A repeated id: the later row holds.
        EXPECT_EQ(manager.GetText("Count", {3}), c.japanese ? "3匹目" : "pet 3") << c.value;
        // A row without the chosen column gives an empty text. That differs from a key with no
        // row, which comes back as the key itself.
        EXPECT_EQ(manager.GetText("OnlyJp"), c.japanese ? "日本語" : "") << c.value;
    }
}

// The two variables disagree on purpose. While LC_ALL is set, the Japanese LANG has no effect;
// once it is removed, LANG decides.
TEST_F(TextLocalizeTest, LcAllOverridesLang) {
    locale.Set("LANG", "ja_JP.UTF-8");
    locale.Set("LC_ALL", "en_GB.UTF-8");
    EXPECT_FALSE(TextLocalizeManager::UsesJapanese());
    ::unsetenv("LC_ALL");
    // The answer changes without a new manager or a reload, so the environment is read at the time
    // of the call.
    EXPECT_TRUE(TextLocalizeManager::UsesJapanese());
}

// Formatting happens only when there is at least one argument. "{0} and {{x}}" comes back
// untouched without any, an empty list counts as none, and with 5 the placeholder is filled and
// the doubled braces shrink to "{x}".
TEST_F(TextLocalizeTest, NoArgumentsGiveTheStoredTextVerbatim) {
    locale.Set("LANG", "en_US.UTF-8");
    WriteTable(kTable);
    auto& manager = TextLocalizeManager::Instance();
    manager.Initialze();
    EXPECT_EQ(manager.GetText("Braces"), "{0} and {{x}}");  // no arguments: verbatim
    EXPECT_EQ(manager.GetText("Braces", {}), "{0} and {{x}}");
    EXPECT_EQ(manager.GetText("Braces", {5}), "5 and {x}");
}

// "{0}/{1}" with one argument has nothing for {1} and throws. Surplus arguments do no harm: with
// 1, 2 and 3 the result is "1/2" and the third is ignored.
TEST_F(TextLocalizeTest, ATextWithTooFewArgumentsThrows) {
    locale.Set("LANG", "en_US.UTF-8");
    WriteTable(kTable);
    auto& manager = TextLocalizeManager::Instance();
    manager.Initialze();
    EXPECT_THROW(manager.GetText("Two", {1}), FormatError);
    EXPECT_EQ(manager.GetText("Two", {1, 2, 3}), "1/2");
}

// No locale is chosen because the key is missing from both columns. The capture starts after the
// table is read, so the line it finds comes from the lookup.
TEST_F(TextLocalizeTest, AMissingKeyIsLoggedAndShownAsItself) {
    WriteTable(kTable);
    auto& manager = TextLocalizeManager::Instance();
    manager.Initialze();
    Testing::ConsoleCapture console;
    EXPECT_EQ(manager.GetText("Nothing", {1}), "Nothing");
    EXPECT_TRUE(console.Contains("テキストマスタにNothingが存在しません"));
}

// Covers the delayed path: with other assets still queued, Initialze returns before the table is
// read, and later frames finish the work. Callers must therefore check initialzed or accept keys
// in place of texts.
TEST_F(TextLocalizeTest, WithAnotherLoadPendingTheTableIsReadLater) {
    locale.Set("LANG", "ja_JP.UTF-8");
    WriteTable(kTable);
    auto& resources = Client::Framework::Resource::ResourceManager::Instance();
    // Neither asset exists in the temporary folder. They are requested just to keep the loader
    // busy when Initialze is called.
    resources.LoadTextAssets({"Other/A", "Other/B"});  // one path a frame: B is still pending
    auto& manager = TextLocalizeManager::Instance();
    manager.Initialze();
    EXPECT_FALSE(manager.initialzed);
    EXPECT_EQ(manager.GetText("Count", {2}), "Count");  // asked too early: the key
    // Three frames are enough for the queued paths to drain and for the table to be read after
    // them.
    RunFrames(3);
    EXPECT_TRUE(manager.initialzed);
    EXPECT_EQ(manager.GetText("Count", {2}), "2匹目");
    // The new file differs in both columns, so a second read would show up whichever language
    // applied.
    WriteTable(R"([{"id": "Count", "jp": "changed", "en": "changed"}])");
    manager.Initialze();  // never read again
    RunFrames(1);
    EXPECT_EQ(manager.GetText("Count", {2}), "2匹目");
}

// Each case breaks the table in one way and names the log fragment that identifies it. One bad row
// discards the whole table: in the case with the stray 5, the valid row "A" before it is dropped
// as well. Rows are counted from 0, so that 5 is row 1.
TEST_F(TextLocalizeTest, TablesOfTheWrongShapeGiveNoTexts) {
    struct Case {
        const char* json;
        const char* logged;
    };
    // 512 opening brackets go well past the limit of 100 levels. The string must outlive the case
    // list, which holds just a pointer to its characters.
    const std::string deep = std::string(512, '[') + std::string(512, ']');
    const Case cases[] = {
        {"not json", "is not valid JSON"},
        {deep.c_str(), "is nested deeper than 100 levels"},
        {R"([{"id": "A", "jp": "a", "jp": "b", "en": "a"}])", "the key \"jp\" is given twice"},
        {R"({"id": "A", "jp": "a", "en": "a"})", "is not a JSON array"},
        {R"([{"id": "A", "jp": "a", "en": "a"}, 5])", "row 1 is not an object"},
        {R"([{"id": "A", "jp": 7, "en": "a"}])", "member \"jp\" is not a text"},
        {R"([{"id": ["A"], "jp": "a", "en": "a"}])", "member \"id\" is not a text"},
    };
    for (const auto& c : cases) {
        Engine::World::Current().Clear();
        WriteTable(c.json);
        Testing::ConsoleCapture console;
        auto& manager = TextLocalizeManager::Instance();
        manager.Initialze();
        // A failed read still counts as finished, so code that waits for this flag does not wait
        // forever on a broken file.
        EXPECT_TRUE(manager.initialzed) << c.json;
        EXPECT_TRUE(manager.stringDict.empty()) << c.json;
        EXPECT_TRUE(console.Contains(c.logged)) << c.json;
        // With an empty table, the key is shown just as for any missing key.
        EXPECT_EQ(manager.GetText("A"), "A");
    }
}

// An absent member and a null one both become an empty text, while a number in "jp" is an error in
// the test above. The numeric "note" does not matter because its name is not one that is read. The
// empty object still counts as a row.
TEST_F(TextLocalizeTest, MissingAndNullMembersStayEmptyAndExtraOnesAreIgnored) {
    const auto rows = TextLocalizeManager::ParseTable(R"([{"jp": null, "en": "e", "note": 1}, {}])", "inline");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].id, "");
    EXPECT_EQ(rows[0].jp, "");
    EXPECT_EQ(rows[0].en, "e");
    EXPECT_EQ(rows[1].en, "");
}

// No table is written here, so the read finds nothing, reports it and leaves an empty dictionary.
TEST_F(TextLocalizeTest, AMissingTableIsLogged) {
    Testing::ConsoleCapture console;
    auto& manager = TextLocalizeManager::Instance();
    manager.Initialze();
    EXPECT_TRUE(manager.stringDict.empty());
    EXPECT_TRUE(console.Contains("text table Masters/TextModel was not found"));
}

// Reads the built assets instead of a test table, and requires a non-empty text for every id in
// both languages. A row added with one column left blank fails here, with its id and language in
// the message.
TEST_F(TextLocalizeTest, TheShippedTableReadsInBothLanguages) {
    Engine::Resources::SetRoot(MIMBLETON_BUILT_ASSETS);
    // English has to come last: the lookup after the loop uses the manager left by the final pass
    // and expects the English text.
    for (const char* lang : {"ja_JP.UTF-8", "en_US.UTF-8"}) {
        Engine::World::Current().Clear();
        locale.Set("LANG", lang);
        Testing::ConsoleCapture console;
        auto& manager = TextLocalizeManager::Instance();
        manager.Initialze();
        EXPECT_FALSE(console.Contains("no texts are loaded")) << lang;
        EXPECT_GE(manager.stringDict.size(), 5u);
        for (const auto& [id, text] : manager.stringDict) EXPECT_FALSE(text.empty()) << id << " " << lang;
    }
    EXPECT_EQ(TextLocalizeManager::Instance().GetText("DayCount", {12}), "Day 12");
}

// A label with the component, in a table that the manager has read.
class TextLocalizeComponentTest : public TextLocalizeTest {
protected:
    // The table is read before any TextLocalize exists, so its first refresh already finds the
    // texts. The label starts with a text of its own, which makes an untouched control
    // recognizable.
    TextLocalizeComponentTest() {
        locale.Set("LANG", "en_US.UTF-8");
        WriteTable(kTable);
        TextLocalizeManager::Instance().Initialze();
        label.AddComponent<Engine::Text>().SetText("as built");
    }
    // The key and arguments are assigned after the component is added but before a frame runs,
    // which is in time for its first refresh.
    TextLocalize& Add(const std::string& key, std::vector<std::string> args = {}) {
        auto& localize = label.AddComponent<TextLocalize>();
        localize.localizationKey = key;
        localize.localizationValueList = std::move(args);
        return localize;
    }
    const std::string& Shown() const { return label.GetComponent<Engine::Text>()->text(); }

    Engine::GameObject& label = Engine::World::Current().CreateObject("Label");
};

// Adding the component changes nothing until a frame runs. After that, SetValue and
// ReplaceTextByKey update the control within the call, with no frame in between. The empty list
// given with "Braces" leads to the verbatim text.
TEST_F(TextLocalizeComponentTest, FillsItsControlBeforeTheFirstFrameAndOnEveryChange) {
    auto& localize = Add("Count", {"4"});
    EXPECT_EQ(Shown(), "as built");
    RunFrames(1);
    EXPECT_EQ(Shown(), "pet 4");
    localize.SetValue({"9"});
    EXPECT_EQ(Shown(), "pet 9");
    localize.ReplaceTextByKey("Braces", {});
    EXPECT_EQ(localize.LocalizationKey(), "Braces");
    EXPECT_EQ(Shown(), "{0} and {{x}}");
}

// An empty key means no localization: neither the first frame nor a later SetValue overwrites the
// text that the label was built with.
TEST_F(TextLocalizeComponentTest, AnEmptyKeyNeverTouchesTheControl) {
    auto& localize = Add("");
    RunFrames(1);
    localize.SetValue({"1"});
    EXPECT_EQ(Shown(), "as built");
}

// "Two" needs two arguments and gets one, so the first refresh of this label throws inside the
// frame. The loop logs the fault with the object's name and still refreshes the other label, while
// the broken one keeps its old text.
TEST_F(TextLocalizeComponentTest, AFormatFaultFailsTheRefreshAndTheFrameGoesOn) {
    Testing::ConsoleCapture console;
    auto& broken = Add("Two", {"a"});
    auto& other = Engine::World::Current().CreateObject("Other");
    other.AddComponent<Engine::Text>();
    auto& fine = other.AddComponent<TextLocalize>();
    fine.localizationKey = "Count";
    fine.localizationValueList = {"1"};
    RunFrames(1);
    EXPECT_EQ(Shown(), "as built");
    EXPECT_EQ(other.GetComponent<Engine::Text>()->text(), "pet 1");
    EXPECT_TRUE(console.Contains("Label"));
    // Called directly, the same fault reaches the caller instead of the log. The next call
    // replaces the whole list with two values, and the component recovers.
    EXPECT_THROW(broken.SetValue({"b"}), FormatError);
    broken.SetValue({"b", "c"});
    EXPECT_EQ(Shown(), "b/c");
}

// With no text control on the object, the refresh reports an assertion in the console. The call
// itself returns normally, since an exception would fail the test here.
TEST_F(TextLocalizeComponentTest, AControlMissingIsAnAssertion) {
    Testing::ConsoleCapture console;
    auto& bare = Engine::World::Current().CreateObject("Bare");
    auto& localize = bare.AddComponent<TextLocalize>();
    localize.ReplaceTextByKey("Count", {"1"});
    EXPECT_TRUE(console.Contains("Expected to find component"));
}

} // namespace
