/*
 * Builds the pet's label panel from a template and passes the pet's name, height, hunger and
 * stress on to it, beside playing clips and scaling the body. Initialize has to come before the
 * label calls: without a panel they do nothing, and the values are dropped rather than kept for a
 * later one.
 */
#include "game/view/CatView.h"

#include "game/view/CatParamView.h"

#include "framework/resource/ObjectPool.h"

namespace Client::Game::View {

CatView::CatView() : onTouched([](CatView&) {}) {}

void CatView::Initialize(Engine::Transform* paramParent) {
    auto* panel = Framework::ObjectPool::Instance().CreateObject<CatParamView>(paramViewTemplate);
    if (!panel) {
        Debug::LogError("CatView: no label panel from the template", &gameObject());
        return;
    }
    panel->gameObject().SetParent(paramParent ? &paramParent->gameObject() : nullptr, true);
    panel->gameObject().transform().SetLocalScale({1, 1, 1});
    Engine::GameObject* anchor = paramTransform.get();
    // Comes after SetParent, because the panel's Initialize gives the arranger to the parent it
    // finds then.
    panel->Initialize(anchor ? &anchor->transform() : nullptr);
    catParam = panel->RefTo<CatParamView>();
}

void CatView::SetAnimation(const std::string& key, KeyFrameCallback keyFrame, Callback completed) {
    // Without an observer both callbacks are dropped uncalled, so completed is no sure signal to
    // wait on.
    if (auto* observer = animation.get()) observer->PlayTransition(key, std::move(keyFrame), std::move(completed), false);
}

void CatView::SetAnimation(const std::string& key, Callback completed) {
    if (auto* observer = animation.get()) observer->PlayTransition(key, std::move(completed), false);
}

void CatView::SetAnimation(const std::string& key) {
    if (auto* observer = animation.get()) observer->PlayTransition(key, false);
}

// False can mean a hidden group or no panel at all.
bool CatView::IsDispName() const { return catParam && catParam->IsDispName(); }
void CatView::DispName(bool disp) {
    if (auto* panel = catParam.get()) panel->DispName(disp);
}
bool CatView::IsDispHungry() const { return catParam && catParam->IsDispHungry(); }
void CatView::DispHungry(bool disp) {
    if (auto* panel = catParam.get()) panel->DispHungry(disp);
}
void CatView::SetName(const std::string& name) {
    if (auto* panel = catParam.get()) panel->SetName(name);
}
void CatView::SetHeight(std::int32_t currentHeight) {
    if (auto* panel = catParam.get()) panel->SetHeight(currentHeight);
}
void CatView::SetHungry(std::int32_t currentHungry) {
    if (auto* panel = catParam.get()) panel->SetHungry(currentHungry);
}
void CatView::SetStress(std::int32_t currentStress) {
    if (auto* panel = catParam.get()) panel->SetStress(currentStress);
}

void CatView::SetScale(float scale) {
    // Replaces the scale instead of multiplying it: 1.2 set twice stays 1.2, not 1.44.
    if (auto* part = scaleTransform.get()) part->transform().SetLocalScale({scale, scale, scale});
}

void CatView::OnTouched() {
    // The field is public and may be assigned an empty function, which would throw if called.
    if (onTouched) onTouched(*this);
}

} // namespace Client::Game::View
