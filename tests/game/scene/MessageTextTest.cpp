// A message reads in the middle of its dialog: the first tutorial message of a new game is
// drawn centred in its text rectangle, across and up and down.
#include "MainSceneFixture.h"

#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

class MessageTextTest : public Testing::MainSceneTest {};

TEST_F(MessageTextTest, TheTutorialMessageIsCentredInItsBox) {
    Start();
    harness.RunSeconds(1.5f);
    ASSERT_TRUE(Shown("MessageDialog/Message"));
    ASSERT_EQ(Message(), "リスがお腹がすかせているみたい。餌をあげてみましょう！");
    const Engine::Rect box = Object("MessageDialog/Message")->GetComponent<Engine::RectTransform>()->screenRect();
    // The dialog's dark brown ink; the panel around it is pale.
    auto ink = [](Engine::Color c) { return c.r < 0.45f && c.g < 0.35f && c.b < 0.25f; };
    int left = 1 << 20, right = -1, bottom = 1 << 20, top = -1;
    const Engine::FrameSnapshot frame = harness.Snapshot();
    for (int y = static_cast<int>(box.y); y < static_cast<int>(box.y + box.height); ++y)
        for (int x = static_cast<int>(box.x); x < static_cast<int>(box.x + box.width); ++x)
            if (ink(frame.Pixel(x, y))) {
                left = std::min(left, x), right = std::max(right, x);
                bottom = std::min(bottom, y), top = std::max(top, y);
            }
    ASSERT_GE(right, 0) << "the message is drawn";
    const float slackLeft = static_cast<float>(left) - box.x, slackRight = box.x + box.width - static_cast<float>(right + 1);
    const float slackBelow = static_cast<float>(bottom) - box.y, slackAbove = box.y + box.height - static_cast<float>(top + 1);
    // Half a character: a closing "。" inks only the left of its cell.
    EXPECT_LE(std::abs(slackLeft - slackRight), 7.0f) << slackLeft << " left, " << slackRight << " right";
    EXPECT_LE(std::abs(slackAbove - slackBelow), 4.0f) << slackAbove << " above, " << slackBelow << " below";
    EXPECT_GT(top - bottom, 20) << "two lines, at half the layout's size";
}

} // namespace
