/*
 * Passes footer taps to replaceable handlers and keeps the footer's toggles, buttons and texts in
 * step with them. Eat, name and param taps count only while their isActives flag is set, which
 * Start does; the other buttons call their handlers directly. Turning to one toggle clears the
 * other. The pet count is read afresh from ObjectManager on each Update, while the day line is
 * rewritten only when a setter brings a new value.
 */
#include "game/common/FooterView.h"

#include "game/actor/ObjectManager.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Client::Game::Common {

namespace {

void SetObjectActive(const Engine::Ref<Engine::GameObject>& object, bool active) {
    if (Engine::GameObject* target = object.get()) target->SetActive(active);
}

} // namespace

// Calling an empty std::function throws, so each handler starts as one that does nothing and a tap
// before the wiring is harmless.
FooterView::FooterView()
    : onclickdEatButton([] {}), onClickedNameToggle([](bool) {}), onClickedParamToggle([](bool) {}),
      onClickedResetButton([] {}), onClickedTwitterButton([] {}), onClickedRankingButton([] {}),
      onClickedMovieButton([] {}) {}

std::string FooterView::CountText(std::int32_t count) { return "リス：" + std::to_string(count); }

std::string FooterView::DayEatText(std::int32_t days, std::int32_t eaten) {
    return std::to_string(days) + "日目　 食べたドングリの数：" + std::to_string(eaten);
}

void FooterView::Start() {
    isActives.fill(true);
    SetObjectActive(resetButton, false);
    ShowEatedCount(false);
    SetObjectActive(rankingButton, false);
}

void FooterView::SetDayCount(std::int32_t days) {
    dayCount = days;
    UpdateDayEat();
}

void FooterView::SetEatedCount(std::int32_t count) {
    eatCount = count;
    UpdateDayEat();
}

// Before the first pet is added there is no list, and the count shown is 0.
void FooterView::UpdateCountText() {
    auto* list = Actor::ObjectManager::Instance().GetActorList(Actor::ObjectManager::ActorType::Chara);
    const auto count = list ? static_cast<std::int32_t>(list->size()) : 0;
    if (Engine::Text* text = infomationText.get()) text->SetText(CountText(count));
}

void FooterView::UpdateDayEat() {
    if (Engine::Text* text = eatedCount.get()) text->SetText(DayEatText(dayCount, eatCount));
}

void FooterView::ShowEatedCount(bool show) {
    if (Engine::Text* text = eatedCount.get()) text->gameObject().SetActive(show);
}

void FooterView::OnClickEatButton() {
    if (Enabled(ButtonType::Eat)) onclickdEatButton();
}

void FooterView::OnClickNameToggle() {
    if (!Enabled(ButtonType::Name)) return;
    // The toggle has not flipped yet, so the wanted state is the opposite of isOn(): off asks for
    // true. A missing toggle reads as off.
    const bool requested = !(nameToggle && nameToggle->isOn());
    if (paramToggle) paramToggle->SetIsOn(false, false);
    onClickedNameToggle(requested);
    SetObjectActive(rankingButton, false);
    ShowEatedCount(requested);
}

void FooterView::OnClickParamToggle() {
    if (!Enabled(ButtonType::Param)) return;
    const bool requested = !(paramToggle && paramToggle->isOn());
    if (nameToggle) nameToggle->SetIsOn(false, false);
    onClickedParamToggle(requested);
    // The reset button follows the param toggle: shown when it goes on, hidden when it goes off.
    SetObjectActive(resetButton, requested);
    SetObjectActive(rankingButton, false);
    ShowEatedCount(requested);
}

void FooterView::OnClickedResetButton() { onClickedResetButton(); }
void FooterView::OnClickedTwitterButton() { onClickedTwitterButton(); }
void FooterView::OnClickedMovieButton() { onClickedMovieButton(); }
void FooterView::OnClickedRankingButton() { onClickedRankingButton(); }

} // namespace Client::Game::Common
