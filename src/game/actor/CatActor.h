// One pet on the field. Joins the pet's saved records to its body and labels, applies the
// growth rule to them on demand (nothing is ticked per frame), and writes the results back
// at the few moments that commit: eating, crossing the bone height, the scene's save.
#pragma once

#include "framework/actor/Base3DActor.h"
#include "game/model/CharactorParamModel.h"
#include "game/model/GrowthTimeModel.h"

#include "engine/math/Vector.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Client::Framework::Actor {
class FoodActor;
}

namespace Client::Game::View {
class CatView;
}

namespace Client::Game::Actor {

class CatActor : public Framework::Actor::Base3DActor {
public:
    enum class State { CatInit = 0, CatIdle, CatMove, CatEat, CatEatEnd, CatTouch };
    enum class AnimationKey { idle = 0, idle2, walk, run, touch, touch2, death, eat };
    static const char* NameOf(State state);
    static const char* NameOf(AnimationKey key);

    CatActor();

    // Binds the records and places the pet under the character root, its labels under the
    // UI root; then enters the idle state.
    void Initialize(std::shared_ptr<Model::CharactorParamModel> model, std::shared_ptr<Model::GrowthTimeModel> time,
                    Engine::Transform* transform, Engine::Transform* paramTransform);
    using Base3DActor::Initialize;

    // Binds the pet's two records: the base keeps the first as the framework's `model`, the
    // pet keeps it typed; the height shown starts at the record's. Either may be null.
    void SetRecords(std::shared_ptr<Model::CharactorParamModel> record, std::shared_ptr<Model::GrowthTimeModel> time);
    // The pet record; nullptr when there is none.
    Model::CharactorParamModel* ParamModel() const { return _paramModel.get(); }

    // The local position of the pet's body.
    Engine::Vector3 GetPosition() override;
    void OnTouchObject() override;
    // The body's scale, as the last size update set it.
    float GetScale();

    // The records advanced to the present second; each reads the clock itself.
    std::int32_t GetCurrentHeight();
    std::int32_t GetCurrentHungry();
    std::int32_t GetCurrentStress();

    // The commits (see the rules in each).
    void UpdateHeight(std::int32_t newHeight);
    void UpdateHungry(std::int32_t newHungry);
    void UpdateStress(std::int32_t newStress);
    void UpdateModelSize();
    void UpdateDispParam();

    bool IsDispName();
    void DispNameParam(bool disp);
    void DispHungryParam(bool disp);
    // Only calls back: the gauge has no animation of its own.
    void AddGauge(std::int32_t diff, std::int32_t param, const std::function<void()>& onTweenFinished);
    void SetEatTarget(Framework::Actor::FoodActor* food);
    void SetMoveTarget(Engine::Vector2 target);
    void ChangeState(State next);

    // Set on the pet template: the body and labels.
    void SetView(View::CatView& view);
    View::CatView* catView() const;
    // Called when the pet is touched.
    void SetOnTouched(std::function<void(CatActor&)> touched) { _onTouched = std::move(touched); }
    Model::GrowthTimeModel* timeModel() const { return _timeModel.get(); }
    // The height last committed (the bone rule's starting point).
    std::int32_t currentHeight() const { return _currentHeight; }

    // For the states. The idle time left, in seconds, and its count down.
    float idleTime() const { return _idleTime; }
    void SetIdleTime(float seconds) { _idleTime = seconds; }
    void CountDownIdle(float seconds) { _idleTime -= seconds; }
    // The current clip has ended (idle) or the touch reaction has (touch).
    bool animationEnd() const { return _animationEnd; }
    void SetAnimationEnd(bool ended) { _animationEnd = ended; }
    bool motionEnd() const { return _motionEnd; }
    void SetMotionEnd(bool ended) { _motionEnd = ended; }
    // Where the next move goes, and whether at a run.
    Engine::Vector3 targetPosition() const { return _targetPosition; }
    bool fastMove() const { return _fastMove; }
    void MoveTowards(Engine::Vector3 target, bool fast) {
        _targetPosition = target;
        _fastMove = fast;
    }
    void SetFastMove(bool fast) { _fastMove = fast; }
    // The acorn being gone for, and the ones listed for the pet, first first.
    Framework::Actor::FoodActor* targetFood() const;
    void SetTargetFood(Framework::Actor::FoodActor* food);
    const std::vector<Engine::Ref<Framework::Actor::FoodActor>>& targetFoodList() const { return _targetFoodList; }
    // The first listed acorn still there; entries whose acorn has gone are dropped, as no
    // pet could ever reach them.
    Framework::Actor::FoodActor* NextFood();
    // The acorn is eaten: no target, and the first listed one struck off.
    void FinishFood();
    // No acorn aimed at or listed.
    void ForgetFood();

private:
    std::shared_ptr<Model::CharactorParamModel> _paramModel;
    std::function<void(CatActor&)> _onTouched;
    bool _animationEnd = false;
    std::shared_ptr<Model::GrowthTimeModel> _timeModel;
    Engine::Ref<View::CatView> _catView;
    float _idleTime = 0.0f;
    bool _fastMove = false;
    Engine::Vector3 _targetPosition{};
    bool _motionEnd = false;
    Engine::Ref<Framework::Actor::FoodActor> _targetFood;
    std::vector<Engine::Ref<Framework::Actor::FoodActor>> _targetFoodList;
    std::int32_t _currentHeight = 0;

    static std::int64_t Now();
    // Moves the growth clock to the pet's present and writes both records in one save point.
    void CommitAtNow();
    // The height at now into the record, with the bone its 10 cm crossing earns.
    void CarryHeightToNow();
};

} // namespace Client::Game::Actor
