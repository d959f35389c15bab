/*
 * Runs the game's one screen: wires its controls, steps its state machine, and does the work tied
 * to the clock and the app's life. Start hands the controls their handlers and registers the
 * states before entering Init. Update then takes the back key, other keys, the base scene and the
 * current state in that order, and does the advert and save checks once for each new second.
 * Pausing and quitting both go through SaveModel, which writes the herd as one save point and sets
 * the hunger reminder from its hungriest pet. Answers that come in a later frame hold a Ref to the
 * scene and do nothing once it is gone.
 */
#include "game/scene/MainScene.h"

#include "game/actor/CatActor.h"
#include "game/actor/ObjectManager.h"
#include "game/common/FooterView.h"
#include "game/controller/state/ActorStates.h"
#include "game/controller/state/FSMManager.h"
#include "game/model/GameConfig.h"
#include "game/model/GrowthRule.h"
#include "game/scene/state/SceneStates.h"

#include "framework/actor/FoodActor.h"
#include "framework/ads/AdMob.h"
#include "framework/analytics/ReviewDialog.h"
#include "framework/core/LocalDate.h"
#include "framework/core/Utility.h"
#include "framework/native/NativeManager.h"
#include "framework/native/ScreenShot.h"
#include "framework/view/Dialogs.h"

#include "engine/audio/Audio.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Sprite.h"
#include "engine/resource/Resources.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "config/Settings.h"
#include "log/Debug.h"
#include "save/PlayerPrefsEx.h"

#include <SDL_keycode.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace Client::Game::Scene {

using Actor::CatActor;
using Actor::ObjectManager;
using Model::GameConfig;

namespace {

// Indexed by the numeric value of State, so the order must follow the enum and a new state needs
// its entry here. The same strings are the keys the states are registered under.
constexpr const char* kStateNames[] = {"Init", "Idle", "Tutorial", "GameOver"};
constexpr std::int64_t kSecondsPerDay = 86400;

std::int64_t Now() { return Framework::Utility::GetUnixTime(); }

// The notification's text: the squirrels are hungry, please feed them quickly.
constexpr const char* kHungerReminder = "リスがおなかをすかせています。急いでえさをあげてください！";

// The capture's file, in the persistent data folder.
std::string ScreenShotFileName() { return std::string(GameConfig::ScreenShotFile) + ".png"; }

} // namespace

const char* MainScene::NameOf(State state) { return kStateNames[static_cast<int>(state)]; }

MainScene::MainScene() = default;

// The controller is made in Start, and has no current state until the first change, so both are
// tested.
std::string MainScene::CurrentStateName() const {
    auto* state = fsmController ? fsmController->CurrentState : nullptr;
    return state ? state->stateName : std::string();
}

bool MainScene::HasCurrentDialog() const { return static_cast<bool>(currentDialog); }

void MainScene::ClearIdList() {
    idListModel.idList.clear();
    idListModel.Save();
}

// Needs the controller and the registered states, so it can be called only once Start has got that
// far.
void MainScene::ChangeState(State state) { fsmController->ChangeState(NameOf(state)); }

void MainScene::Start() {
    SceneBase::Start();
    // The seed is 32 bits wide, so only the low half of the tick count is kept; those are the bits
    // that differ from one run to the next.
    Engine::Random::Shared().InitState(static_cast<std::int32_t>(Engine::Clock::Main().LocalTicks() & 0xffffffff));
    WireControls();
    fsmController = std::make_unique<Framework::Scene::SceneFSMController<MainScene>>(this);
    fsmController->RegisterState(NameOf(State::Init), std::make_shared<Client::Game::Scene::State::SceneInit>());
    fsmController->RegisterState(NameOf(State::Idle), std::make_shared<Client::Game::Scene::State::SceneIdle>());
    fsmController->RegisterState(NameOf(State::Tutorial), std::make_shared<Client::Game::Scene::State::SceneTutorial>());
    fsmController->RegisterState(NameOf(State::GameOver), std::make_shared<Client::Game::Scene::State::SceneGameOver>());
    // The pets' states are registered here too, before any scene state runs: the commands look
    // them up by name, as "CatIdle" is.
    Controller::State::RegisterActorStates(Controller::State::FSMManager::Instance());
    // The stored choice goes onto the toggle before BGMToggle runs, because BGMToggle reads the
    // toggle and writes it back. The other way round, the toggle's built-in position would
    // overwrite the player's setting.
    if (Engine::Toggle* toggle = _parts.bgmToggle.get()) toggle->SetIsOn(PlayerPrefsEx::GetInt("BGMMute", 0) != 0, false);
    BGMToggle();
    // A negative stored count is shown as zero.
    if (auto* footer = _parts.footerView.get()) footer->SetEatedCount(std::max(PlayerPrefsEx::GetInt("total_eat_count", 0), 0));
    CalcTotalDays();
    StartAdDuty();
    // Entered last, so that Init finds the controls wired, the days counted and the advert clock
    // started.
    ChangeState(State::Init);
}

// Each part is tested first, so a scene built without one still starts, only without that control.
void MainScene::WireControls() {
    if (auto* dialog = _parts.tutorialDialog.get()) dialog->onClicked = [this] { OnClickTutorialDialogButton(); };
    if (auto* dialog = _parts.commonDialog.get()) dialog->onClosed = [this] { OnCloseDialog(); };
    if (auto* footer = _parts.footerView.get()) {
        footer->onclickdEatButton = [this] { OnClickedEatButton(); };
        footer->onClickedNameToggle = [this](bool on) { OnClickedNameToggle(on); };
        footer->onClickedParamToggle = [this](bool on) { OnClickedParamToggle(on); };
        footer->onClickedTwitterButton = [this] { OnClickedTwitterButton(); };
        footer->onClickedResetButton = [this] { OnClickedResetButton(); };
        // The footer's movie button sends the herd walking; the video advert hangs on the separate
        // movieButton below.
        footer->onClickedMovieButton = [this] { OnClickedCenterButton(); };
        footer->onClickedRankingButton = [this] { OnClickRankingButton(); };
    }
    // The value passed in is ignored, since BGMToggle reads the toggle itself and so also serves
    // the call in Start.
    if (Engine::Toggle* toggle = _parts.bgmToggle.get()) toggle->onValueChanged.AddListener([this](bool) { BGMToggle(); });
    if (Engine::GameObject* button = _parts.movieButton.get())
        if (auto* control = button->GetComponent<Engine::Button>())
            control->onClick.AddListener([this] { OnClickedMovie(); });
}

// A true from the back key ends the frame here, so nothing runs on a scene that has already saved
// and quit.
void MainScene::Update() {
    if (HandleBackKey()) return;
    HandleKeys();
    SceneBase::Update();
    fsmController->OnUpdate();
    const std::int64_t now = Now();
    // Tested for a difference, not for a later time, so a clock set back still ticks. A frame that
    // stalls for three seconds gives one tick, not three.
    if (now != workTimeLog) {
        workTimeLog = now;
        WarnWhenSavesFail();
        OnSecondTick(now);
    }
    // The countdown is for the game's screen: while the advert it announced (or any other)
    // covers the screen, it keeps its text but does not show through.
    if (Engine::Text* text = _parts.interText.get())
        text->gameObject().SetActive(!Framework::Ads::AdMob::Instance().IsAdOnScreen());
}

// True means the game is quitting or has quit. False covers no key at all, a key left to the name
// field and a key spent on a dialog, and the frame goes on.
bool MainScene::HandleBackKey() {
    if (quit) return true;
    // SDLK_AC_BACK is the phone's back button; it is treated just as Escape is.
    if (!Engine::Input::Main().GetKeyDown(SDLK_ESCAPE) && !Engine::Input::Main().GetKeyDown(SDLK_AC_BACK)) return false;
    // While a name is being typed the key belongs to the field, which ends the edit.
    if (Engine::EventSystem* events = Engine::EventSystem::current())
        if (Engine::InputField* field = events->selected(); field && field->isFocused()) return false;
    // An open dialog is answered "no" (or closed) before the game quits.
    if (AnswerDialogNo()) return false;
    // The pets are recorded first, while their live values can still be read. The store's own Save
    // follows the tweens' completion, so what either step set is included.
    SaveModel();
    Engine::TweenManager::Shared().CompleteAll();
    PlayerPrefsEx::Save();
    Engine::Application::Quit();
    quit = true;
    return true;
}

// Reminders are cancelled in both directions: on resume the player is back, and on pause SaveModel
// sets a new one, which must come after the cancelling or it would be lost.
void MainScene::OnApplicationPause(bool paused) {
    CancelReminders();
    if (paused) {
        Debug::Log("applicationWillResignActive or onPause");
        SaveModel();
        Engine::TweenManager::Shared().PauseAll();
    } else {
        Debug::Log("applicationDidBecomeActive or onResume");
        // Midnight may have passed while the game was away.
        CalcTotalDays();
        Engine::TweenManager::Shared().RestartAll();
    }
}

// Applies and stores the toggle's position; a scene without the toggle counts as not muted.
void MainScene::BGMToggle() {
    const bool muted = _parts.bgmToggle && _parts.bgmToggle->isOn();
    PlayerPrefsEx::SetInt("BGMMute", muted ? 1 : 0);
    Engine::Audio::SetMute(muted);
    // The music is started even when muted, so that unmuting has something to be heard. The test
    // for playing music keeps each press from starting the track again.
    if (_parts.bgm && !Engine::Audio::musicPlaying()) Engine::Audio::PlayMusic(*_parts.bgm);
    Debug::Log(std::string("IsOn:") + (muted ? "True" : "False"));
}

void MainScene::CalcTotalDays() {
    // The first run has no start day yet, so today is written and counts as day 1.
    if (PlayerPrefsEx::GetString("start_day").empty()) PlayerPrefsEx::SetString("start_day", Framework::LocalDate::Today());
    const std::string stored = PlayerPrefsEx::GetString("start_day");
    const auto start = Framework::LocalDate::ParseShortDate(stored);
    if (start) {
        // Whole days since the start, plus one. With a start 2 days and 5 hours back, 190800 /
        // 86400 is about 2.2, cut to 2, and the count is 3.
        const double days = static_cast<double>(Framework::LocalDate::LocalNow() - *start) / kSecondsPerDay;
        // The upper limit is one below the largest 32-bit value, leaving room for the 1 added
        // after the cast.
        totalDays = static_cast<std::int32_t>(std::clamp(std::trunc(days), -2147483647.0, 2147483646.0)) + 1;
    } else {
        // Written on another calendar format: the count restarts from the first day, the text stays.
        Debug::LogWarning("start_day is not a date: " + stored);
        totalDays = 1;
    }
    Debug::Log("経過日数: " + std::to_string(totalDays) + "日");
    if (auto* footer = _parts.footerView.get()) footer->SetDayCount(totalDays);
}

void MainScene::SaveModel() {
    // Starts at a full gauge, so a herd list with no pets on it gives the reminder's longest wait.
    std::int32_t lowest = GameConfig::HUNGRY_MAX_GAUGE;
    const std::int64_t now = Now();
    auto& registry = ObjectManager::Instance();
    if (!registry.GetActorList(ObjectManager::ActorType::Chara)) return;
    // The whole herd is one save point.
    PlayerPrefsEx::SavePoint savePoint;
    for (CatActor* cat : registry.GetCharaList()) {
        // A pet lacking either record is passed over, and its hunger does not count towards the
        // reminder.
        if (!cat->ParamModel() || !cat->timeModel()) continue;
        const std::int32_t hungry = cat->GetCurrentHungry();
        cat->ParamModel()->height = cat->GetCurrentHeight();
        cat->ParamModel()->hungry = hungry;
        cat->ParamModel()->stress = cat->GetCurrentStress();
        cat->ParamModel()->Save();
        Model::GrowthTimeModel& time = *cat->timeModel();
        // Written in the same save point as the gauges, so the time and the values that go with it
        // are stored together.
        time.lastUpdateTime = Model::GrowthRule::Present(time, now);
        time.Save();
        lowest = std::min(lowest, hungry);
    }
    ScheduleHungerReminder(lowest);
}

// While a dialog is in the way the flag stays unset, so the warning is tried again at the next
// second.
void MainScene::WarnWhenSavesFail() {
    if (saveWarningShown || !PlayerPrefsEx::SavesFailing() || DialogBusy()) return;
    saveWarningShown = true;
#ifdef __EMSCRIPTEN__
    // A page has no folder to look at: its storage is the browser's.
    ShowCurrentMessage("いまはデータを保存できないみたい…このままだとリスたちの成長が残らないよ。"
                       "ブラウザのプライベートモードや空き容量を確かめてね！");
#else
    ShowCurrentMessage("いまはデータを保存できないみたい…このままだとリスたちの成長が残らないよ。"
                       "保存先のフォルダや空き容量を確かめてね！");
#endif
}

// The countdown runs from the scene's start, so the first interstitial is due InterInterval
// seconds later. adMovieTime keeps its zero, so the video button has no wait at first.
void MainScene::StartAdDuty() {
    CancelReminders();
    adInterTime = Framework::Utility::ToStoredTime(Now());
}

void MainScene::OnSecondTick(std::int64_t now) {
    auto& ads = Framework::Ads::AdMob::Instance();
    if (Engine::GameObject* button = _parts.movieButton.get())
        button->SetActive(now - Framework::Utility::FromStoredTime(adMovieTime) > MovieInterval && ads.IsRewardReady());
    // The stored times read as unsigned seconds, as saved times do.
    const std::int64_t left = InterInterval + Framework::Utility::FromStoredTime(adInterTime) - now;
    if (Engine::Text* text = _parts.interText.get())
        text->SetText(left > 5 ? std::string()
                               : "あと" + std::to_string(std::max<std::int64_t>(left, 0)) + "秒で広告が入ります");
    if (left > 0) return;
    // Asked again every second until the advert has closed or was not there to show.
    Engine::Ref<MainScene> self = RefTo<MainScene>();
    ads.ShowInterstitial(
        [self, now](bool) {
            // The time passed is that of the request, not of the closing: an advert asked for at
            // 2000 and closed at 2030 leaves 150 of the next 180 seconds.
            if (MainScene* scene = self.get()) scene->OnInterstitialFinished(now);
        },
        true);
}

// Runs whether or not an advert was shown; restarting the interval is what stops the asking every
// second.
void MainScene::OnInterstitialFinished(std::int64_t requestedAt) {
    adInterTime = Framework::Utility::ToStoredTime(requestedAt);
    GrowHerd(GameConfig::HEIGHT_UNIT / 100);
}

void MainScene::GrowHerd(std::int32_t units) {
    auto& registry = ObjectManager::Instance();
    if (!registry.GetActorList(ObjectManager::ActorType::Chara)) return;
    // Every pet's new height is one save point.
    PlayerPrefsEx::SavePoint savePoint;
    for (CatActor* cat : registry.GetCharaList()) {
        if (!cat->ParamModel()) continue;
        // Capped at the top only, so units is expected not to be negative.
        cat->ParamModel()->height = std::min(cat->ParamModel()->height + units, GameConfig::MAX_HEIGHT);
        cat->ParamModel()->Save();
    }
}


void MainScene::OnClickedMovie() {
    // The slot is needed for the message that tells the result.
    if (currentDialog) return;
    // The answer comes in a later frame: a scene gone by then hears nothing.
    Engine::Ref<MainScene> self = RefTo<MainScene>();
    Framework::Ads::AdMob::Instance().ShowReward([self](bool success) {
        if (MainScene* scene = self.get()) scene->OnRewardFinished(success);
    });
}

void MainScene::OnRewardFinished(bool success) {
    if (success) {
        // Only a success restarts the wait, so after a failure the video can be tried again at
        // once.
        adMovieTime = Framework::Utility::ToStoredTime(Now());
        GrowHerd(GameConfig::HEIGHT_UNIT / 10);
    }
    // A dialog opened meanwhile keeps its place: the message is dropped, the growth stays.
    if (!currentDialog) ShowCurrentMessage(success ? "リスが1mm成長しました！" : "動画の再生に失敗しました");
}

void MainScene::ScheduleHungerReminder(std::int32_t lowestHungry) {
    // The hunger left above 10 percent; nothing is set once the hungriest pet is at 12 percent.
    const std::int32_t left = lowestHungry - 10 * GameConfig::HUNGRY_UNIT;
    // A pet at 12 percent has 2 left above the mark and gets no reminder; one at 50 percent has 40
    // and does.
    if (left <= 2 * GameConfig::HUNGRY_UNIT) return;
    // Steps of hunger left, times the seconds each step takes. The division is done in double so a
    // part of a step counts: 30 left at 4 a step, 60 seconds each, would be 7.5 steps and 450
    // seconds, not 420.
    const auto seconds = static_cast<std::int64_t>(static_cast<double>(left) / GameConfig::HUNGRY_DEC_PARAM *
                                                   GameConfig::HEIGHT_ADD_INTREVAL);
    Framework::Native::NativeManager::Instance().SetLocalNitificationAddTime(kHungerReminder, seconds);
}

void MainScene::CancelReminders() { Framework::Native::NativeManager::Instance().ClearLocalNitification(); }

void MainScene::OnClickedTwitterButton() {
    Debug::Log("Wakeup Twitter Dialog");
    // The capture outlives a reload of the scene: a share asked for by a scene that is gone
    // is dropped.
    Engine::Ref<MainScene> scene = RefTo<MainScene>();
    // The banner is hidden for the capture, so it stays out of the shared picture.
    Framework::Native::ScreenShot::Instance().Capture(
        ScreenShotFileName(),
        [] { Framework::Ads::AdMob::Instance().ShowBanner(false); },
        [scene](const std::string&) {
            // Shown again before the scene is looked at, since the banner must come back even when
            // the scene is gone.
            Framework::Ads::AdMob::Instance().ShowBanner(true);
            if (MainScene* alive = scene.get()) alive->StartTwitter();
        });
}

void MainScene::StartTwitter() {
    const std::size_t count = ObjectManager::Instance().GetCharaList().size();
    const std::string text = "リスが" + std::to_string(count) + "匹まで増えました! #ミンブルトン";
    // The name has to be the one given to Capture, or the picture just taken is not found.
    const std::filesystem::path image = Engine::Application::temporaryCachePath() / ScreenShotFileName();
    std::error_code error;
    // A capture that is missing, or that can't be read as a picture, is replaced by the
    // game's own picture, when that is there.
    if (!std::filesystem::exists(image, error) || !Engine::Texture::FromFile(image.string())) {
        // The folder may not exist if no capture was written. The error code form is used so that
        // a failure does not throw.
        std::filesystem::create_directories(image.parent_path(), error);
        if (auto picture = Engine::Resources::Load<Engine::Sprite>("Sprites/DefaultTweetImage"))
            Engine::ScreenCapture::EncodeToPNG(*picture, image);
        else
            Debug::LogWarning("Sprites/DefaultTweetImage is missing: the tweet goes without a picture");
    }
    // The store page is the phone's; elsewhere the game's own page is the one to visit.
    const std::string link =
        Engine::Application::platform() == "Android" ? std::string(GameConfig::StoreURL) : Settings::Current().homepage;
    Engine::Ref<MainScene> self = RefTo<MainScene>();
    Framework::Native::NativeManager::Instance().Tweet(text, link, image.string(), [self](const std::string& result) {
        // Any answer other than "success" counts as the page not having opened.
        if (result == "success") return;
        if (MainScene* scene = self.get()) scene->OnTweetPageNotOpened();
    });
}

void MainScene::OnTweetPageNotOpened() {
    Debug::LogWarning("the tweet's page could not be opened");
    // Told once; a message already open keeps its place and the next failure tells instead.
    if (browserWarningShown || DialogBusy()) return;
    browserWarningShown = true;
    ShowCurrentMessage("ブラウザを開けませんでした…ツイートはブラウザが使えるときにしてね！");
}

void MainScene::OnClickRankingButton() {}

void MainScene::RequestStoreReview(std::int32_t occasion) {
    Framework::Analytics::ReviewDialog::Instance().Execute(occasion);
}

} // namespace Client::Game::Scene
