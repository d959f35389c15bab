// The pet states: what a pet does each frame in each of them and where it goes next.
#include "game/controller/state/CatStates.h"

#include "game/actor/CatActor.h"
#include "game/common/FooterView.h"
#include "game/model/GameConfig.h"
#include "game/view/CatView.h"

#include "framework/actor/FoodActor.h"
#include "framework/core/AMath.h"
#include "log/Debug.h"
#include "save/PlayerPrefsEx.h"

#include "engine/core/Time.h"
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include <fmt/format.h>

namespace Client::Game::Controller::State {

using Actor::CatActor;
using Framework::AMath;
using Framework::Actor::Base3DActor;
using CatState = CatActor::State;
using Clip = CatActor::AnimationKey;

namespace {

// Turns the radians of asin and atan2 into the degrees that Quaternion::Euler is given.
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;
// Wander targets lie in a trapezoid: z runs from -1500, the narrow side, to 1500, the wide one.
// Acorn targets are not held to it.
constexpr float kFieldHalfDepth = 1500.0f;
constexpr float kFieldNearHalfWidth = 250.0f;
constexpr float kFieldFarHalfWidth = 1000.0f;

// The cast is unchecked, so these states may only be run on a CatActor.
CatActor& Cat(Base3DActor& self) { return static_cast<CatActor&>(self); }

// The object whose local position GetPosition() reports: the view's, which the template
// puts on the pet's own object.
Engine::GameObject& Body(CatActor& cat) {
    // Without a view the pet's own object stands in, so callers always get an object to turn or
    // move.
    View::CatView* view = cat.catView();
    return view ? view->gameObject() : cat.gameObject();
}

// Without a view nothing plays and `completed` is dropped without being called.
void Play(CatActor& cat, Clip clip, View::CatView::Callback completed = {}) {
    View::CatView* view = cat.catView();
    if (!view) return;
    if (completed) view->SetAnimation(CatActor::NameOf(clip), std::move(completed));
    else view->SetAnimation(CatActor::NameOf(clip));
}

// Forward along `direction` with the world's up, no roll; a (nearly) zero direction has
// no facing, so the current one is kept.
bool LookRotation(Engine::Vector3 direction, Engine::Quaternion& rotation) {
    // Normalizing leaves a nearly zero vector at exactly zero, which the next test relies on. Then
    // (1, 0, 0) gives yaw 90 and (0, 0, -1) gives yaw 180; a direction pointing up gives a
    // negative pitch. The clamp keeps a rounding error just past 1 from making asin return NaN.
    AMath::Vector3Normalize(direction);
    if (direction == Engine::Vector3{}) return false;
    const float pitch = std::asin(std::clamp(-direction.y, -1.0f, 1.0f)) * kRadToDeg;
    const float yaw = std::atan2(direction.x, direction.z) * kRadToDeg;
    rotation = Engine::Quaternion::Euler({pitch, yaw, 0});
    return true;
}

// For directions between local positions, as in CatMove; FaceWorld takes differences of world
// positions, as in CatEat.
void FaceLocal(Engine::Transform& transform, Engine::Vector3 localDirection) {
    Engine::Quaternion rotation;
    if (LookRotation(localDirection, rotation)) transform.SetLocalRotation(rotation);
}

void FaceWorld(Engine::Transform& transform, Engine::Vector3 worldDirection) {
    Engine::Quaternion rotation;
    if (LookRotation(worldDirection, rotation)) transform.SetRotation(rotation);
}

std::string ToText(Engine::Vector3 v) { return fmt::format("({:.1f}, {:.1f}, {:.1f})", v.x, v.y, v.z); }

// Half the field's width at depth z: 250 at -1500, 625 at 0, 1000 at 1500.
float HalfWidthAt(float z) {
    return AMath::Liner(z, -kFieldHalfDepth, kFieldHalfDepth, kFieldNearHalfWidth, kFieldFarHalfWidth);
}

} // namespace

void CatInit::OnStart(Base3DActor& self) {
    CatActor& cat = Cat(self);
    Log("CharaInitFSM");
    cat.UpdateModelSize();
    cat.UpdateDispParam();
    // Comes last because the switch starts CatIdle before it returns.
    cat.ChangeState(CatState::CatIdle);
}

void CatInit::OnUpdate(Base3DActor&) {}

void CatIdle::OnStart(Base3DActor& self) {
    CatActor& cat = Cat(self);
    // Cleared before the clip starts, so an end left over from an earlier clip does not count for
    // this one.
    cat.SetAnimationEnd(false);
    // The callback can outlive the pet, so it holds a Ref and checks it instead of keeping `cat`.
    Engine::Ref<CatActor> pet = cat.RefTo<CatActor>();
    Play(cat, Clip::idle, [pet] {
        if (CatActor* alive = pet.get()) alive->SetAnimationEnd(true);
        Debug::Log("AnimationEND!!!!");
    });
    cat.MoveTowards({-1, -1, 0}, false);
    cat.UpdateHeight(cat.GetCurrentHeight());
    cat.SetIdleTime(AMath::FRand(1, 3, 1000));
}

void CatIdle::OnUpdate(Base3DActor& self) {
    CatActor& cat = Cat(self);
    cat.UpdateDispParam();
    cat.CountDownIdle(Engine::Time::Main().deltaTime());

    // Looked up before the wait is tested, so an acorn cuts the idle time short.
    if (Framework::Actor::FoodActor* food = cat.NextFood()) {
        cat.SetTargetFood(food);
        cat.SetFastMove(true);
        // A bigger pet stops farther from the acorn.
        const float offset = AMath::Liner(cat.GetScale(), 500, 1000, 90, 180);
        // The target lies on the line to the acorn, `offset` short of it; d.y carries the z part.
        // With offset 135, a pet at the origin and an acorn at x 300, z 400, the length is 500, d
        // is (0.6, 0.8) and the target is (219, 0, 292). At zero distance d stays zero, which
        // avoids a division by zero.
        const Engine::Vector3 p = cat.GetPosition();
        const Engine::Vector3 f = food->targetPosition;
        Engine::Vector2 d{f.x - p.x, f.z - p.z};
        const float length = d.Length();
        d = length > 0.00001f ? d / length : Engine::Vector2{};
        cat.MoveTowards({f.x - offset * d.x, 0, f.z - offset * d.y}, true);
        cat.ChangeState(CatState::CatMove);
        return;
    }

    // Either event ends the wait: the time running out or the clip's end being flagged.
    if (cat.idleTime() > 0 && !cat.animationEnd()) return;

    // Rand includes both ends, so each clip has one chance in three. `walk` is not played here; it
    // stands for setting off, and CatMove picks the clip.
    static constexpr std::array<Clip, 3> kPicks{Clip::idle, Clip::idle2, Clip::walk};
    const Clip pick = kPicks[static_cast<std::size_t>(AMath::Rand(0, 2))];
    if (pick != Clip::walk) {
        Play(cat, pick);
        cat.SetIdleTime(AMath::FRand(1, 3, 1000));
        // Turned away from the camera: look back towards it.
        Engine::Transform& transform = Body(cat).transform();
        const Engine::Vector3 angles = transform.localEulerAngles();
        // The new yaw of 150 to 210 lies inside the accepted 140 to 220, so a pet just turned is
        // not turned again: yaw 90 is replaced, yaw 215 stays.
        if (angles.y < 140 || angles.y > 220)
            transform.SetLocalEulerAngles({angles.x, static_cast<float>(AMath::Rand(150, 210)), angles.z});
        return;
    }

    // Depth is drawn first because it sets the range for x: at z = 0 the pet may go to any x from
    // -625 to 625.
    const float z = AMath::FRand(-kFieldHalfDepth, kFieldHalfDepth, 1000);
    const float h = HalfWidthAt(z);
    const float x = AMath::FRand(-h, h, 1000);
    cat.MoveTowards({x, 0, z}, false);
    // Reads the target just set, so it must follow MoveTowards; it must also precede the switch,
    // since CatMove reads the speed flag as it starts. Beyond 1000 units about half the moves are
    // fast.
    if (AMath::Vector3Distance(cat.GetPosition(), cat.targetPosition()) > 1000) cat.SetFastMove(AMath::Rand(0, 1000) < 500);
    cat.ChangeState(CatState::CatMove);
}

void CatIdle::OnDestroy(Base3DActor&) {}

// Starts one tween that carries the whole move; the tween's completion, not OnUpdate, picks the
// next state. Target and position are both local, matching FaceLocal and MoveLocal.
void CatMove::OnStart(Base3DActor& self) {
    CatActor& cat = Cat(self);
    Engine::GameObject& body = Body(cat);
    const Engine::Vector3 t = cat.targetPosition();
    const Engine::Vector3 v = t - cat.GetPosition();
    const float dist = AMath::Vector3Length(v);
    FaceLocal(body.transform(), v);
    Debug::Log("CatMove:" + ToText(t) + "time:" + fmt::format("{}", dist));

    const bool near = dist < 300;
    Play(cat, near && !cat.fastMove() ? Clip::walk : Clip::run);
    // Duration grows with distance: 200 units take 2.4 s at a walk, 1000 units take 3 s at a run.
    // The fast flag halves both, to 1.2 s and 1.5 s.
    const float k = near ? 12.0f : 3.0f;
    const float s = cat.fastMove() ? 0.0005f : 0.001f;
    const float duration = k * (dist * s);

    Engine::Ref<CatActor> pet = cat.RefTo<CatActor>();
    Engine::TweenOptions options;
    options.ease = Engine::Ease::Linear;
    // The speed flag is cleared on arrival so that it does not carry over to the next wander. The
    // acorn CatIdle stored as the target decides between eating and idling.
    options.onComplete = [pet] {
        CatActor* arrived = pet.get();
        if (!arrived) return;
        arrived->SetFastMove(false);
        arrived->ChangeState(arrived->targetFood() ? CatState::CatEat : CatState::CatIdle);
    };
    Engine::TweenManager::Shared().MoveLocal(body, t, duration, options);
}

void CatMove::OnUpdate(Base3DActor& self) { Cat(self).UpdateDispParam(); }

void CatEat::OnStart(Base3DActor& self) {
    CatActor& cat = Cat(self);
    Play(cat, Clip::eat);
    cat.SetIdleTime(1.5f);
}

void CatEat::OnUpdate(Base3DActor& self) {
    CatActor& cat = Cat(self);
    cat.UpdateDispParam();
    Framework::Actor::FoodActor* food = cat.targetFood();
    Engine::Transform& transform = Body(cat).transform();
    // Repeated each frame, so the pet keeps facing the acorn if either of them moves.
    if (food) FaceWorld(transform, food->gameObject().transform().position() - transform.position());

    cat.CountDownIdle(Engine::Time::Main().deltaTime());
    if (cat.idleTime() > 0) return;

    Debug::Log("Animation End");
    // `food` was fetched before FinishFood and may be null. The switch comes last because it
    // starts CatEatEnd at once.
    if (food) food->Eated();
    cat.FinishFood();
    cat.ChangeState(CatState::CatEatEnd);
}

void CatEat::OnDestroy(Base3DActor&) {}

// All the work happens in the start, which then moves straight on to CatIdle, so this state needs
// no update.
void CatEatEnd::OnStart(Base3DActor& self) {
    CatActor& cat = Cat(self);
    // The count and the pet's record are one save point: a kill keeps both or neither.
    PlayerPrefsEx::SavePoint savePoint;
    // A negative stored count is taken as 0, so -5 becomes 1 after this acorn. At 2147483647 the
    // count stays put, since adding one would overflow.
    const std::int32_t stored = std::max(PlayerPrefsEx::GetInt("total_eat_count", 0), 0);
    const std::int32_t eaten = stored == std::numeric_limits<std::int32_t>::max() ? stored : stored + 1;
    PlayerPrefsEx::SetInt("total_eat_count", eaten, false);
    Common::FooterView::Instance().SetEatedCount(eaten);
    // Adds 1 000 000 units, a tenth of a full gauge, to the hunger as of now rather than to the
    // stored value.
    cat.UpdateHungry(cat.GetCurrentHungry() + Model::GameConfig::ADD_HUNGRY_GAUGE_BY_EAT);
    cat.ChangeState(CatState::CatIdle);
}

void CatEatEnd::OnDestroy(Base3DActor&) {}

void CatTouch::OnStart(Base3DActor& self) {
    CatActor& cat = Cat(self);
    // Four chances in six for "death", one each for the other two.
    static constexpr std::array<Clip, 6> kReactions{Clip::touch, Clip::touch2, Clip::death,
                                                    Clip::death, Clip::death, Clip::death};
    const Clip clip = kReactions[static_cast<std::size_t>(AMath::Rand(0, 5))];
    // Cleared before the clip starts; a flag still set from an earlier touch would end this
    // reaction at its first update.
    cat.SetMotionEnd(false);
    Engine::Ref<CatActor> pet = cat.RefTo<CatActor>();
    Play(cat, clip, [pet] {
        if (CatActor* alive = pet.get()) alive->SetMotionEnd(true);
    });
    cat.UpdateHeight(cat.GetCurrentHeight());
}

void CatTouch::OnUpdate(Base3DActor& self) {
    CatActor& cat = Cat(self);
    cat.UpdateDispParam();
    // Only the clip's completion sets this flag; no timer runs beside it.
    if (cat.motionEnd()) cat.ChangeState(CatState::CatIdle);
}

void CatTouch::OnDestroy(Base3DActor&) {}

} // namespace Client::Game::Controller::State
