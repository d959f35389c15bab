// The main scene's answers to the player, and its dialog operations.
#include "game/scene/MainScene.h"

#include "game/actor/CatActor.h"
#include "game/actor/ObjectManager.h"
#include "game/controller/state/FSMManager.h"

#include "framework/actor/FoodActor.h"
#include "framework/core/AMath.h"
#include "framework/resource/ObjectPool.h"
#include "framework/data/Heap.h"
#include "framework/scene/SceneManager.h"
#include "framework/view/Dialogs.h"
#include "log/Debug.h"
#include "save/PlayerPrefsEx.h"

namespace Client::Game::Scene {

using Actor::CatActor;
using Actor::ObjectManager;
using Framework::AMath;
using Framework::Actor::FoodActor;

namespace {

// States are compared by identity with the one the manager holds under that name; a pet with no
// state yet is in none.
bool InState(const CatActor& cat, const char* name) {
    return cat.state && cat.state == Controller::State::FSMManager::Instance().GetState(name);
}

// The first acorn on the list that lies unused, or nullptr.
FoodActor* IdleFood(ObjectManager& registry) {
    auto* list = registry.GetActorList(ObjectManager::ActorType::Food);
    if (!list) return nullptr;
    for (const auto& entry : *list) {
        // An entry whose object is gone, or is not an acorn, gives null here and is passed over.
        auto* food = dynamic_cast<FoodActor*>(entry.get());
        if (food && !food->IsActive()) return food;
    }
    return nullptr;
}

} // namespace

// Only leaves a request, which FoodAsked reports and CreateFoodObject clears. Several presses
// before then make one acorn.
void MainScene::OnClickedEatButton() { createFood = true; }

void MainScene::CreateFoodObject() {
    // Cleared before anything can fail, so a template that makes no acorn is not tried again until
    // the next press.
    createFood = false;
    auto& registry = ObjectManager::Instance();
    FoodActor* food = IdleFood(registry);
    if (!food) {
        food = Framework::ObjectPool::Instance().CreateObject<FoodActor>(_parts.foodTemplate);
        if (!food) {
            Debug::LogError("the acorn template made no acorn");
            return;
        }
        food->Initialize(_parts.charaRoot ? &_parts.charaRoot->transform() : nullptr);
        // Registered only when newly made; an acorn used again is on the list already, and a
        // second entry would list it twice.
        registry.AddActor(*food, ObjectManager::ActorType::Food);
    }
    // A used acorn lies where it was left, so it is put back at the start before it becomes
    // visible.
    food->gameObject().transform().SetLocalPosition({0, 0, -1900});
    food->SetActive(true);
    food->ChangeState(FoodActor::State::FoodThrow);
    // With no pet to choose, the acorn is still thrown, with nobody sent to it.
    if (CatActor* eater = registry.GetMostHungryActor()) {
        registry.resentEatActor = eater->RefTo<Framework::Actor::Base3DActor>();
        eater->SetEatTarget(food);
    }
}

// While names are shown, a touch opens the rename dialog and never leads to the touch reaction,
// even when the dialog can't open.
void MainScene::OnTouchedActor(CatActor& actor) {
    Debug::Log("OnTouchedActor");
    if (actor.IsDispName()) {
        Framework::View::InputTextDialog* dialog = _parts.inputTextDialog.get();
        if (!dialog || dialog->IsActive() || !actor.ParamModel()) return;
        // The pet may be gone by the time the name is decided, so the answer holds a Ref and looks
        // again.
        Engine::Ref<CatActor> pet = actor.RefTo<CatActor>();
        dialog->Show(actor.ParamModel()->name, [pet](const std::string& text) {
            CatActor* named = pet.get();
            if (named && named->ParamModel() && text != named->ParamModel()->name) {
                named->ParamModel()->name = text;
                named->ParamModel()->Save();
                named->UpdateDispParam();
            }
            // The dialog closes itself once the decision is handed over.
        });
        return;
    }
    // Only an idle pet reacts, so one that is walking or eating is not interrupted.
    if (InState(actor, "CatIdle")) actor.ChangeState(CatActor::State::CatTouch);
}

// Name and gauge display exclude each other: switching one on clears the other's flag, switching
// it off leaves the other alone.
void MainScene::OnClickedNameToggle(bool toggle) {
    dispNameToggle = toggle;
    if (toggle) dispHungryToggle = false;
    ObjectManager::Instance().DispName(toggle);
    // The hint is marked as given only when no dialog is in the way; otherwise it waits for a
    // later switching on.
    if (toggle && !DialogBusy() && PlayerPrefsEx::GetInt("TutorialName", 0) == 0) {
        PlayerPrefsEx::SetInt("TutorialName", 1);
        ShowCurrentMessage("リスをタップすると名前を変更できるよ！");
    }
}

void MainScene::OnClickedParamToggle(bool toggle) {
    dispHungryToggle = toggle;
    if (toggle) dispNameToggle = false;
    ObjectManager::Instance().DispParam(toggle);
}

void MainScene::OnClickedCenterButton() {
    for (CatActor* cat : ObjectManager::Instance().GetCharaList()) {
        // Pets busy with something else keep at it.
        if (!InState(*cat, "CatIdle")) continue;
        cat->SetIdleTime(0);
        // Each pet gets its own target, with x between -500 and 500 and z between -500 and 0.
        const float x = AMath::FRand(-500, 500, 1000);
        const float z = AMath::FRand(-500, 0, 1000);
        // The target is set before the change of state, so CatMove starts with somewhere to go.
        cat->MoveTowards({x, 0, z}, true);
        cat->ChangeState(CatActor::State::CatMove);
    }
}

// Asks twice in the same dialog. The slot is taken before the first question and held through the
// second, so no other message comes between; a "no" to either hides the dialog and frees it.
void MainScene::OnClickedResetButton() {
    Framework::View::YesNoDialog* dialog = _parts.commonDialog.get();
    if (currentDialog || !dialog) return;
    currentDialog = dialog->RefTo<Framework::View::IDialog>();
    auto refuse = [this] {
        if (auto* open = _parts.commonDialog.get()) open->Hide({});
        currentDialog.Reset();
    };
    auto confirm = [this, refuse] {
        if (auto* open = _parts.commonDialog.get())
            open->Show("", "今育てているリスと二度と会えなくなりますが、本当にいいですか？", [this] { StartNewGame(); },
                       refuse);
    };
    dialog->Show("", "場所に移動して、新しいリスを育てますか？", confirm, refuse);
}

// Store and cache are both emptied before the load, or the new scene could find the old herd's
// records.
void MainScene::StartNewGame() {
    PlayerPrefsEx::DeleteAll();
    Framework::Dao::Heap::Instance().AllClear();
    Framework::Scene::SceneManager::Instance().Load("MainScene", 0.5f, "ColorFadeTransition");
}

void MainScene::ShowDialog(const std::string& text, Callback onClosed) {
    Framework::View::TextDialog* dialog = _parts.tutorialDialog.get();
    if (!dialog) return;
    // Always assigned, so a handler left from an earlier message can't run when this one closes.
    dialog->onClosed = onClosed ? std::move(onClosed) : Callback([] {});
    dialog->SetText("", text);
    dialog->Show(Callback{});
}

bool MainScene::DialogBusy() {
    // The tutorial's messages bypass the slot; one shown over them would take their place.
    Framework::View::TextDialog* dialog = _parts.tutorialDialog.get();
    return currentDialog || (dialog && dialog->IsActive());
}

// The slot is taken before the dialog shows, so a second message in the same frame is refused.
void MainScene::ShowCurrentMessage(const std::string& text, Callback onClosed) {
    Framework::View::TextDialog* dialog = _parts.tutorialDialog.get();
    if (DialogBusy() || !dialog) return;
    currentDialog = dialog->RefTo<Framework::View::IDialog>();
    dialog->Show("", text, [this, onClosed] {
        // Runs while the slot is still held, so a ShowCurrentMessage made from within onClosed
        // shows nothing.
        if (onClosed) onClosed();
        currentDialog.Reset();
    });
}

// Only starts the hiding; freeing the slot is left to the callback that was given to Show.
void MainScene::OnClickTutorialDialogButton() {
    if (auto* dialog = _parts.tutorialDialog.get()) dialog->Hide({});
}

void MainScene::OnCloseDialog() {
    // The slot is freed once the dialog has finished hiding, not when the hiding starts.
    if (auto* dialog = currentDialog.get()) dialog->Hide([this] { currentDialog.Reset(); });
}

} // namespace Client::Game::Scene
