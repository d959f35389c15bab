// Texts that must fit their place in the main scene: a pet's name too long for its label
// ends with "…" (the name itself stays whole), and the footer's day and acorn line shrinks
// to stay on the bar however large the counts grow.
#include "MainSceneFixture.h"

#include "framework/core/LocalDate.h"

#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// The white of the labels' and the footer's glyphs, blended at their edges; nothing else
// there is as light and as grey.
bool White(Engine::Color c) {
    const float high = std::max({c.r, c.g, c.b}), low = std::min({c.r, c.g, c.b});
    return low > 0.6f && high - low < 0.12f;
}

struct Bounds {
    int left = 1 << 20, right = -1, bottom = 1 << 20, top = -1;  // frame pixels, inclusive
    bool empty() const { return right < 0; }
    int width() const { return right - left + 1; }
    int height() const { return top - bottom + 1; }
};

class TextFitTest : public Testing::MainSceneTest {
protected:
    Engine::Rect RectOf(const std::string& path) {
        Engine::GameObject* object = Object(path);
        EXPECT_NE(object, nullptr) << path;
        return object ? object->GetComponent<Engine::RectTransform>()->screenRect() : Engine::Rect{};
    }
    // The white pixels within the columns [left, right) and rows [bottom, top).
    Bounds WhiteIn(int left, int right, int bottom, int top) {
        Bounds ink;
        const Engine::FrameSnapshot frame = harness.Snapshot();
        for (int y = bottom; y < top; ++y)
            for (int x = left; x < right; ++x)
                if (White(frame.Pixel(x, y))) {
                    ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
                    ink.bottom = std::min(ink.bottom, y), ink.top = std::max(ink.top, y);
                }
        return ink;
    }
    void CloseMessages() {
        for (int i = 0; i < 3 && Shown("MessageDialog/Message"); ++i) CloseMessage();
    }
    // Starts on a herd of one and shows the names with the footer's toggle.
    void ShowNames() {
        Start();
        harness.RunSeconds(1.5f);
        CloseMessages();
        Click("NameToggle");
        CloseMessages();
        harness.RunSeconds(0.5f);
    }
};

TEST_F(TextFitTest, ANameTooLongForItsLabelEndsWithAnEllipsis) {
    const std::string name = "くりちゃんのなまえはとてもながい🐿";
    StorePet(0, 900000, 6000000, 3600, 0, name);
    ShowNames();
    ASSERT_TRUE(Shown("NameText"));
    EXPECT_EQ(TextOf("NameText"), name) << "the label keeps the whole name";
    EXPECT_EQ(Herd().at(0)->ParamModel()->name, name);
    const Engine::Rect box = RectOf("NameText");
    const Engine::Rect panel = RectOf("Name");
    const Bounds ink = WhiteIn(static_cast<int>(panel.x) - 4, static_cast<int>(panel.x + panel.width) + 4,
                               static_cast<int>(box.y), static_cast<int>(box.y + box.height));
    ASSERT_FALSE(ink.empty()) << "the name is drawn";
    EXPECT_GE(ink.left, static_cast<int>(panel.x));
    EXPECT_LE(ink.right, static_cast<int>(panel.x + panel.width));
    EXPECT_GT(ink.width(), static_cast<int>(box.width * 0.8f)) << "the line is filled before it is cut";
    // Its last character is the ellipsis: three dots on one row, where a kana or the emoji
    // would reach up and down the line.
    const Bounds last = WhiteIn(ink.right - 3, ink.right + 1, ink.bottom, ink.top + 1);
    EXPECT_LE(last.height(), 3) << "the line ends in a character " << last.height() << " pixels high, not in \"…\"";
}

struct FooterCase {
    int days;
    int eaten;
};

TEST_F(TextFitTest, TheDayAndAcornLineStaysOnTheFooterAsTheCountsGrow) {
    int widest = 0;
    for (const FooterCase c : {FooterCase{1, 0}, FooterCase{366, 2000}, FooterCase{2558, 1234567}, FooterCase{9999, 99999999}}) {
        SCOPED_TRACE(std::to_string(c.days) + "日目, " + std::to_string(c.eaten));
        harness.world().Clear();
        PlayerPrefsEx::Reset();
        Client::Framework::Boot::ResetProcess();
        StorePet(0, 900000, 6000000, 3600);
        const std::int64_t day = 24 * 60 * 60;
        PlayerPrefsEx::SetString("start_day",
                                 Client::Framework::LocalDate::ShortDate(Client::Framework::LocalDate::LocalNow() - (c.days - 1) * day));
        PlayerPrefsEx::SetInt("total_eat_count", c.eaten);
        harness.world().RegisterScene("MainScene", Client::Game::Scene::Build::BuildMainScene);
        ShowNames();
        ASSERT_TRUE(Shown("EatedCount"));
        ASSERT_EQ(TextOf("EatedCount"), std::to_string(c.days) + "日目　 食べたドングリの数：" + std::to_string(c.eaten));
        const Engine::Rect box = RectOf("EatedCount");
        const Engine::Rect footer = RectOf("Canvas/Footer");
        // The whole width of the screen, the line's rows and the outline's room around them.
        const Bounds ink = WhiteIn(static_cast<int>(box.x) - 8, 320, static_cast<int>(box.y) - 4,
                                   static_cast<int>(box.y + box.height) + 4);
        ASSERT_FALSE(ink.empty()) << "the line is drawn";
        EXPECT_GE(ink.left, static_cast<int>(box.x) - 1);
        EXPECT_LE(ink.right, static_cast<int>(box.x + box.width)) << "within its rectangle";
        EXPECT_LE(ink.right, static_cast<int>(footer.x + footer.width) - 1) << "within the footer and the screen";
        EXPECT_LE(ink.top, static_cast<int>(footer.y + footer.height));
        EXPECT_LE(ink.height(), static_cast<int>(box.height)) << "one line";
        EXPECT_GE(ink.width(), widest - 3) << "a longer line is never drawn shorter: nothing of it is lost";
        widest = std::max(widest, ink.width());
    }
}

} // namespace
