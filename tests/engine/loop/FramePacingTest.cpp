// The real-time loop's pacing: none while minimised (it waits for events), at most 30
// frames a second without focus, the asked-for rate otherwise; and the sleep after a frame.
#include "engine/loop/FramePacing.h"

#include <gtest/gtest.h>

namespace {

using Engine::FramePacing;

TEST(FramePacingTest, TheWindowsStateDecidesWhetherAndHowOftenFramesRun) {
    struct Case {
        int framesPerSecond;
        bool minimised, focused;
        bool runFrame;
        std::int64_t frameMicros;
    };
    const Case cases[] = {
        {60, false, true, true, 16'666},
        {60, false, false, true, 33'333},   // unfocused: 30 a second
        {20, false, false, true, 50'000},   // a slower rate stays as it is
        {60, true, false, false, 0},        // minimised: no frame, a wait for events
        {60, true, true, false, 0},
        {0, false, true, true, 1'000'000},  // at least one a second
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.framesPerSecond << " fps, minimised " << c.minimised << ", focused "
                                          << c.focused);
        const auto pace = FramePacing(c.framesPerSecond).Decide({c.minimised, c.focused});
        EXPECT_EQ(pace.runFrame, c.runFrame);
        if (c.runFrame) EXPECT_EQ(pace.frameMicros, c.frameMicros);
        else EXPECT_EQ(pace.waitMillis, FramePacing::kMinimisedWaitMillis);
    }
}

TEST(FramePacingTest, SleepsOffWhatIsLeftOfTheFramesShare) {
    struct Case {
        std::int64_t frameMicros, spentMicros;
        int sleepMillis;
    };
    const Case cases[] = {
        {16'666, 0, 16}, {16'666, 6'000, 10}, {16'666, 15'900, 0}, {16'666, 40'000, 0}, {33'333, 3'333, 30},
        {16'666, -5, 16},  // a clock that stepped back
    };
    for (const Case& c : cases)
        EXPECT_EQ(FramePacing::SleepMillis(c.frameMicros, c.spentMicros), c.sleepMillis) << c.spentMicros;
}

} // namespace
