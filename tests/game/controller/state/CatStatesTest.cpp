// The pet states through the real loop: the idle picks and the turn back to the camera,
// the wander's target and hurry, move speeds, the run to an acorn and where it stops, the
// eat cycle with its count, and the touch reaction.
#include "game/controller/state/ActorStates.h"
#include "game/controller/state/CatStates.h"

#include "game/actor/CatActor.h"
#include "game/actor/ObjectManager.h"
#include "game/common/FooterView.h"
#include "game/controller/state/FSMManager.h"
#include "game/controller/state/FoodStates.h"
#include "game/model/GameConfig.h"
#include "game/view/CatView.h"

#include "framework/actor/FoodActor.h"
#include "framework/core/AMath.h"
#include "framework/view/LegacyAnimationObserver.h"

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/core/Random.h"
#include "engine/runtime/Harness.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenManager.h"
#include "save/PlayerPrefsEx.h"
#include "support/Near.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Client::Game;
using Actor::CatActor;
using Actor::ObjectManager;
using Client::Framework::AMath;
using Client::Framework::Actor::FoodActor;
using Controller::State::FSMManager;
using Engine::GameObject;
using Engine::Vector3;
using Testing::ExpectNear;

// Passes the engine's per-frame Update on to the actor registry, so that running harness frames
// also steps the registered pet and acorns. A test that calls cat->OnUpdate() itself steps the pet
// without a frame.
class RegistryDriver : public Engine::Component {
protected:
    void Update() override { ObjectManager::Instance().OnUpdate(); }
};

// The first seed from `start` whose next draw from `draw` gives `wanted`; the generator is
// left seeded with it, so that the state's own draw comes out the same.
template <class Draw>
void SeedFor(int wanted, Draw draw, int start = 1) {
    // Tries up to 10,000 seeds upwards from `start`, so callers that want different later draws
    // for the same pick pass different starts.
    for (int seed = start; seed < start + 10000; ++seed) {
        Engine::Random::Shared().InitState(seed);
        if (draw() != wanted) continue;
        // The trial draw has already used up the wanted number, so the same seed is set again to
        // put the generator back just before it.
        Engine::Random::Shared().InitState(seed);
        return;
    }
    // FAIL() records the failure and returns from this helper only; the calling test runs on with
    // an unsuitable seed.
    FAIL() << "no seed draws " << wanted;
}

// 0 "idle", 1 "idle2", 2 "walk".
void SeedForIdlePick(int pick, int start = 1) {
    // The range has to be the one the idle state draws from, upper end included, or the state
    // would turn the same seed into another pick.
    SeedFor(pick, [] { return AMath::Rand(0, 2); }, start);
}

// Fixture with one pet built by hand and no main scene. Its tests either put the pet into a state
// and call OnUpdate once, or run harness frames of a sixtieth of a second and let the registry,
// clips and tweens work together.
class CatStatesTest : public Testing::EngineTest {
protected:
    CatStatesTest() {
        // Eat counts and hunger go through the stored preferences, so each test has to start from
        // an empty store.
        PlayerPrefsEx::Reset();
        Controller::State::RegisterActorStates(FSMManager::Instance());
        // Off by default; switched on here, as on the scene object, to read the switches back.
        FSMManager::Instance().logging = true;

        auto& world = harness.world();
        root = &world.CreateObject("CharaRoot");
        world.CreateObject("Driver").AddComponent<RegistryDriver>();

        // The pet as its template builds it: actor, view and clip player on one object,
        // the part that shows the size on a child.
        GameObject& object = world.CreateObject("Cat");
        object.SetParent(root, false);
        GameObject& scale = world.CreateObject("Scale");
        scale.SetParent(&object, false);
        auto& clips = object.AddComponent<Engine::Animation>();
        // The looping clips don't end by themselves, while the half-second ones below do after
        // about 30 frames. The idle and touch tests depend on that end, so their frame counts
        // follow from these lengths.
        for (const char* loop : {"idle2", "walk", "run", "eat"})
            clips.AddClip(std::make_shared<Engine::AnimationClip>(loop, 1.0f, Engine::WrapMode::Loop), loop);
        for (const char* once : {"idle", "touch", "touch2", "death"})
            clips.AddClip(std::make_shared<Engine::AnimationClip>(once, 0.5f), once);
        auto& observer = object.AddComponent<Client::Framework::View::LegacyAnimationObserver>();
        auto& view = object.AddComponent<View::CatView>();
        view.animation = observer.RefTo<Client::Framework::View::LegacyAnimationObserver>();
        view.scaleTransform = scale.ref();
        cat = &object.AddComponent<CatActor>();
        cat->SetView(view);
        Bind(500000);
        ObjectManager::Instance().AddActor(*cat, ObjectManager::ActorType::Chara);
    }

    // Gives the pet new records under id 2, the id that ends the key "ActorModelHungry2" checked
    // below. Called again in a test, it changes the height the pet's size is worked out from.
    void Bind(std::int32_t height, std::int32_t hungry = 5000000) {
        cat->SetRecords(std::make_shared<Model::CharactorParamModel>(2, "名無しのリス", hungry, height),
                        std::make_shared<Model::GrowthTimeModel>(2, static_cast<std::int32_t>(kStartTime)));
    }

    // Sets position and heading directly, without a state change. A move still running from before
    // would go on shifting the pet, so tests that loop over moves kill the tweens first.
    void Place(Vector3 at, float heading = 180.0f) {
        cat->gameObject().transform().SetLocalPosition(at);
        cat->gameObject().transform().SetLocalEulerAngles({0, heading, 0});
    }

    // Compares pointers: the pet holds the very state object that the manager has registered under
    // the name.
    bool In(const char* state) const { return cat->state == FSMManager::Instance().GetState(state); }
    std::string Clip() const { return cat->catView()->animation->currentAnimationKey.value_or(""); }
    float Heading() const { return cat->gameObject().transform().localEulerAngles().y; }

    // An acorn thrown as the main scene throws it, listed for the pet.
    FoodActor& ThrowToPet() {
        // The acorn is already in flight when it is listed for the pet. Listing it changes no
        // state yet; the pet turns to it at its next update, so a test may throw several before
        // running a frame.
        GameObject& object = harness.world().CreateObject("Acorn");
        auto& food = object.AddComponent<FoodActor>();
        food.Initialize(&root->transform());
        ObjectManager::Instance().AddActor(food, ObjectManager::ActorType::Food);
        object.transform().SetLocalPosition({0, 0, -1900});
        food.SetActive(true);
        food.ChangeState(FoodActor::State::FoodThrow);
        cat->SetEatTarget(&food);
        return food;
    }

    // Frames until the pet is in the state, at most `seconds` of them.
    bool RunUntil(const char* state, float seconds) {
        // The state is checked before each frame, so no frame runs if the pet is already there; 10
        // seconds allow 600 frames. A state entered and left within one frame goes unseen, which
        // is why the eat test reads the full order from the log.
        for (int frame = 0; frame < static_cast<int>(seconds * 60) && !In(state); ++frame) harness.RunFrames(1);
        return In(state);
    }

    // The harness owns the world; `root` and `cat` are plain pointers to objects in it.
    Engine::Harness harness;
    GameObject* root = nullptr;
    CatActor* cat = nullptr;
};

TEST_F(CatStatesTest, InitSizesThePetAndGoesToIdle) {
    Testing::ConsoleCapture console;
    // The height has to be bound before the state change, because the init state sizes the pet
    // from it: 2,000,000 gives a scale of 500, where the fixture's 500,000 gives 200.
    Bind(2000000);
    cat->ChangeState(CatActor::State::CatInit);
    EXPECT_TRUE(console.Contains("CharaInitFSM"));
    EXPECT_FLOAT_EQ(cat->GetScale(), 500.0f);
    EXPECT_TRUE(In("CatIdle"));
}

TEST_F(CatStatesTest, IdleStartsTheIdleClipAndWaitsItsTimeOrTheClipOut) {
    Testing::ConsoleCapture console;
    // Sets a target and the hurry flag first, so that the checks below show idle clearing them:
    // the target goes back to (-1, -1, 0) and the flag to false.
    cat->MoveTowards({5, 5, 5}, true);
    cat->ChangeState(CatActor::State::CatIdle);
    EXPECT_EQ(Clip(), "idle");
    EXPECT_FALSE(cat->animationEnd());
    EXPECT_FALSE(cat->fastMove());
    EXPECT_EQ(cat->targetPosition(), (Vector3{-1, -1, 0}));
    EXPECT_FLOAT_EQ(cat->GetScale(), 200.0f);
    EXPECT_GE(cat->idleTime(), 1.0f);
    EXPECT_LE(cat->idleTime(), 3.0f);

    // While both the time and the clip last, nothing is picked.
    cat->SetIdleTime(10.0f);
    // 20 frames are a third of a second, inside the half-second clip, and take the wait from 10 to
    // about 9.67.
    harness.RunFrames(20);
    EXPECT_TRUE(In("CatIdle"));
    EXPECT_NEAR(cat->idleTime(), 10.0f - 20.0f / 60.0f, 1e-3f);
    // The half-second clip ends: the flag is raised, and picks follow on the next frames.
    harness.RunFrames(12);
    EXPECT_TRUE(cat->animationEnd());
    EXPECT_TRUE(console.Contains("AnimationEND!!!!"));
}

TEST_F(CatStatesTest, IdlePicksTurnThePetBackTowardsTheCameraOnlyWhenItLooksAway) {
    struct Case { float heading; bool turns; };
    for (int pick : {0, 1}) {
        // The headings sit on both sides of the limits: 139 turns and 141 doesn't, 219 doesn't and
        // 221 does. So the pet may look up to about 40 degrees away from 180 before it is turned
        // back.
        for (Case c : {Case{100, true}, Case{139, true}, Case{141, false}, Case{180, false}, Case{219, false},
                       Case{221, true}, Case{300, true}, Case{0, true}}) {
            Place({0, 0, 0}, c.heading);
            cat->ChangeState(CatActor::State::CatIdle);
            // Entering idle sets a wait of 1 to 3 seconds, so the zero has to come after the state
            // change; it makes the next update pick at once.
            cat->SetIdleTime(0);
            // Seeded last, right before the update, so that the pick is the first number drawn
            // from the seed.
            SeedForIdlePick(pick);
            cat->OnUpdate();
            EXPECT_TRUE(In("CatIdle"));
            EXPECT_EQ(Clip(), pick == 0 ? "idle" : "idle2");
            EXPECT_GE(cat->idleTime(), 1.0f);
            EXPECT_LE(cat->idleTime(), 3.0f);
            const float heading = Heading();
            if (c.turns) {
                // A turned pet faces within 30 degrees of 180, at a whole number of degrees. The
                // small margins allow for rounding when the angle is read back from the transform.
                EXPECT_GE(heading, 149.99f) << c.heading;
                EXPECT_LE(heading, 210.01f) << c.heading;
                EXPECT_NEAR(heading, std::round(heading), 1e-2f) << c.heading;
            } else {
                EXPECT_NEAR(heading, c.heading, 1e-2f);
            }
        }
    }
}

TEST_F(CatStatesTest, AWalkGoesToAPointOfTheFieldAndHurriesOnlyWhenFar) {
    int hurried = 0, calm = 0;
    for (int i = 0; i < 150; ++i) {
        // The walk begun in the previous round is still running as a tween and would pull the pet
        // away from its new place.
        Engine::TweenManager::Shared().KillAll();
        // Even rounds start in the middle of the field and odd ones near its far end, so that both
        // short and long walks turn up.
        Place({0, 0, i % 2 ? 1400.0f : 0.0f});
        cat->ChangeState(CatActor::State::CatIdle);
        cat->SetIdleTime(0);
        // Each round searches from its own thousand, so the pick is "walk" every time while the
        // target drawn after it varies.
        SeedForIdlePick(2, 1000 * (i + 1));
        const Vector3 from = cat->GetPosition();
        cat->OnUpdate();
        ASSERT_TRUE(In("CatMove"));
        const Vector3 t = cat->targetPosition();
        EXPECT_EQ(t.y, 0.0f);
        EXPECT_LE(std::abs(t.z), 1500.0f);
        // The field widens with z: x may reach 250 either way at z = -1500, 625 at z = 0 and 1000
        // at z = 1500.
        EXPECT_LE(std::abs(t.x), 250.0f + (t.z + 1500.0f) / 4.0f + 1e-3f);
        // Up to 1000 units the pet must not hurry. Beyond that either answer is allowed and
        // counted, and the checks after the loop require both to have come up more than five
        // times.
        if (Vector3::Distance(from, t) <= 1000.0f) EXPECT_FALSE(cat->fastMove());
        else (cat->fastMove() ? hurried : calm)++;
    }
    EXPECT_GT(hurried, 5);
    EXPECT_GT(calm, 5);
}

TEST_F(CatStatesTest, MovesAreLinearAtTheSpeedOfTheirClip) {
    struct Case { float dist; bool fast; const char* clip; float duration; };
    // The durations follow from a time per unit: 0.012 seconds below 300 units and 0.003 from 300
    // on, halved when fast. So 299 walks for 3.588 seconds, 300 runs for 0.9, a fast 100 takes 100
    // x 0.012 / 2 = 0.6 and a fast 1000 takes 1.5. A fast move plays "run" even over a short
    // distance.
    const Case cases[] = {
        {299, false, "walk", 3.588f}, {300, false, "run", 0.9f}, {100, true, "run", 0.6f}, {1000, true, "run", 1.5f},
        {200, true, "run", 1.2f},     {1200, false, "run", 3.6f},
    };
    for (const Case& c : cases) {
        Engine::TweenManager::Shared().KillAll();
        // Heading 0 looks along z, so the 90 degrees read below show that the move itself turned
        // the pet towards x.
        Place({0, 0, 0}, 0);
        Testing::ConsoleCapture console;
        cat->MoveTowards({c.dist, 0, 0}, c.fast);
        cat->ChangeState(CatActor::State::CatMove);
        EXPECT_EQ(Clip(), c.clip) << c.dist;
        EXPECT_NEAR(Heading(), 90.0f, 1e-2f) << c.dist;  // facing along the move
        EXPECT_TRUE(console.Contains(fmt::format("CatMove:({:.1f}, 0.0, 0.0)time:{}", c.dist, c.dist)));
        harness.RunFrames(30);
        // After 30 frames, half a second, linear movement has covered 0.5 / duration of the way:
        // 299 x 0.5 / 3.588 is about 41.7. An eased move would miss this.
        EXPECT_NEAR(cat->GetPosition().x, c.dist * 0.5f / c.duration, 0.05f) << c.dist;
        // Stops two frames short of the end, where the pet must still be moving; the three frames
        // that follow carry it one frame past the end.
        harness.RunSeconds(c.duration - 0.5f - 2.0f / 60);
        EXPECT_TRUE(In("CatMove")) << c.dist;
        harness.RunFrames(3);
        // Compared exactly: the move finishes on its target and not merely near it.
        EXPECT_EQ(cat->GetPosition(), (Vector3{c.dist, 0, 0})) << c.dist;
        EXPECT_TRUE(In("CatIdle")) << c.dist;
        EXPECT_FALSE(cat->fastMove());
    }
}

TEST_F(CatStatesTest, AListedAcornSendsThePetRunningToAPointShortOfWhereItWillLand) {
    struct Case { std::int32_t height; float offset; };
    // The stopping distance grows with the pet: 36 at scale 200 and 90 at scale 500, in both cases
    // 0.18 of the scale.
    for (Case c : {Case{500000, 36}, Case{2000000, 90}}) {
        Engine::TweenManager::Shared().KillAll();
        Bind(c.height);
        Place({300, 0, 800});
        cat->ChangeState(CatActor::State::CatIdle);
        cat->SetIdleTime(100);  // the acorn does not wait for the idle time
        FoodActor& food = ThrowToPet();
        // The landing point is known as soon as the acorn is thrown, so the pet can set off while
        // it is still in the air.
        const Vector3 landing = food.targetPosition;
        harness.RunFrames(1);
        ASSERT_TRUE(In("CatMove"));
        EXPECT_EQ(cat->targetFood(), &food);
        EXPECT_EQ(Clip(), "run");
        const Vector3 stop = cat->targetPosition();
        EXPECT_EQ(stop.y, 0.0f);
        EXPECT_NEAR(Vector3::Distance(stop, landing), c.offset, 0.05f);
        // On the line from the pet, on the near side of the acorn.
        const Vector3 from{300, 0, 800};
        // The two parts add up to the whole distance only if the stop lies between pet and acorn;
        // a point beyond the acorn or off to the side would make the sum larger.
        EXPECT_NEAR(Vector3::Distance(from, stop) + c.offset, Vector3::Distance(from, landing), 0.05f);
        // Takes the acorn away and empties the pet's list, or the next case would begin with this
        // one still wanted.
        food.gameObject().SetActive(false);
        cat->ForgetFood();
    }
}

TEST_F(CatStatesTest, TwoAcornsAreEatenInTurnWithAVisitToIdleAndCountedTwice) {
    Testing::ConsoleCapture console;
    // A count that isn't zero shows that eating adds to the stored value: 41 becomes 42, then 43.
    PlayerPrefsEx::SetInt("total_eat_count", 41);
    Place({0, 0, 500});  // far enough that both acorns have landed when it gets there
    // Idle is entered before the throws, so the log opens with one CatIdle start ahead of the
    // first cycle.
    cat->ChangeState(CatActor::State::CatIdle);
    FoodActor& first = ThrowToPet();
    FoodActor& second = ThrowToPet();

    ASSERT_TRUE(RunUntil("CatEat", 10));
    EXPECT_EQ(Clip(), "eat");
    harness.RunFrames(10);
    // Facing the acorn while eating.
    const Vector3 toFood = first.gameObject().transform().position() - cat->gameObject().transform().position();
    ExpectNear(cat->gameObject().transform().forward(), toFood.Normalized(), 1e-3f);
    // On the way to this second move the pet passes through CatEatEnd and CatIdle, so by now the
    // first acorn must be gone and counted.
    ASSERT_TRUE(RunUntil("CatMove", 10));
    EXPECT_EQ(cat->targetFood(), &second);
    EXPECT_FALSE(first.IsActive());
    EXPECT_EQ(PlayerPrefsEx::GetInt("total_eat_count"), 42);
    ASSERT_TRUE(RunUntil("CatEat", 10));
    ASSERT_TRUE(RunUntil("CatIdle", 10));
    harness.RunFrames(1);
    EXPECT_FALSE(second.IsActive());
    EXPECT_TRUE(cat->targetFoodList().empty());
    EXPECT_FALSE(cat->targetFood());

    EXPECT_EQ(PlayerPrefsEx::GetInt("total_eat_count"), 43);
    EXPECT_EQ(Common::FooterView::Instance().eatCount, 43);
    // Two tenths of a gauge, less the few seconds of drain.
    EXPECT_NEAR(cat->ParamModel()->hungry, 7000000, 1000);
    EXPECT_EQ(PlayerPrefsEx::GetInt("ActorModelHungry2"), cat->ParamModel()->hungry);

    std::vector<std::string> starts;
    const std::string prefix = "[" + std::to_string(cat->uniqId) + "] ";
    // Keeps the lines that begin with this pet's id and end in ".OnStart", cut down to the state
    // names. This needs the manager's logging, switched on in the constructor.
    for (const auto& [level, line] : console.lines())
        if (line.starts_with(prefix) && line.ends_with(".OnStart")) starts.push_back(line.substr(prefix.size()));
    const std::vector<std::string> cycle{"CatMove.OnStart", "CatEat.OnStart", "CatEatEnd.OnStart", "CatIdle.OnStart"};
    // One idle start and then four starts per acorn, nine in all. The CatIdle that closes the
    // first cycle is the visit to idle between the two acorns.
    std::vector<std::string> expected{"CatIdle.OnStart"};
    for (int acorn = 0; acorn < 2; ++acorn) expected.insert(expected.end(), cycle.begin(), cycle.end());
    EXPECT_EQ(starts, expected);
    EXPECT_TRUE(console.Contains("Animation End"));
}

TEST_F(CatStatesTest, ATouchPlaysOneReactionToItsEndAndAnAcornWaitsForIt) {
    // Indexed by the number drawn from 0 to 5, so "death" takes four of the six.
    const char* reactions[] = {"touch", "touch2", "death", "death", "death", "death"};
    for (int pick = 0; pick < 6; ++pick) {
        // The touch state draws its reaction as it is entered, so the seed has to be set before
        // the state change.
        SeedFor(pick, [] { return AMath::Rand(0, 5); });
        cat->ChangeState(CatActor::State::CatTouch);
        EXPECT_EQ(Clip(), reactions[pick]);
        cat->ChangeState(CatActor::State::CatIdle);
    }

    // Not seeded this time: whichever reaction is drawn, its clip lasts half a second, and the 20
    // frames below end inside it.
    cat->ChangeState(CatActor::State::CatTouch);
    EXPECT_FALSE(cat->motionEnd());
    FoodActor& food = ThrowToPet();
    harness.RunFrames(20);
    EXPECT_TRUE(In("CatTouch"));
    ASSERT_TRUE(RunUntil("CatIdle", 1));
    EXPECT_TRUE(cat->motionEnd());
    harness.RunFrames(1);
    EXPECT_TRUE(In("CatMove"));
    EXPECT_EQ(cat->targetFood(), &food);
}

TEST_F(CatStatesTest, AListedAcornThatIsGoneIsPassedOver) {
    cat->ChangeState(CatActor::State::CatIdle);
    cat->SetIdleTime(100);
    // The null entry must be dropped in a single update without sending the pet anywhere. The wait
    // of 100 seconds keeps an ordinary idle pick from moving it instead.
    cat->SetEatTarget(nullptr);
    cat->OnUpdate();
    EXPECT_TRUE(In("CatIdle"));
    EXPECT_TRUE(cat->targetFoodList().empty());
}

} // namespace
