/*
 * Keeps a label panel over its pet and shows the name, height and gauges. Initialize ties the
 * panel to the camera and the pet and gives the parent a CatParamArranger, which then asks the
 * panels for their wanted places and sets the final ones; without an arranger the panel places
 * itself in Update. The height and gauge setters remember what they last showed, to spare
 * rewriting the same text.
 */
#include "game/view/CatParamView.h"

#include "game/model/GameConfig.h"
#include "game/view/CatParamArranger.h"
#include "log/Debug.h"

#include "engine/camera/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <fmt/format.h>

namespace Client::Game::View {

using Model::GameConfig;

void CatParamView::Initialize(Engine::Transform* catParentTransform) {
    Engine::Camera* main = Engine::Camera::main();
    camera = main ? main->RefTo<Engine::Camera>() : Engine::Ref<Engine::Camera>();
    catTransform = catParentTransform ? catParentTransform->gameObject().ref() : Engine::Ref<Engine::GameObject>();
    std::string anchor;
    if (catParentTransform) {
        const Engine::Vector3 p = catParentTransform->position();
        anchor = fmt::format("{} ({:.1f}, {:.1f}, {:.1f})", catParentTransform->gameObject().name(), p.x, p.y, p.z);
    }
    Debug::Log("camera:" + (main ? main->gameObject().name() : std::string()) + " / catTransform:" + anchor);
    // The panel must already have its parent here. The first panel under it adds the arranger and
    // later ones find it.
    if (Engine::GameObject* parent = gameObject().parent(); parent && !parent->GetComponent<CatParamArranger>())
        parent->AddComponent<CatParamArranger>();
}

void CatParamView::Update() {
    // The arranger places the panels together; placing this one here as well would undo its
    // nudges.
    if (const Engine::GameObject* parent = gameObject().parent(); parent && parent->GetComponent<CatParamArranger>())
        return;
    if (auto wanted = Wanted()) PlaceAt(wanted->pivot);
}

namespace {

Engine::Rect Union(const Engine::Rect& a, const Engine::Rect& b) {
    // The running union starts empty, and taking b whole keeps the origin out of it. After that,
    // {10, 20, 100, 30} with {40, 50, 100, 30} gives {10, 20, 130, 60}.
    if (a.width <= 0 || a.height <= 0) return b;
    const float x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return {x, y, std::max(a.x + a.width, b.x + b.width) - x, std::max(a.y + a.height, b.y + b.height) - y};
}

} // namespace

std::optional<CatParamView::Placement> CatParamView::Wanted() const {
    const Engine::GameObject* parent = gameObject().parent();
    return Wanted(parent ? Engine::RectTransform::FrameOf(*parent) : Engine::RectFrame::Screen());
}

std::optional<CatParamView::Placement> CatParamView::Wanted(const Engine::RectFrame& parentFrame) const {
    Engine::Camera* view = camera.get();
    Engine::GameObject* anchor = catTransform.get();
    auto* rect = gameObject().GetComponent<Engine::RectTransform>();
    // With nothing to follow or to move there is no place to give, and callers leave the panel
    // where it is.
    if (!view || !anchor || !rect) return std::nullopt;
    const Engine::Vector3 screen = view->WorldToScreenPoint(anchor->transform().position());
    Placement placement{{screen.x, screen.y}, {}, screen.z};
    // The groups' rectangles as they are now, moved by as much as the pivot would move.
    // The panel's frame is made once for its groups.
    const Engine::RectFrame ownFrame = Engine::RectTransform::FrameIn(gameObject(), parentFrame);
    const Engine::Rect own = ownFrame.ToScreen();
    // A panel 200 wide at x 100 with pivot 0.5 has its pivot at 200. If the pet shows at 260, move
    // is 60, and a group now at x 110 is reported at 170.
    const Engine::Vector2 pivotNow{own.x + rect->pivot().x * own.width, own.y + rect->pivot().y * own.height};
    const Engine::Vector2 move = placement.pivot - pivotNow;
    for (const Engine::Ref<Engine::GameObject>* group : {&nameObject, &paramObject}) {
        const Engine::GameObject* object = group->get();
        // Hidden groups add nothing; with both hidden the shown rectangle stays empty, which the
        // arranger takes as nothing to keep apart.
        const auto* groupRect = object && object->activeSelf() ? object->GetComponent<Engine::RectTransform>() : nullptr;
        if (!groupRect) continue;
        // The frame in hand serves direct children only; a group nested deeper works out its own
        // rectangle.
        Engine::Rect shown = object->parent() == &gameObject() ? Engine::RectTransform::FrameIn(*object, ownFrame).ToScreen()
                                                               : groupRect->screenRect();
        shown.x += move.x;
        shown.y += move.y;
        placement.shown = Union(placement.shown, shown);
    }
    return placement;
}

void CatParamView::PlaceAt(Engine::Vector2 pivot) {
    if (auto* rect = gameObject().GetComponent<Engine::RectTransform>()) rect->SetPivotScreenPosition(pivot);
}

void CatParamView::PlaceAt(Engine::Vector2 pivot, const Engine::RectFrame& parentFrame) {
    if (auto* rect = gameObject().GetComponent<Engine::RectTransform>()) rect->SetPivotScreenPosition(pivot, parentFrame);
}

bool CatParamView::IsDispName() const { return nameObject && nameObject->activeSelf(); }
void CatParamView::DispName(bool disp) {
    if (auto* group = nameObject.get()) group->SetActive(disp);
}
bool CatParamView::IsDispHungry() const { return paramObject && paramObject->activeSelf(); }
void CatParamView::DispHungry(bool disp) {
    if (auto* group = paramObject.get()) group->SetActive(disp);
}

void CatParamView::SetName(const std::string& name) {
    if (auto* text = nameText.get()) text->SetText(name);
}

std::string CatParamView::HeightText(std::int32_t height) {
    // Divided as double before narrowing, so the fraction survives: one and a quarter times
    // HEIGHT_UNIT reads 1.25000cm.
    const auto centimetres = static_cast<float>(static_cast<double>(height) / GameConfig::HEIGHT_UNIT);
    return fmt::format("身長{:.5f}cm", centimetres);
}

void CatParamView::SetHeight(std::int32_t height) {
    auto* text = weightText.get();
    // Keyed on the label as well as the height, so that a replaced label is still written when the
    // height is the same.
    if (!text || _shownHeight.Same(text, height)) return;
    text->SetText(HeightText(height));
    _shownHeight = {text, height};
}

std::int32_t CatParamView::Percent(std::int32_t value) {
    // In 64 bits: a gauge value beyond about 21 million would overflow value x 100.
    const std::int64_t percent = std::int64_t{value} * 100 / GameConfig::HUNGRY_MAX_GAUGE;
    // The division drops the remainder, so 997 of a maximum of 1000 reads 99; values outside the
    // gauge are held to 0 or 100.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(percent, 0, 100));
}

void CatParamView::ShowGauge(Engine::Text* text, Engine::RectTransform* bar, const char* label, std::int32_t value) {
    const std::int32_t percent = Percent(value);
    if (text) text->SetText(fmt::format("{}{}%", label, percent));
    // The bar moves in whole percent steps, in line with its label: 45 gives a width scale of
    // 0.45.
    if (bar) bar->gameObject().transform().SetLocalScale({static_cast<float>(percent) / 100.0f, 1.0f, 0.0f});
}

Engine::Color CatParamView::HungryColor(std::int32_t percent) {
    // The red bound is tested first, and a percent equal to a bound takes the next colour up.
    if (percent < HungryRedBelow) return {0.90f, 0.22f, 0.18f, 1};
    if (percent < HungryAmberBelow) return {0.98f, 0.68f, 0.12f, 1};
    return {0.55f, 0.85f, 0.35f, 1};
}

void CatParamView::SetHungry(std::int32_t currentHungry) {
    // The label, bar and colour all follow the percent alone.
    const std::int32_t percent = Percent(currentHungry);
    // Changes too small to move the percent stop here, with nothing rewritten.
    if (_shownHungry.Same(hungryText.get(), percent) && hungryGuageSprite.get()) return;
    _shownHungry = {hungryText.get(), percent};
    ShowGauge(hungryText.get(), hungryGuageSprite.get(), "おなか", currentHungry);
    if (Engine::RectTransform* bar = hungryGuageSprite.get())
        if (auto* image = bar->gameObject().GetComponent<Engine::Image>()) image->SetColor(HungryColor(Percent(currentHungry)));
}

// Works as SetHungry does, except that the bar's colour is left alone.
void CatParamView::SetStress(std::int32_t currentStress) {
    const std::int32_t percent = Percent(currentStress);
    if (_shownStress.Same(stressText.get(), percent) && stressGuageSprite.get()) return;
    _shownStress = {stressText.get(), percent};
    ShowGauge(stressText.get(), stressGuageSprite.get(), "ストレス", currentStress);
}

} // namespace Client::Game::View
