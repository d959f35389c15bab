// Short stories of the main scene, each from a store the test sets up and with the clock
// under its control: start-up and the reports after an absence, the tutorial, feeding,
// departures and newcomers, renaming, the labels, reset and game over, the footer.
#include "MainSceneFixture.h"

#include "game/common/FooterView.h"
#include "game/view/CatView.h"
#include "game/model/GameConfig.h"

#include "engine/core/Application.h"
#include "engine/input/InputInjector.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/platform/Display.h"
#include "engine/ui/RectTransform.h"

#include <SDL_keycode.h>

#include <algorithm>

namespace {

using Client::Game::Model::CharactorParamModel;
using Client::Game::Model::GameConfig;
using Testing::MainSceneTest;

constexpr const char* kTutorialFirst = "リスがお腹がすかせているみたい。餌をあげてみましょう！";
constexpr const char* kTutorialFull = "お腹が一杯になったみたい。えさは3日に1回はあげましょう！";
constexpr const char* kTutorialBones =
    "ちなみに、身長が10cmくらいになると仲間がやってくるよ！あと少しがんばって育ててみましょう！";
constexpr const char* kNewcomer = "リスの子供がやってきました！名前をつけてあげましょう！";
constexpr const char* kGameOver = "リスが全員おなかを空かせてどこかに行ってしまいました…新しい場所に移動します";
constexpr std::int32_t kFull = GameConfig::HUNGRY_MAX_GAUGE;

// Reads the saved record, not the live actor. After a feeding it therefore also shows that the
// meal reached the store without a pause.
std::int32_t StoredHungry(std::int32_t id) { return CharactorParamModel::Load(id).value().hungry; }

// Feeds one acorn and waits until some pet has eaten it.
void FeedAndWait(MainSceneTest& test, Engine::Harness& harness) {
    // The count is compared with its value before the press, so the helper can be called
    // repeatedly in one test. It gives up after 1200 frames, and the exact check for one more also
    // fails if two acorns were eaten.
    const std::int32_t before = PlayerPrefsEx::GetInt("total_eat_count", 0);
    ASSERT_TRUE(harness.Click("EatButton"));
    for (int i = 0; i < 20 * 60 && PlayerPrefsEx::GetInt("total_eat_count", 0) == before; ++i) harness.RunFrames(1);
    ASSERT_EQ(PlayerPrefsEx::GetInt("total_eat_count", 0), before + 1) << "the acorn was never eaten";
    (void)test;
}

TEST_F(MainSceneTest, TheFirstStartMakesOnePetAndOpensTheTutorial) {
    Start();
    ASSERT_EQ(Herd().size(), 1u);
    const auto& pet = *Herd()[0]->ParamModel();
    EXPECT_EQ(pet.id, 0);
    EXPECT_EQ(pet.height, GameConfig::TUTORIAL_HEIGHT);
    EXPECT_EQ(pet.hungry, GameConfig::DEFAULT_HUNGRY);
    EXPECT_EQ(pet.name, "名無しのリス");
    EXPECT_EQ(StateName(), "Tutorial");
    EXPECT_TRUE(Shown("MessageDialog"));
    EXPECT_EQ(Message(), kTutorialFirst);
    EXPECT_EQ(TextOf("Footer/InfomationText"), "リス：1");
    EXPECT_EQ(TextOf("Footer/EatedCount"), "1日目　 食べたドングリの数：0");
    // The label's text is filled in even while the label is hidden, so the text check above works
    // without showing it.
    EXPECT_FALSE(Shown("Footer/EatedCount"));
    EXPECT_FALSE(Shown("Footer/ResetButton"));
}

// The tutorial moves on by the hunger gauge: it stays put after two acorns and needs the stored
// value to reach 9000000, which the third one brings about. The closing messages then come one
// after the other, the next opening as the previous one is closed, and the state turns to Idle
// after the last.
TEST_F(MainSceneTest, ThreeAcornsFillTheFirstPetAndEndTheTutorial) {
    Start();
    CloseMessage();
    FeedAndWait(*this, harness);
    FeedAndWait(*this, harness);
    harness.RunSeconds(0.5f);
    EXPECT_EQ(StateName(), "Tutorial") << "two acorns fall short of the line";
    EXPECT_FALSE(Shown("MessageDialog"));
    FeedAndWait(*this, harness);
    harness.RunSeconds(0.5f);
    EXPECT_GE(StoredHungry(0), 9000000);
    EXPECT_EQ(Message(), kTutorialFull);
    CloseMessage();
    EXPECT_EQ(Message(), kTutorialBones);
    CloseMessage();
    EXPECT_EQ(StateName(), "Idle");
    EXPECT_EQ(PlayerPrefsEx::GetInt("total_eat_count", 0), 3);
    EXPECT_EQ(TextOf("Footer/EatedCount"), "1日目　 食べたドングリの数：3");
    auto* acorns = Client::Game::Actor::ObjectManager::Instance().GetActorList(
        Client::Game::Actor::ObjectManager::ActorType::Food);
    ASSERT_NE(acorns, nullptr);
    EXPECT_EQ(acorns->size(), 1u) << "each eaten acorn is thrown again";
}

// The presses come while the start-up state is still current, so they have to be remembered until
// a state that can throw takes over. Three remembered presses still count as one throw.
TEST_F(MainSceneTest, PressesWithinOneFrameThrowOneAcornAndAPressDuringStartUpWaits) {
    StorePet(0, 1200000, 5000000, 0);
    harness.world().LoadScene("MainScene");
    harness.RunFrames(1);
    Scene().OnClickedEatButton();  // the start-up state is still current
    Scene().OnClickedEatButton();
    Scene().OnClickedEatButton();
    harness.RunSeconds(1.0f);
    auto* acorns = Client::Game::Actor::ObjectManager::Instance().GetActorList(
        Client::Game::Actor::ObjectManager::ActorType::Food);
    ASSERT_NE(acorns, nullptr);
    EXPECT_EQ(acorns->size(), 1u);
}

TEST_F(MainSceneTest, APetWhoseGaugeReachesExactlyZeroLeaves) {
    StorePet(0, 1200000, kFull, 0);
    // Hunger drains by 30 a second, so 90 lasts exactly three seconds.
    StorePet(1, 1200000, 30 * 3, 0, 0, "くり");  // empty three seconds from now
    Start();
    CloseMessage();
    EXPECT_EQ(Herd().size(), 2u);
    // Start and the closing of the message have used about 1.6 s. Two more make 3.6 s, which is
    // three whole seconds: the gauge stands at 90 - 3 * 30 = 0, not below it, so a test for
    // negative values alone would keep the pet.
    Engine::Clock::Main().Advance(2);
    harness.RunFrames(2);
    EXPECT_EQ(Herd().size(), 1u);
    EXPECT_EQ(Message(), "くりがおなかをすかせてどこかに行ってしまいました…");
}

TEST_F(MainSceneTest, AcornsThrownBeforeTheFirstMessageClosesCountButCannotEndTheTutorial) {
    Start();
    // The player's own presses on the acorn, under the open message.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(harness.Click("EatButton"));
        // Four seconds give a pet time to reach and eat the acorn before the next press, as
        // presses close together can merge into one throw.
        harness.RunSeconds(4.0f);
    }
    // The pet is full by now, but the tutorial waits for its first message to be closed. Closing
    // it goes straight to the message about the full pet, with no further acorn.
    EXPECT_EQ(Message(), kTutorialFirst);
    CloseMessage();
    harness.RunFrames(2);
    EXPECT_EQ(Message(), kTutorialFull);
}

TEST_F(MainSceneTest, ComingBackReportsTheGrowthSinceTheLastSave) {
    StorePet(0, 1200000, kFull, 0);
    StorePet(1, 1500000, kFull, 0);
    Start();
    EXPECT_EQ(Message(), "前回から\n0.00000cm\n成長したよ！") << "a restart within the second";
    // Growth is 2 units a second and 100000 units are 1 cm, so 50000 s give each pet 1 cm. The
    // report adds up the herd, hence 2 cm. The pause inside the helper saves first, so the seconds
    // already played are not reported again.
    ComeBackLater(50000);  // 1 cm each
    EXPECT_EQ(StateName(), "Idle");
    EXPECT_EQ(Message(), "前回から\n2.00000cm\n成長したよ！");
}

// Half full and a day away (25.92 % drained): the pet that passes 10 cm on its return reads
// and keeps the same hunger as the one that does not, and both keep it at the next start.
TEST_F(MainSceneTest, ADayAwayDrainsAPetThatPassesTenCentimetresLikeAnyOther) {
    const std::int64_t left = Now() - 86400;
    // 9.99 cm: the missing 1000 units take 500 s at 2 units a second, so this pet passes 10 cm
    // early in its absence. The other stays below, at 8 cm plus about 1.7 cm.
    StorePet(0, 999000, 50 * GameConfig::HUNGRY_UNIT, 86400);
    StorePet(1, 800000, 50 * GameConfig::HUNGRY_UNIT, 86400);
    // Worked out from the clock at the time of each check, because the start-up second drains
    // hunger too. After the first start that is 86401 s * 30 = 2592030 off the starting value.
    auto expected = [&] { return 50 * GameConfig::HUNGRY_UNIT - (Now() - left) * GameConfig::HUNGRY_DEC_PARAM; };
    // The bone earned on the way brings a newcomer, who is not looked at here.
    auto checkBoth = [&] {
        int seen = 0;
        for (CatActor* cat : Herd()) {
            if (cat->ParamModel()->id > 1) continue;
            ++seen;
            EXPECT_EQ(cat->GetCurrentHungry(), expected()) << cat->ParamModel()->id;
        }
        // Guards the loop above: if one of the two pets had left the herd, its comparison would
        // simply be skipped.
        EXPECT_EQ(seen, 2);
    };
    Start();
    checkBoth();
    EXPECT_EQ(expected() / GameConfig::HUNGRY_UNIT, 24);
    // No time is added, so the herd is only saved and read back. A pet whose live hunger was right
    // but whose saved value was not would show up here.
    ComeBackLater(0);
    checkBoth();
}

TEST_F(MainSceneTest, OneOfThreeStarvedWhileAwayIsReportedAndTheOthersStay) {
    StorePet(0, 1200000, kFull, 0);
    StorePet(1, 1200000, 300000, 20000);  // drained 600000 while away
    StorePet(2, 1200000, kFull, 0, 1);
    Start();
    EXPECT_EQ(Message(), "1匹のリスがおなかをすかせてどこかに行ってしまいました…");
    // 300000 - 20000 * 30 would be -300000; the store keeps 0 instead.
    EXPECT_EQ(StoredHungry(1), 0);
    // Three again by coincidence of numbers: pets 0 and 2 stay, pet 1 is gone, and the newcomer
    // fills the place.
    ASSERT_EQ(Herd().size(), 3u) << "pet 2's bone became a newcomer in the first idle frame";
    EXPECT_EQ(Herd()[2]->ParamModel()->id, 3) << "ids go on after the one that left";
    EXPECT_EQ(CharactorParamModel::Load(2)->bone, 0);
}

TEST_F(MainSceneTest, EveryPetStarvedEndsTheGameAndTheNextGameStartsClean) {
    StorePet(0, 1200000, 300000, 20000);
    StorePet(1, 1200000, 300000, 20000);
    // A setting and a counter with values other than their defaults, so that the checks at the end
    // can tell a cleared store from one that only lost its pets.
    PlayerPrefsEx::SetInt("BGMMute", 1);
    PlayerPrefsEx::SetInt("total_eat_count", 12);
    Start();
    EXPECT_EQ(StateName(), "GameOver");
    EXPECT_EQ(Message(), kGameOver);
    CloseMessage();
    harness.RunSeconds(1.5f);  // the fade out, the reload and its fade in
    EXPECT_EQ(StateName(), "Tutorial");
    ASSERT_EQ(Herd().size(), 1u);
    EXPECT_EQ(Herd()[0]->ParamModel()->height, GameConfig::TUTORIAL_HEIGHT);
    EXPECT_EQ(PlayerPrefsEx::GetInt("BGMMute", 0), 0);
    EXPECT_EQ(PlayerPrefsEx::GetInt("total_eat_count", 0), 0);
    EXPECT_EQ(Message(), kTutorialFirst);
}

TEST_F(MainSceneTest, ValuesChangedOutsideTheGameReadAsGoneOrAsANewGame) {
    StorePet(0, 1200000, kFull, 0);
    StorePet(1, 1200000, kFull, 0);
    // Written through PlayerPrefs directly, past PlayerPrefsEx, so the value changes while its
    // check entry stays as it was. Only this one pet is lost; the rest of the store still loads.
    Engine::PlayerPrefs::SetInt("ActorModelHungry1", 9999999);  // no check entry matches it
    Start();
    ASSERT_EQ(Herd().size(), 1u) << "pet 1 reads as gone";
    EXPECT_EQ(Herd()[0]->ParamModel()->id, 0);
    EXPECT_EQ(StateName(), "Idle");

    // The list governs the whole herd, so a mismatch here costs more than one pet: even pet 0,
    // whose own record is intact, is replaced by the single pet of a new game.
    Engine::PlayerPrefs::SetString("IdList", "0,1,2,3,4,5,6,7");
    ComeBackLater(10);
    EXPECT_EQ(StateName(), "Tutorial") << "an id list that fails its check starts a new game";
    ASSERT_EQ(Herd().size(), 1u);
    EXPECT_EQ(Herd()[0]->ParamModel()->height, GameConfig::TUTORIAL_HEIGHT);
}

TEST_F(MainSceneTest, ThePetThatStarvesInPlayLeavesWithAMessageNamingIt) {
    StorePet(0, 1200000, kFull, 0, 0, "くるみ");
    // At 30 a second, 40 is down to 10 after the first second and used up at the second one. Both
    // pets survive the start-up and the closing of its report, then starve in the same step, which
    // is why one message names them together, joined by 、.
    StorePet(1, 1200000, 40, 0, 0, "どんぐり");
    StorePet(2, 1200000, 40, 0, 0, "まつぼっくり");
    Start();
    CloseMessage();
    harness.RunSeconds(2.0f);
    EXPECT_EQ(Message(), "どんぐり、まつぼっくりがおなかをすかせてどこかに行ってしまいました…");
    EXPECT_EQ(Herd().size(), 1u);
    EXPECT_EQ(StateName(), "Idle");
}

TEST_F(MainSceneTest, BonesBringNewcomersUpToEightAndTheRestWait) {
    // Seven pets leave room for one more, while the last one brings three bones: one becomes pet 7
    // and the other two find no place.
    for (std::int32_t id = 0; id < 7; ++id) StorePet(id, 1200000, kFull, 0, id == 6 ? 3 : 0);
    Start();
    ASSERT_EQ(Herd().size(), 8u);
    EXPECT_EQ(Herd()[7]->ParamModel()->id, 7);
    EXPECT_GE(Herd()[7]->ParamModel()->height, GameConfig::DEFAULT_HEIGHT - GameConfig::RANDOM_HEIGHT);
    EXPECT_LE(Herd()[7]->ParamModel()->height, GameConfig::DEFAULT_HEIGHT + GameConfig::RANDOM_HEIGHT);
    EXPECT_EQ(Message(), kNewcomer);
    EXPECT_EQ(CharactorParamModel::Load(6)->bone, 0) << "handed out, the trimmed ones spent";
    EXPECT_EQ(TextOf("Footer/InfomationText"), "リス：8");
}

// The typed name holds markup, a quote and a semicolon to show that it is stored and read back
// character for character, not interpreted on the way. The pet on the field takes the new name at
// once, without a reload.
TEST_F(MainSceneTest, RenamingStoresWhatWasTypedAndAnEmptyEntryKeepsTheName) {
    StorePet(0, 1200000, kFull, 0);
    Start();
    CloseMessage();
    Click("NameToggle");
    // The store has no mark yet that this tip was shown, so the first use of the toggle opens it.
    // It has to be closed before a pet can be tapped.
    EXPECT_EQ(Message(), "リスをタップすると名前を変更できるよ！");
    CloseMessage();
    TapPet(0);
    harness.RunSeconds(0.5f);
    ASSERT_TRUE(Shown("InputTextDialog"));
    Click("InputTextDialog/InputField", 0.1f);
    for (int i = 0; i < 6; ++i) harness.PressKey(SDLK_BACKSPACE);  // the old name, as the player clears it
    harness.Type("<b>もも</b>'; DROP");
    Click("InputTextDialog/DecideButton");
    EXPECT_FALSE(Shown("InputTextDialog"));
    EXPECT_EQ(CharactorParamModel::Load(0)->name, "<b>もも</b>'; DROP");
    EXPECT_EQ(Herd()[0]->ParamModel()->name, "<b>もも</b>'; DROP");

    // The second round types nothing and decides at once, which must leave the stored name as it
    // is.
    TapPet(0);
    harness.RunSeconds(0.5f);
    Click("InputTextDialog/DecideButton");
    EXPECT_EQ(CharactorParamModel::Load(0)->name, "<b>もも</b>'; DROP");
}

// One pet with its names on, its rename dialog opened by a tap.
class RenamingTest : public MainSceneTest {
protected:
    void OpenTheRenamingOfOnePet(const std::string& name = "名無しのリス") {
        StorePet(0, 1200000, kFull, 0, 0, name);
        // Marks the renaming tip as already shown. Otherwise the name toggle would open the tip's
        // message, and the tap on the pet would not reach it.
        PlayerPrefsEx::SetInt("TutorialName", 1);
        Start();
        CloseMessage();
        Click("NameToggle");
        TapPet(0);
        harness.RunSeconds(0.5f);
    }
};

TEST_F(RenamingTest, TypingOverTheSelectedOldNameReplacesItAndALongNameIsKeptWhole) {
    OpenTheRenamingOfOnePet();  // the field has the keyboard, the old name selected
    const std::string name = "ももたろうとそのなかまたちのいちばんのおともだち";
    harness.Type(name);
    // The name is longer than the box, so the visible text is only a part of it. The saved name
    // must come from the field's own text and not from what is drawn.
    EXPECT_NE(TextOf("InputTextDialog/InputField/Text"), name) << "the box shows the end that fits";
    Click("InputTextDialog/DecideButton");
    EXPECT_EQ(CharactorParamModel::Load(0)->name, name);
}

TEST_F(RenamingTest, TheFieldHasTheKeyboardAtOnceAndEnterDecides) {
    OpenTheRenamingOfOnePet();
    struct Case { SDL_Keycode key; const char* name; };
    for (const Case& c : {Case{SDLK_RETURN, "くるみ"}, Case{SDLK_KP_ENTER, "もみじ"}}) {
        // The helper has opened the dialog for the first key. Enter closes it, so the second key
        // needs a new tap on the pet.
        if (!Shown("InputTextDialog")) {
            TapPet(0);
            harness.RunSeconds(0.5f);
        }
        ASSERT_TRUE(Shown("InputTextDialog")) << c.name;
        // No click on the field: typing goes straight in, over the selected old name.
        harness.Type(c.name);
        harness.PressKey(c.key);
        harness.RunSeconds(0.6f);
        EXPECT_FALSE(Shown("InputTextDialog")) << c.name;
        EXPECT_EQ(CharactorParamModel::Load(0)->name, c.name);
        EXPECT_EQ(Herd()[0]->ParamModel()->name, c.name);
    }
    // Enter was pressed twice and may do no more than decide.
    EXPECT_FALSE(Engine::Application::quitRequested());
}

TEST_F(RenamingTest, EscapeWhileTypingANameEndsTheEditAndOnlyThenQuits) {
    OpenTheRenamingOfOnePet();
    ASSERT_TRUE(Shown("InputTextDialog"));
    Click("InputTextDialog/InputField", 0.1f);
    // Typing over a selection replaces it. Moving right drops the selection and puts the caret at
    // the end, so the suffix is added to the old name.
    harness.PressKey(SDLK_RIGHT);  // past the old name, which the click selected
    harness.Type("ちゃん");
    harness.PressKey(SDLK_ESCAPE);
    // A quit request would be seen within these frames, so a clear flag afterwards means that the
    // field used up the key.
    harness.RunFrames(3);
    EXPECT_FALSE(Engine::Application::quitRequested()) << "the edit ended, the game goes on";
    EXPECT_TRUE(Shown("InputTextDialog"));
    Click("InputTextDialog/DecideButton");
    EXPECT_EQ(CharactorParamModel::Load(0)->name, "名無しのリスちゃん") << "the entry is kept";

    harness.PressKey(SDLK_ESCAPE);
    harness.RunFrames(3);
    EXPECT_TRUE(Engine::Application::quitRequested()) << "with no field focused, the back key quits";
}

TEST_F(MainSceneTest, ADevelopmentBuildDoesNotLogEveryStateSwitch) {
    // The capture starts before the scene loads, so the states entered during start-up are covered
    // as well as those of the two seconds after it.
    Testing::ConsoleCapture console;
    StorePet(0, 1200000, kFull, 0);
    Start();
    harness.RunSeconds(2.0f);
    EXPECT_FALSE(console.Contains("CatIdle.OnStart")) << "the state machine's log stays off unless asked for";
}

TEST_F(MainSceneTest, TheRenamingTipShowsOnceEvenAfterARestart) {
    StorePet(0, 1200000, kFull, 0);
    Start();
    // This is the growth report of the start, closed so that a message seen after the toggle can
    // only be the tip.
    CloseMessage();
    Click("NameToggle");
    EXPECT_TRUE(Shown("MessageDialog"));
    CloseMessage();
    EXPECT_TRUE(Herd()[0]->IsDispName());
    EXPECT_TRUE(Shown("Footer/EatedCount"));
    Click("ParamToggle");
    EXPECT_FALSE(Herd()[0]->IsDispName()) << "one label group at a time";
    EXPECT_TRUE(Herd()[0]->catView()->IsDispHungry());
    EXPECT_TRUE(Shown("Footer/ResetButton"));
    Click("NameToggle");
    EXPECT_FALSE(Shown("MessageDialog"));
    // The restart clears the world and the process state, so the tip can stay away only if the
    // store remembers that it was shown. The report opened by the new start is closed first, as
    // above.
    ComeBackLater(10);
    CloseMessage();
    Click("NameToggle");
    EXPECT_FALSE(Shown("MessageDialog"));
}

// The width on the screen of the pictures drawn for a control and its parts.
float DrawnWidth(const Engine::GameObject& object) {
    // The bounds start inside out, so the first picture sets both. If nothing is drawn the result
    // is negative, which the caller's check for a positive width catches.
    float left = 1e9f, right = -1e9f;
    // A lambda cannot name itself, so it receives itself as its first argument in order to
    // recurse. The explicit return type is what lets it call itself before its body is complete.
    auto visit = [&](auto& self, const Engine::GameObject& at) -> void {
        // Leaves out the whole branch below an inactive object, such as the picture of the state
        // that is not showing.
        if (!at.activeInHierarchy()) return;
        const auto* image = at.GetComponent<Engine::Image>();
        // A fully transparent image draws nothing and would widen the result without being seen.
        if (image && image->sprite() && image->color().a > 0) {
            const Engine::Rect area = at.GetComponent<Engine::RectTransform>()->screenRect();
            left = std::min(left, area.x);
            right = std::max(right, area.x + area.width);
        }
        for (const auto& child : at.children()) self(self, *child);
    };
    visit(visit, object);
    return right - left;
}

TEST_F(MainSceneTest, TheMusicToggleHasOneSizeInBothStates) {
    StorePet(0, 1200000, kFull, 0);
    Start();
    CloseMessage();
    const float playing = DrawnWidth(*Object("BGMToggle"));
    EXPECT_GT(playing, 0.0f);
    Click("BGMToggle");
    // Makes sure that the toggle did switch; otherwise the widths compared below would both belong
    // to the same state.
    ASSERT_EQ(PlayerPrefsEx::GetInt("BGMMute", 0), 1);
    EXPECT_FLOAT_EQ(DrawnWidth(*Object("BGMToggle")), playing);
}

TEST_F(MainSceneTest, ResetAsksTwiceAndANoAtTheSecondQuestionKeepsTheGame) {
    StorePet(0, 1200000, kFull, 0, 0, "くるみ");
    Start();
    CloseMessage();
    // The reset button is shown only together with the hunger labels.
    Click("ParamToggle");
    Click("Footer/ResetButton");
    EXPECT_EQ(TextOf("YesNoDialog/Message"), "場所に移動して、新しいリスを育てますか？");
    Click("YesNoDialog/YesButton");
    EXPECT_EQ(TextOf("YesNoDialog/Message"), "今育てているリスと二度と会えなくなりますが、本当にいいですか？");
    Click("YesNoDialog/NoButton");
    EXPECT_FALSE(Shown("YesNoDialog"));
    EXPECT_EQ(CharactorParamModel::Load(0)->name, "くるみ");

    // After the refusal the button starts over from the first question, so two confirmations are
    // needed again.
    Click("Footer/ResetButton");
    Click("YesNoDialog/YesButton");
    Click("YesNoDialog/YesButton");
    harness.RunSeconds(1.5f);
    EXPECT_EQ(StateName(), "Tutorial");
    EXPECT_EQ(Herd()[0]->ParamModel()->name, "名無しのリス");
    EXPECT_EQ(Herd()[0]->ParamModel()->height, GameConfig::TUTORIAL_HEIGHT);
}

TEST_F(MainSceneTest, TheDayCountTurnsAtLocalMidnight) {
    const std::int64_t offset = Engine::Clock::Main().LocalOffsetSeconds();
    // 23:59 local time, the day the game begins.
    Engine::Clock::Main().Freeze(kStartTime - offset + 23 * 3600 + 59 * 60);
    Start();
    EXPECT_EQ(Scene().TotalDays(), 1);
    Engine::Clock::Main().Advance(120);
    harness.RunSeconds(0.1f);
    EXPECT_EQ(Scene().TotalDays(), 1) << "recomputed only at start and resume";
    // Resuming recomputes the count and the footer text at once, with no frame run in between.
    harness.runtime().loop().SetPaused(true);
    harness.runtime().loop().SetPaused(false);
    EXPECT_EQ(Scene().TotalDays(), 2);
    EXPECT_EQ(TextOf("Footer/EatedCount"), "2日目　 食べたドングリの数：0");
}

TEST_F(MainSceneTest, PauseSavesTheHerdAtOneInstantAndTheBackKeyQuitsOnce) {
    StorePet(0, 1200000, kFull, 0);
    StorePet(1, 1200000, 8000000, 0);
    // Writes pet 1's record again with a stress of 400000, which StorePet leaves at 0. The call to
    // StorePet is still needed for the growth time and the entry in the id list.
    CharactorParamModel(1, "名無しのリス", 8000000, 1200000, 0, 400000).Save();
    Start();
    Engine::Clock::Main().Advance(100);
    // No frame has run since the clock moved on, so the pause step itself has to bring the herd up
    // to the present before it saves. The clock then stands still while the records are read, so
    // both pets must carry exactly the current second.
    harness.runtime().loop().SetPaused(true);
    for (std::int32_t id : {0, 1}) {
        EXPECT_EQ(Client::Game::Model::GrowthTimeModel::Load(id)->lastUpdateTime, Now());
        EXPECT_EQ(CharactorParamModel::Load(id)->height, 1200000 + 2 * 101) << id;  // the start-up second too
    }
    // 101 s at 30 a second take 3030, leaving 7996970; stress falls by the same amount, to 396970.
    EXPECT_EQ(StoredHungry(1), 8000000 - 30 * 101);
    EXPECT_EQ(CharactorParamModel::Load(1)->stress, 400000 - 30 * 101) << "stress drains with the same clock";
    harness.runtime().loop().SetPaused(false);

    CloseMessage();  // Escape would close it first
    harness.input().KeyDown(SDLK_ESCAPE);
    harness.RunFrames(3);
    EXPECT_TRUE(Engine::Application::quitRequested());
    EXPECT_TRUE(Scene().HasQuit());
}

} // namespace

namespace {

// The box of the pixels that differ between two frames, in screen pixels (origin
// bottom-left); empty (w == 0) when none do.
SDL_Rect ChangedPixels(SDL_Surface* a, SDL_Surface* b) {
    int left = a->w, right = -1, top = a->h, bottom = -1;
    for (int y = 0; y < a->h; ++y) {
        const auto* rowA = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(a->pixels) + y * a->pitch);
        const auto* rowB = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(b->pixels) + y * b->pitch);
        for (int x = 0; x < a->w; ++x) {
            if (rowA[x] == rowB[x]) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return {0, 0, 0, 0};
    // SDL counts rows from the top while the result counts from the bottom, so the lowest changed
    // row becomes y. In a frame 568 high with changes in rows 100 to 119, y is 568 - 1 - 119 = 448
    // and the height is 20.
    return {left, a->h - 1 - bottom, right - left + 1, bottom - top + 1};
}

} // namespace

TEST_F(RenamingTest, AnEmptiedFieldShowsTheOldNameOnOneLineInsideItAndDecideWaits) {
    // Long enough to wrap or run past the border if the placeholder did not hold it to one line
    // inside the field.
    const std::string longName = "ももたろうとそのなかまたちのいちばんのおともだち";
    OpenTheRenamingOfOnePet(longName);
    harness.PressKey(SDLK_BACKSPACE);  // the old name was selected: the field empties
    harness.RunSeconds(0.2f);
    ASSERT_EQ(Object("InputTextDialog/InputField")->GetComponent<Engine::InputField>()->text(), "");
    ASSERT_TRUE(Shown("InputTextDialog/InputField/Placeholder"));

    // What the placeholder draws: the frame with it, against the frame without it.
    auto* placeholder = Object("InputTextDialog/InputField/Placeholder")->GetComponent<Engine::Text>();
    Engine::SurfacePtr with = harness.runtime().DrawnDisplay().ReadPixels();
    placeholder->SetText("");
    // The changed text reaches the picture only with a new frame, so one is run before the second
    // capture.
    harness.RunFrames(1);
    Engine::SurfacePtr without = harness.runtime().DrawnDisplay().ReadPixels();
    placeholder->SetText(longName);
    harness.RunFrames(1);
    const SDL_Rect drawn = ChangedPixels(with.get(), without.get());
    const Engine::Rect box = Object("InputTextDialog/InputField")->GetComponent<Engine::RectTransform>()->screenRect();
    ASSERT_GT(drawn.w, 0) << "the old name shows";
    EXPECT_GE(drawn.x, box.x);
    EXPECT_LE(drawn.x + drawn.w, box.x + box.width) << "inside the field's border";
    EXPECT_GE(drawn.y, box.y);
    EXPECT_LE(drawn.y + drawn.h, box.y + box.height);
    // The font is 28 units in a field 72 units high, so the ratio gives its size on any screen.
    // With a field 36 pixels high that is 14 pixels and the limit is 22.4, which two lines would
    // exceed.
    const float fontPixels = 28.0f * box.height / 72.0f;
    EXPECT_LT(drawn.h, 1.6f * fontPixels) << "one line";

    // 決定 cannot be pressed on an empty field, nor does Enter decide; typing lets it.
    Click("InputTextDialog/DecideButton");
    // A press that closes nothing is the point here, and the dialog must still be open for the
    // keyboard steps that follow.
    EXPECT_TRUE(Shown("InputTextDialog")) << "nothing to decide yet";
    harness.PressKey(SDLK_RETURN);
    harness.RunSeconds(0.6f);
    EXPECT_TRUE(Shown("InputTextDialog"));
    harness.PressKey(SDLK_TAB);
    EXPECT_TRUE(Shown("InputTextDialog/CancelButton/KeyFocus")) << "Tab passes over the faded 決定";
    harness.PressKey(SDLK_TAB);  // back to the field, which takes the keyboard
    harness.Type("くるみ");
    EXPECT_EQ(Object("InputTextDialog/InputField")->GetComponent<Engine::InputField>()->text(), "くるみ")
        << "the field kept the keyboard";
    Click("InputTextDialog/DecideButton");
    EXPECT_FALSE(Shown("InputTextDialog"));
    EXPECT_EQ(CharactorParamModel::Load(0)->name, "くるみ");
}

// A flag is one sign on the screen but two code points in the text. A backspace that removed only
// the last code point would leave the first one behind, and it would be saved with the name.
TEST_F(RenamingTest, BackspaceAfterAFlagLeavesNoHalfOfItInTheSavedName) {
    OpenTheRenamingOfOnePet();
    harness.Type("リス🇯🇵");
    harness.PressKey(SDLK_BACKSPACE);
    harness.PressKey(SDLK_RETURN);
    harness.RunSeconds(0.6f);
    EXPECT_EQ(CharactorParamModel::Load(0)->name, "リス");
}

TEST_F(MainSceneTest, ANameThatIsNotUtf8IsNotSaved) {
    StorePet(0, 1200000, kFull, 0, 0, "くるみ");
    auto pet = CharactorParamModel::Load(0);
    pet->nameLog = "くるみ";
    // The byte 0xC0 cannot occur in valid UTF-8, so saving must refuse this text and leave the
    // name already stored in place.
    pet->name = "\xC0\xAF";
    pet->Save();
    EXPECT_EQ(CharactorParamModel::Load(0)->name, "くるみ");
}

TEST_F(MainSceneTest, EveryFooterControlHasAKey) {
    StorePet(0, 1200000, 5000000, 0);
    // Without this mark, the N key below would open the renaming tip, and the keys after it would
    // meet an open dialog.
    PlayerPrefsEx::SetInt("TutorialName", 1);
    Start();
    CloseMessage();
    harness.PressKey(SDLK_SPACE);
    for (int i = 0; i < 20 * 60 && PlayerPrefsEx::GetInt("total_eat_count", 0) == 0; ++i) harness.RunFrames(1);
    EXPECT_EQ(PlayerPrefsEx::GetInt("total_eat_count", 0), 1) << "Space threw an acorn, and it was eaten";
    harness.PressKey(SDLK_n);
    EXPECT_TRUE(Herd()[0]->IsDispName());
    harness.PressKey(SDLK_g);
    EXPECT_TRUE(Herd()[0]->catView()->IsDispHungry());
    // Pressed twice so that both directions of the toggle are checked, not just the muting.
    harness.PressKey(SDLK_m);
    EXPECT_EQ(PlayerPrefsEx::GetInt("BGMMute", 0), 1);
    harness.PressKey(SDLK_m);
    EXPECT_EQ(PlayerPrefsEx::GetInt("BGMMute", 0), 0);
    EXPECT_FALSE(Engine::Application::quitRequested());
}

TEST_F(MainSceneTest, TabAndEnterWorkADialogAndEscapeAnswersNoBeforeItQuits) {
    StorePet(0, 1200000, kFull, 0, 0, "くるみ");
    Start();
    ASSERT_TRUE(Shown("MessageDialog"));
    harness.PressKey(SDLK_ESCAPE);
    harness.RunSeconds(0.6f);
    EXPECT_FALSE(Shown("MessageDialog")) << "Escape closed the message";
    EXPECT_FALSE(Engine::Application::quitRequested());
    Click("ParamToggle");
    Click("Footer/ResetButton");
    ASSERT_TRUE(Shown("YesNoDialog"));
    harness.PressKey(SDLK_TAB);  // from はい to いいえ
    EXPECT_TRUE(Shown("YesNoDialog/NoButton/KeyFocus")) << "the focus shows";
    harness.PressKey(SDLK_RETURN);
    harness.RunSeconds(0.6f);
    EXPECT_FALSE(Shown("YesNoDialog")) << "いいえ was pressed";

    // Asked again from the start, this time to answer by keyboard: Enter without a Tab takes the
    // first button and leads to the second question.
    Click("Footer/ResetButton");
    harness.PressKey(SDLK_RETURN);  // the first button: はい
    harness.RunSeconds(0.6f);
    EXPECT_EQ(TextOf("YesNoDialog/Message"), "今育てているリスと二度と会えなくなりますが、本当にいいですか？");
    harness.PressKey(SDLK_ESCAPE);
    // The dialog is still closing and its answer is given, so this key must neither answer again
    // nor fall through to the game and quit it.
    harness.PressKey(SDLK_ESCAPE);  // a second one while it closes: already answered
    harness.RunSeconds(0.6f);
    EXPECT_FALSE(Shown("YesNoDialog"));
    EXPECT_FALSE(Engine::Application::quitRequested()) << "Escape answered the question";
    EXPECT_EQ(CharactorParamModel::Load(0)->name, "くるみ");

    // The same key now finds no dialog and no field to take it, so it reaches the game itself.
    harness.PressKey(SDLK_ESCAPE);
    harness.RunFrames(3);
    EXPECT_TRUE(Engine::Application::quitRequested()) << "with nothing open, Escape quits";
}
