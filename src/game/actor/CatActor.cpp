/*
 * Works out a pet's height, hunger and stress on request from two saved records and the clock,
 * shows them through the view, and writes them back at commits. Between commits the records hold
 * the values as of lastUpdateTime. UpdateHungry and UpdateStress commit whenever both records
 * exist, UpdateHeight just when the bone height is crossed. CommitAtNow restamps the time, so the
 * record fields must hold present values before it runs. _currentHeight remembers the last height
 * taken in, which makes a crossing count once. Listed food is a queue: SetEatTarget appends,
 * NextFood looks at the front, FinishFood removes it.
 */
#include "game/actor/CatActor.h"

#include "game/controller/state/FSMManager.h"
#include "game/model/GameConfig.h"
#include "game/model/GrowthRule.h"
#include "game/view/CatView.h"

#include "framework/actor/FoodActor.h"

#include "framework/core/AMath.h"
#include "framework/core/Utility.h"
#include "log/Logger.h"
#include "save/PlayerPrefsEx.h"

#include <algorithm>

namespace Client::Game::Actor {

using Framework::AMath;
using Model::GameConfig;
using Model::GrowthRule;

namespace {

// Indexed by the State value, so the order must follow the enum; a state inserted in one place
// alone shifts the names after it.
constexpr const char* kStateNames[] = {"CatInit", "CatIdle", "CatMove", "CatEat", "CatEatEnd", "CatTouch"};
// Indexed by the AnimationKey value, under the same rule as the state names.
constexpr const char* kClipNames[] = {"idle", "idle2", "walk", "run", "touch", "touch2", "death", "eat"};

std::int32_t ClampGauge(std::int32_t value) {
    return std::clamp<std::int32_t>(value, 0, Model::CharactorParamModel::kGaugeCap);
}

} // namespace

const char* CatActor::NameOf(State state) { return kStateNames[static_cast<int>(state)]; }
const char* CatActor::NameOf(AnimationKey key) { return kClipNames[static_cast<int>(key)]; }

// Starts with a callback that does nothing, so a touch before SetOnTouched is harmless.
// OnTouchObject still tests it, because SetOnTouched may install an empty function, and calling
// one throws.
CatActor::CatActor() : _onTouched([](CatActor&) {}) {}

std::int64_t CatActor::Now() { return Framework::Utility::GetUnixTime(); }

void CatActor::Initialize(std::shared_ptr<Model::CharactorParamModel> record, std::shared_ptr<Model::GrowthTimeModel> time,
                          Engine::Transform* transform, Engine::Transform* paramTransform) {
    // The base must get its copy of the pointer first: the next line moves record away and leaves
    // it empty.
    Base3DActor::Initialize(record, transform);
    SetRecords(std::move(record), std::move(time));
    if (View::CatView* view = _catView.get()) {
        view->gameObject().SetParent(transform ? &transform->gameObject() : nullptr, true);
        view->Initialize(paramTransform);
    }
    auto& placement = gameObject().transform();
    placement.SetLocalEulerAngles({0, static_cast<float>(AMath::Rand(90, 270)), 0});
    const float x = AMath::FRand(-500, 500, 1000);
    const float z = AMath::FRand(-1000, 1000, 1000);
    placement.SetLocalPosition({x, 0, z});
    // Comes last, so that the idle state starts with the records bound and the pet placed.
    ChangeState(State::CatIdle);
}

void CatActor::SetRecords(std::shared_ptr<Model::CharactorParamModel> record, std::shared_ptr<Model::GrowthTimeModel> time) {
    model = record;
    _paramModel = std::move(record);
    _timeModel = std::move(time);
    _currentHeight = _paramModel ? _paramModel->height : 0;
}

// Reads the view's transform, not the actor's own one that Initialize places; without a view the
// answer is the zero vector.
Engine::Vector3 CatActor::GetPosition() {
    View::CatView* view = _catView.get();
    return view ? view->gameObject().transform().localPosition() : Engine::Vector3{};
}

void CatActor::OnTouchObject() {
    if (_onTouched) _onTouched(*this);
}

float CatActor::GetScale() {
    View::CatView* view = _catView.get();
    Engine::GameObject* part = view ? view->scaleTransform.get() : nullptr;
    return part ? part->transform().localScale().x : 0.0f;
}

// Like the two gauges below, answers 0 when either record is missing and assigns nothing to the
// record, so a caller that wants to keep the result must store it before a commit.
std::int32_t CatActor::GetCurrentHeight() {
    return _paramModel && _timeModel ? GrowthRule::CurrentHeight(*ParamModel(), *_timeModel, Now()) : 0;
}

std::int32_t CatActor::GetCurrentHungry() {
    return _paramModel && _timeModel ? GrowthRule::CurrentHungry(*ParamModel(), *_timeModel, Now()) : 0;
}

std::int32_t CatActor::GetCurrentStress() {
    return _paramModel && _timeModel ? GrowthRule::CurrentStress(*ParamModel(), *_timeModel, Now()) : 0;
}

// Dereferences both records unchecked, so callers test them first. savePoint has to stay a named
// local: it then lives until both saves are done, where a temporary would end on its own line.
void CatActor::CommitAtNow() {
    PlayerPrefsEx::SavePoint savePoint;
    ParamModel()->Save();
    _timeModel->lastUpdateTime = GrowthRule::Present(*_timeModel, Now());
    _timeModel->Save();
}

// Every commit moves the growth clock to now, so every field it writes is read at now
// first: a field left as stored would get back what the time since its last commit took.
void CatActor::UpdateHeight(std::int32_t newHeight) {
    // The old height must be below the mark and the new one at or above it. Going from BONE_HEIGHT
    // - 1 to BONE_HEIGHT + 3 adds one bone and commits; the next call starts from BONE_HEIGHT + 3
    // and adds none. Without a crossing the record stays untouched.
    if (_paramModel && _timeModel && _currentHeight < GameConfig::BONE_HEIGHT && newHeight >= GameConfig::BONE_HEIGHT) {
        Logger::Log("bone!! currentHeight:" + std::to_string(_currentHeight) + " / nowHeight:" + std::to_string(newHeight));
        Model::CharactorParamModel& param = *ParamModel();
        param.hungry = GetCurrentHungry();
        param.stress = GetCurrentStress();
        param.bone += 1;
        param.height = newHeight;
        CommitAtNow();
    }
    _currentHeight = newHeight;
    UpdateModelSize();
}

// Brings stress and height to the present too, since the commit restamps them all. The body keeps
// its size until UpdateModelSize next runs.
void CatActor::UpdateHungry(std::int32_t newHungry) {
    if (!_paramModel || !_timeModel) return;
    ParamModel()->stress = GetCurrentStress();
    ParamModel()->hungry = ClampGauge(newHungry);
    CarryHeightToNow();
    CommitAtNow();
}

void CatActor::UpdateStress(std::int32_t newStress) {
    if (!_paramModel || !_timeModel) return;
    ParamModel()->hungry = GetCurrentHungry();
    ParamModel()->stress = ClampGauge(newStress);
    CarryHeightToNow();
    CommitAtNow();
}

// Must run before CommitAtNow, while lastUpdateTime still marks the start of the growth being
// added. The crossing test needs the old _currentHeight, so that is overwritten after it; a later
// UpdateHeight then cannot earn the same bone again.
void CatActor::CarryHeightToNow() {
    const std::int32_t height = GetCurrentHeight();
    if (_currentHeight < GameConfig::BONE_HEIGHT && GameConfig::BONE_HEIGHT <= height) ParamModel()->bone += 1;
    _currentHeight = height;
    ParamModel()->height = height;
}

// Sizes the body from the records at the present time, not from the height handed to UpdateHeight;
// with a record missing the height counts as 0.
void CatActor::UpdateModelSize() {
    // Bounded both ways: no stored value may draw a pet inside out or the size of a house.
    const std::int32_t height = std::clamp(GetCurrentHeight(), 0, GameConfig::LIMIT_SCALE_HEIGHT);
    const float scale = AMath::Liner(static_cast<float>(height), static_cast<float>(GameConfig::DEFAULT_HEIGHT),
                                     static_cast<float>(GameConfig::LIMIT_SCALE_HEIGHT), GameConfig::MIN_SCALE_HEIGHT,
                                     GameConfig::MAX_SCALE_HEIGHT);
    if (View::CatView* view = _catView.get()) view->SetScale(scale);
}

void CatActor::UpdateDispParam() {
    View::CatView* view = _catView.get();
    if (!view || !_paramModel) return;
    view->SetName(ParamModel()->name);
    view->SetHeight(GetCurrentHeight());
    view->SetHungry(GetCurrentHungry());
    view->SetStress(GetCurrentStress());
}

bool CatActor::IsDispName() {
    View::CatView* view = _catView.get();
    return view && view->IsDispName();
}

void CatActor::DispNameParam(bool disp) {
    if (View::CatView* view = _catView.get()) view->DispName(disp);
}

void CatActor::DispHungryParam(bool disp) {
    if (View::CatView* view = _catView.get()) view->DispHungry(disp);
}

void CatActor::AddGauge(std::int32_t, std::int32_t, const std::function<void()>& onTweenFinished) {
    if (onTweenFinished) onTweenFinished();
}

// A null food still adds an empty entry, which NextFood drops once it reaches the front.
void CatActor::SetEatTarget(Framework::Actor::FoodActor* food) {
    _targetFoodList.push_back(food ? food->RefTo<Framework::Actor::FoodActor>() : Engine::Ref<Framework::Actor::FoodActor>());
}

void CatActor::SetMoveTarget(Engine::Vector2 target) { _targetPosition = {target.x, target.y, 0}; }

void CatActor::SetView(View::CatView& view) { _catView = view.RefTo<View::CatView>(); }

View::CatView* CatActor::catView() const { return _catView.get(); }

Framework::Actor::FoodActor* CatActor::targetFood() const { return _targetFood.get(); }

void CatActor::SetTargetFood(Framework::Actor::FoodActor* food) {
    _targetFood = food ? food->RefTo<Framework::Actor::FoodActor>() : Engine::Ref<Framework::Actor::FoodActor>();
}

// Clears gone entries from the front only: {gone, A, gone} becomes {A, gone} and A is returned. It
// does not set the target; that is left to SetTargetFood.
Framework::Actor::FoodActor* CatActor::NextFood() {
    while (!_targetFoodList.empty() && !_targetFoodList.front()) _targetFoodList.erase(_targetFoodList.begin());
    return _targetFoodList.empty() ? nullptr : _targetFoodList.front().get();
}

// Removes the front entry without comparing it to the target, so the food eaten has to be the one
// NextFood returned: {A, B} becomes {B}.
void CatActor::FinishFood() {
    _targetFood = nullptr;
    if (!_targetFoodList.empty()) _targetFoodList.erase(_targetFoodList.begin());
}

void CatActor::ForgetFood() {
    _targetFoodList.clear();
    _targetFood.Reset();
}

void CatActor::ChangeState(State next) { Controller::State::FSMManager::Instance().ChangeState(*this, NameOf(next)); }

} // namespace Client::Game::Actor
