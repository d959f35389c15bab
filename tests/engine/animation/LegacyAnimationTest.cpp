// The legacy clip player: playing automatically, IsPlaying across a clip's end for each
// wrap mode, cross-fades, restarts and stops, and events that start the next clip.
#include "AnimationTestSupport.h"

#include "engine/animation/Animation.h"

namespace {

using namespace AnimationTesting;
using Engine::Animation;
using Engine::WrapMode;

// Four clips that x can tell apart: the ramps give x equal to their local time, and sit holds 10.
// None is set as the default clip, so a test has to call Play, CrossFade or SetClip to start
// something.
class LegacyAnimationTest : public AnimationTest {
protected:
    LegacyAnimationTest() {
        animation.AddClip(Ramp("walk", 1.0f, WrapMode::Loop), "walk");
        animation.AddClip(Ramp("hop", 0.5f, WrapMode::Once, {{0.5f, "AnimationEnd", ""}}), "hop");
        animation.AddClip(Ramp("pose", 0.5f, WrapMode::ClampForever), "pose");
        animation.AddClip(Hold("sit", 10.0f), "sit");
    }

    float x() const { return pet.transform().localPosition().x; }

    Engine::GameObject& pet = world.CreateObject("pet");
    Animation& animation = pet.AddComponent<Animation>();
    EventLog& log = pet.AddComponent<EventLog>();
};

// Both components get the same default clip and differ only in the flag, so the flag alone
// explains why the second stays idle.
TEST_F(LegacyAnimationTest, PlaysItsDefaultClipAutomaticallyUnlessTurnedOff) {
    animation.SetClip(Hold("idle", 3.0f));
    auto& other = world.CreateObject("other").AddComponent<Animation>();
    other.SetClip(Hold("idle", 3.0f));
    other.SetPlayAutomatically(false);
    Run(1);
    EXPECT_TRUE(animation.IsPlaying("idle"));
    EXPECT_FLOAT_EQ(x(), 3.0f);
    EXPECT_FALSE(other.isPlaying());
}

// After four steps all three clips are at 0.4 s. Three more bring walk to 0.7, while hop and pose
// have run past 0.5 s and keep x at 0.5. The difference between those two is that hop no longer
// counts as playing.
TEST_F(LegacyAnimationTest, OnlyAOnceClipStopsPlayingAtItsEnd) {
    struct Case {
        const char* clip;
        bool playingAfterEnd;
        float heldX;
    };
    for (const Case& c : {Case{"hop", false, 0.5f}, Case{"pose", true, 0.5f}, Case{"walk", true, 0.7f}}) {
        SCOPED_TRACE(c.clip);
        ASSERT_TRUE(animation.Play(c.clip));
        Run(4);
        EXPECT_TRUE(animation.IsPlaying(c.clip));
        Run(3);  // the end is at 0.5 s, on the fifth step
        EXPECT_EQ(animation.IsPlaying(c.clip), c.playingAfterEnd);
        EXPECT_EQ(animation.isPlaying(), c.playingAfterEnd);
        EXPECT_NEAR(x(), c.heldX, 1e-5f);
    }
}

// The fade starts from x = 0.5. Five steps are half of its 1 s, which gives 0.5 + 9.5 * 0.5 =
// 5.25, and ten steps complete it at 10. The new clip counts as playing from the call on, not from
// the end of the fade.
TEST_F(LegacyAnimationTest, CrossFadeSwitchesAtOnceAndBlendsFromThePresentPose) {
    animation.Play("walk");
    Run(5);
    animation.CrossFade("sit", 1.0f);
    EXPECT_FALSE(animation.IsPlaying("walk"));
    EXPECT_TRUE(animation.IsPlaying("sit"));
    Run(5);
    EXPECT_NEAR(x(), 0.5f + (10.0f - 0.5f) * 0.5f, 1e-4f);
    Run(5);
    EXPECT_FLOAT_EQ(x(), 10.0f);
}

// Unlike Play, which goes back to 0, a cross-fade to the current clip keeps the time at 0.3, so
// the next step gives 0.4.
TEST_F(LegacyAnimationTest, CrossFadeToThePlayingClipGoesOnWhereItIs) {
    animation.Play("walk");
    Run(3);
    animation.CrossFade("walk");
    EXPECT_NEAR(animation.time(), 0.3, 1e-6);
    Run(1);
    EXPECT_NEAR(x(), 0.4f, 1e-5f);
}

// Play drops the 0.3 s already run, two steps bring x to 0.2, and the three frames after Stop must
// not change it.
TEST_F(LegacyAnimationTest, PlayStartsOverAndStopLeavesThePose) {
    animation.Play("walk");
    Run(3);
    animation.Play("walk");
    EXPECT_EQ(animation.time(), 0.0);
    Run(2);
    animation.Stop();
    EXPECT_FALSE(animation.isPlaying());
    Run(3);
    EXPECT_NEAR(x(), 0.2f, 1e-5f);
}

// The receiver starts walk inside hop's fifth step. Finishing that step must not stop the new
// clip, and walk begins at 0, so the next frame gives 0.1.
TEST_F(LegacyAnimationTest, AnEndReceiverMayStartTheNextClip) {
    log.react = [&](std::string_view function, std::string_view) {
        if (function == "AnimationEnd") animation.Play("walk");
    };
    animation.Play("hop");
    Run(5);
    EXPECT_EQ(log.entries, std::vector<std::string>{"AnimationEnd:@5"});
    EXPECT_TRUE(animation.IsPlaying("walk"));
    Run(1);
    EXPECT_NEAR(x(), 0.1f, 1e-5f);
}

TEST_F(LegacyAnimationTest, UnknownClipsAreReported) {
    Testing::ConsoleCapture console;
    EXPECT_FALSE(animation.Play("fly"));
    animation.CrossFade("swim");
    EXPECT_FALSE(animation.isPlaying());
    EXPECT_TRUE(console.Contains("no clip named 'fly'"));
    EXPECT_TRUE(console.Contains("no clip named 'swim'"));
}

} // namespace
