// The controller of the game's one screen: it owns the scene states, runs them every
// frame, saves the herd on pause and quit, and answers the player's commands. The roster
// rules and the commands live in their own source files.
#pragma once

#include "game/model/IdListModel.h"
#include "game/scene/SceneBase.h"

#include "framework/scene/SceneFSMController.h"

#include "engine/resource/Template.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class AudioClip;
class Text;
class Toggle;
}

namespace Client::Framework::View {
class IDialog;
class TextDialog;
class YesNoDialog;
class InputTextDialog;
}

namespace Client::Game::Actor {
class CatActor;
}

namespace Client::Game::Common {
class FooterView;
}

namespace Client::Game::Model {
class CharactorParamModel;
class GrowthTimeModel;
}

namespace Client::Game::Scene {

class MainScene : public SceneBase {
public:
    enum class State { Init = 0, Idle = 1, Tutorial = 2, GameOver = 3 };
    static const char* NameOf(State state);
    using Callback = std::function<void()>;

    // What the builder makes for the scene, handed over in one step before the first frame.
    struct Parts {
        Engine::Ref<Engine::GameObject> charaRoot;
        Engine::Ref<Engine::GameObject> uiRoot;
        Engine::Ref<Framework::View::TextDialog> tutorialDialog;
        Engine::Ref<Framework::View::InputTextDialog> inputTextDialog;
        Engine::Ref<Framework::View::YesNoDialog> commonDialog;
        Engine::Ref<Common::FooterView> footerView;
        Engine::Ref<Engine::GameObject> movieButton;
        std::shared_ptr<Engine::Template> catTemplate;
        std::shared_ptr<Engine::Template> foodTemplate;
        Engine::Ref<Engine::Text> interText;
        Engine::Ref<Engine::Toggle> bgmToggle;
        std::shared_ptr<Engine::AudioClip> bgm;
    };

    MainScene();

    void TakeParts(Parts parts) { _parts = std::move(parts); }

    void ChangeState(State state);

    // Settings and the clock.
    void BGMToggle();
    void CalcTotalDays();
    void SaveModel();

    // Roster rules.
    void UpdateHungry();
    // A new pet's two records, as written to the store: in hand, so never read back.
    struct NewPet {
        std::shared_ptr<Model::CharactorParamModel> param;
        std::shared_ptr<Model::GrowthTimeModel> time;
    };
    NewPet CreateCatData(std::int32_t id, std::int32_t initHeight);
    void UpdateDispName();
    // A pet object for loaded records, set up, active, wired and sized; not yet registered.
    Actor::CatActor* SpawnCat(std::shared_ptr<Model::CharactorParamModel> model,
                              std::shared_ptr<Model::GrowthTimeModel> time);

    // Player commands.
    void OnClickedEatButton();
    void CreateFoodObject();
    void OnTouchedActor(Actor::CatActor& actor);
    void OnClickedNameToggle(bool toggle);
    void OnClickedParamToggle(bool toggle);
    void OnClickedCenterButton();
    void OnClickedResetButton();
    void ShowDialog(const std::string& text, Callback onClosed);
    void OnClickTutorialDialogButton();
    void OnCloseDialog();
    // A message in the current-dialog slot; the slot empties when it closes. Nothing when
    // a dialog is current or the message dialog is already showing another message.
    void ShowCurrentMessage(const std::string& text, Callback onClosed = {});
    // Whether a message of the game stands open: in the slot, or shown past it.
    bool DialogBusy();
    // Wipes the store and the cache and starts over in a freshly loaded scene.
    void StartNewGame();

    // Advert, reminder, share and ranking duties.
    void StartAdDuty();
    // The video button and the interstitial countdown, once a second.
    void OnSecondTick(std::int64_t now);
    // An interstitial asked for at `requestedAt` has closed (or could not show).
    void OnInterstitialFinished(std::int64_t requestedAt);
    // Adds height units to every pet's stored height, up to the largest height.
    void GrowHerd(std::int32_t units);
    // Tells the player, once a session, that the store cannot be written.
    void WarnWhenSavesFail();
    void ScheduleHungerReminder(std::int32_t lowestHungry);
    void CancelReminders();
    void OnClickedTwitterButton();
    // After the capture: the herd's line, the store link and the picture, to the bridge.
    void StartTwitter();
    // The share's page did not open (no browser opener on the desktop).
    void OnTweetPageNotOpened();
    void OnClickedMovie();
    void OnRewardFinished(bool success);
    void OnClickRankingButton();
    void RequestStoreReview(std::int32_t occasion);

    // For the states.
    // The stored id list read afresh; the ids it lists; emptied and written.
    void LoadIdList() { idListModel = Model::IdListModel::Load(); }
    const std::vector<std::int32_t>& ListedIds() const { return idListModel.idList; }
    void ClearIdList();
    // The eat button was pressed since the last acorn was made.
    bool FoodAsked() const { return createFood; }
    // A dialog holds the current-dialog slot.
    bool HasCurrentDialog() const;

    // What the scene shows of its state: the current scene state's name ("" before the
    // first), the advert times as stored, the days counted, and whether it has quit.
    std::string CurrentStateName() const;
    std::int32_t AdMovieTime() const { return adMovieTime; }
    std::int32_t AdInterTime() const { return adInterTime; }
    std::int32_t TotalDays() const { return totalDays; }
    bool HasQuit() const { return quit; }

protected:
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

private:
    Parts _parts;
    std::unique_ptr<Framework::Scene::SceneFSMController<MainScene>> fsmController;
    Model::IdListModel idListModel{""};
    bool createFood = false;
    Engine::Ref<Framework::View::IDialog> currentDialog;
    bool dispNameToggle = false;
    bool dispHungryToggle = false;
    std::int32_t adMovieTime = 0;
    std::int32_t MovieInterval = 600;
    std::int32_t adInterTime = 0;
    std::int32_t InterInterval = 180;
    std::int64_t workTimeLog = 0;
    std::int32_t totalDays = 0;
    bool quit = false;
    bool saveWarningShown = false;
    bool browserWarningShown = false;
    // The dialog the keyboard works, and its control that Enter presses (Tab moves it).
    Engine::Ref<Framework::View::IDialog> keyDialog;
    int keyFocus = 0;
    // The mark on the focused button, once Tab has been pressed in the dialog.
    Engine::Ref<Engine::GameObject> keyFocusMark;

    void WireControls();
    // The back key: save, finish the tweens, quit; once. An open dialog hears it first.
    bool HandleBackKey();
    // The footer's keys press their controls; Tab and Enter work the open dialog.
    void HandleKeys();
    // The open dialog on top, if any.
    Framework::View::IDialog* OpenDialog();
    // The open dialog's answer to Escape pressed: its "no", cancel or OK (nothing more while
    // it closes). Whether there was one.
    bool AnswerDialogNo();
    void MoveKeyFocus(Framework::View::IDialog& dialog, int step);
    void PressKeyFocus(Framework::View::IDialog& dialog);
    // The pass's leavers and newcomers.
    void ShowDepartures(const std::string& names);
    void CreateNewcomers(std::int32_t count, std::int32_t herdSize);
    std::int32_t NextFreeId(std::int32_t from) const;
};

} // namespace Client::Game::Scene
