// When a clip's events fire as the playhead moves: at the start, in the middle and at the
// end, once per loop, and all in order when one step skips several.
#include "engine/animation/ClipCursor.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Engine::AnimationClip;
using Engine::ClipCursor;
using Engine::WrapMode;

// The events are added out of time order on purpose. The expected strings read start, mid, end, so
// the order of firing must come from the times and not from the order of adding.
std::shared_ptr<AnimationClip> ThreeEvents(WrapMode wrap) {
    auto clip = std::make_shared<AnimationClip>("clip", 1.0f, wrap);
    clip->AddEvent({1.0f, "end", ""});
    clip->AddEvent({0.0f, "start", ""});
    clip->AddEvent({0.5f, "mid", ""});
    return clip;
}

// The events of each step joined by ",", steps separated by "|".
std::string Play(WrapMode wrap, double start, const std::vector<double>& steps) {
    ClipCursor cursor(ThreeEvents(wrap), start);
    std::string fired;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // A new list for every step keeps its events apart from those of the step before.
        std::vector<Engine::CrossedEvent> crossed;
        cursor.Advance(steps[i], crossed);
        // The separator is written even when a step fires nothing, so silent steps stay visible:
        // "start||mid" means that the second of three steps was empty.
        if (i > 0) fired += "|";
        for (std::size_t j = 0; j < crossed.size(); ++j) fired += (j ? "," : "") + crossed[j].event->function;
    }
    return fired;
}

struct EventCase {
    const char* label;
    WrapMode wrap;
    double start;
    std::vector<double> steps;
    const char* expected;
};

class EventTiming : public ::testing::TestWithParam<EventCase> {};

TEST_P(EventTiming, FireOnceWhenCrossed) {
    const auto& c = GetParam();
    EXPECT_EQ(Play(c.wrap, c.start, c.steps), c.expected);
}

// In LoopOncePerPass the playhead goes to 0.75, 1.25 and 2.25. The second step crosses the end at
// 1 and the new start, and the third crosses mid at 1.5, the end at 2 and another start. A step of
// 2.6 covers two full passes and then start and mid of the third.
INSTANTIATE_TEST_SUITE_P(
    Clips, EventTiming,
    ::testing::Values(
        EventCase{"OnceStartMiddleEnd", WrapMode::Once, 0, {0.25, 0.25, 0.25, 0.25, 0.5}, "start|mid||end|"},
        EventCase{"OnceOneBigStep", WrapMode::Once, 0, {5.0}, "start,mid,end"},
        EventCase{"ClampHoldsWithoutRepeating", WrapMode::ClampForever, 0, {1.0, 1.0, 1.0}, "start,mid,end||"},
        EventCase{"StartPointIsIncluded", WrapMode::Once, 0.5, {0.25, 0.25}, "mid|end"},
        EventCase{"LoopOncePerPass", WrapMode::Loop, 0, {0.75, 0.5, 1.0}, "start,mid|end,start|mid,end,start"},
        EventCase{"LoopSkippingPasses", WrapMode::Loop, 0, {2.6}, "start,mid,end,start,mid,end,start,mid"},
        EventCase{"ZeroStepAtStart", WrapMode::Loop, 0, {0.0, 0.0, 0.5}, "start||mid"}),
    [](const auto& testInfo) { return std::string(testInfo.param.label); });

// Advance returns true just for the step that first reaches the end: at 1.25 it does, at 2.25 no
// more, though another pass has finished. A loop's local time wraps to 0.25 while its normalized
// time keeps the passes; a Once clip stops at its length.
TEST(ClipCursorTest, EndIsReachedOnceAndTimesFollowTheWrapMode) {
    std::vector<Engine::CrossedEvent> ignored;
    ClipCursor loop(ThreeEvents(WrapMode::Loop), 0.0);
    EXPECT_FALSE(loop.Advance(0.75, ignored));
    EXPECT_TRUE(loop.Advance(0.5, ignored));
    EXPECT_FALSE(loop.Advance(1.0, ignored));
    EXPECT_NEAR(loop.localTime(), 0.25f, 1e-6f);
    EXPECT_NEAR(loop.normalizedTime(), 2.25f, 1e-6f);

    ClipCursor once(ThreeEvents(WrapMode::Once), 0.0);
    EXPECT_TRUE(once.Advance(1.5, ignored));
    EXPECT_FLOAT_EQ(once.localTime(), 1.0f);
    EXPECT_TRUE(once.ended());
}

// The first step overshoots and collects all three events. Seeking back to mid at 0.5 undoes the
// end, and the next step sends only "end". Constructing a cursor at 0.5 would send mid again;
// seeking there does not.
TEST(ClipCursorTest, SeekGoesOnAfterTheEventAlreadySent) {
    ClipCursor cursor(ThreeEvents(WrapMode::Once), 0.0);
    std::vector<Engine::CrossedEvent> crossed;
    EXPECT_TRUE(cursor.Advance(2.0, crossed));
    cursor.Seek(crossed[1].at);  // "mid" stopped the step
    EXPECT_FALSE(cursor.ended());
    crossed.clear();
    EXPECT_TRUE(cursor.Advance(1.0, crossed));
    ASSERT_EQ(crossed.size(), 1u);
    EXPECT_EQ(crossed[0].event->function, "end");
}

} // namespace
