/*
 * Follows the first touch, or the left mouse button when there is no touch, and turns it into
 * presses and clicks. Press remembers the control under the pointer, and Release clicks it if the
 * pointer is over the same control again. FollowPress separately records what the press began on,
 * once per frame, for PressOnControl and PressOnUi. Hit testing walks the canvases in the order
 * CanvasPass draws them.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace Engine {
namespace {

// Depth first in drawing order: the last hit is the one drawn on top.
void HitsInTree(GameObject& object, Vector2 screen, GameObject*& topmost) {
    if (!object.activeInHierarchy()) return;
    // A picture that is not a raycast target is passed over, but its children are still tested.
    if (const auto* image = object.GetComponent<Image>(); image && image->raycastTarget)
        if (const auto* rect = object.GetComponent<RectTransform>(); rect && rect->screenRect().Contains(screen.x, screen.y))
            topmost = &object;
    for (const auto& child : object.children()) HitsInTree(*child, screen, topmost);
}

// The search starts at the object itself, so a label's background inside a button leads to the
// button. Disabled controls are returned too; callers check interactable().
IPointerHandler* HandlerOf(GameObject* object) {
    for (; object; object = object->parent())
        for (const auto& component : object->components())
            if (auto* handler = dynamic_cast<IPointerHandler*>(component.get()); handler && !component->destroyed())
                return handler;
    return nullptr;
}

} // namespace

EventSystem* EventSystem::current() { return World::Current().FindObjectOfType<EventSystem>(); }

GameObject* EventSystem::RaycastTopmost(Vector2 screen) {
    std::vector<Canvas*> canvases = World::Current().FindObjectsOfType<Canvas>();
    std::erase_if(canvases, [](const Canvas* canvas) { return !canvas->isRootCanvas(); });
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
    GameObject* topmost = nullptr;
    // One topmost is shared by all the trees, so a hit in a later canvas replaces one from an
    // earlier canvas.
    for (Canvas* canvas : canvases) HitsInTree(canvas->gameObject(), screen, topmost);
    return topmost;
}

IPointerHandler* EventSystem::HandlerAt(Vector2 screen) { return HandlerOf(RaycastTopmost(screen)); }

bool EventSystem::PressOnControl() {
    EventSystem* events = current();
    return events && events->FollowPress();
}

bool EventSystem::PressOnUi() {
    EventSystem* events = current();
    if (!events) return false;
    // Called for its effect: pressOnUi_ may still be the last frame's until it runs.
    events->FollowPress();
    return events->pressOnUi_;
}

bool EventSystem::FollowPress() {
    const std::int64_t frame = Time::Main().frameCount();
    // Later callers in the frame get the first answer, even if the UI has changed since.
    if (followedFrame_ == frame) return pressOnControl_;
    followedFrame_ = frame;
    const Input& input = Input::Main();
    const auto begin = [this](Vector2 screen) {
        GameObject* topmost = RaycastTopmost(screen);
        pressOnUi_ = topmost != nullptr;
        pressOnControl_ = HandlerOf(topmost) != nullptr;
    };
    // Phases other than Began leave both flags alone, so the answer lasts through the drag and the
    // frame of release.
    if (input.touchCount() > 0) {
        const Touch& touch = input.GetTouch(0);
        if (touch.phase == TouchPhase::Began) begin(touch.position);
    } else if (input.GetMouseButtonDown(Input::kLeftButton)) {
        begin(input.mousePosition());
    } else if (!input.GetMouseButton(Input::kLeftButton) && !input.GetMouseButtonUp(Input::kLeftButton)) {
        pressOnControl_ = pressOnUi_ = false;  // no press at all this frame
    }
    return pressOnControl_;
}

InputField* EventSystem::selected() const { return selected_.get(); }

void EventSystem::Select(InputField* field) {
    InputField* previous = selected_.get();
    if (previous == field) return;
    // Replaced before the old field is deactivated: DeactivateInputField calls Select(nullptr) if
    // it still finds itself selected, which would drop the new field.
    selected_ = field ? field->RefTo<InputField>() : Ref<InputField>();
    if (previous) previous->DeactivateInputField();
}

void EventSystem::Update() {
    // Before Press and Release, whose handlers may change the UI being tested.
    FollowPress();
    const Input& input = Input::Main();
    if (input.touchCount() > 0) {
        const Touch& touch = input.GetTouch(0);
        if (touch.phase == TouchPhase::Began) Press(touch.position);
        else if (touch.phase == TouchPhase::Ended) Release(touch.position);
        return;
    }
    // Down before up, so that a press and release within one frame still click.
    if (input.GetMouseButtonDown(Input::kLeftButton)) Press(input.mousePosition());
    if (input.GetMouseButtonUp(Input::kLeftButton)) Release(input.mousePosition());
}

void EventSystem::Press(Vector2 screen) {
    IPointerHandler* handler = HandlerAt(screen);
    auto* field = dynamic_cast<InputField*>(handler);
    // A press anywhere but on the selected field takes the keyboard from it.
    if (selected() && field != selected()) Select(nullptr);
    // Forgets the earlier press even when this one hits nothing, so that its release cannot click
    // the old control.
    pressed_.Reset();
    if (!handler || !handler->interactable()) return;
    // HandlerOf finds handlers only among components, so this cast succeeds.
    pressed_ = dynamic_cast<Component*>(handler)->RefTo<Component>();
    handler->OnPointerDown();
}

void EventSystem::Release(Vector2 screen) {
    Component* pressed = pressed_.get();
    pressed_.Reset();
    if (!pressed) return;
    IPointerHandler* handler = HandlerAt(screen);
    // Only the two ends of the press are compared: sliding off and back still clicks, while a
    // control disabled in between does not.
    if (handler && dynamic_cast<Component*>(handler) == pressed && handler->interactable()) handler->OnPointerClick();
}

} // namespace Engine
