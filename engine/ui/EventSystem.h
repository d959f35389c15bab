// Routes the pointer to the UI: the topmost picture under a press finds the control it
// belongs to, which gets the press, and the click when the pointer is released over it
// again. While no event system is active (the debug menu switches it off), the UI does not
// react. It also keeps which text field has the keyboard.
#pragma once

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>

namespace Engine {

class GameObject;
class InputField;

// A control that takes pointer presses.
class IPointerHandler {
public:
    virtual ~IPointerHandler() = default;
    // Whether the control reacts now (a disabled button does not, but still blocks).
    virtual bool interactable() const { return true; }
    // The pointer went down over the control.
    virtual void OnPointerDown() {}
    // The pointer went up over the control it went down on.
    virtual void OnPointerClick() = 0;
};

class EventSystem : public Component {
public:
    // The first active event system of the loaded scenes, or nullptr.
    static EventSystem* current();

    // The object whose picture is topmost at a screen point (pixels, origin bottom-left),
    // among the active UI images of every canvas, or nullptr.
    static GameObject* RaycastTopmost(Vector2 screen);
    // The control that a press at the point reaches: the nearest handler up from the
    // topmost picture; nullptr when nothing, or a picture without a control, is there.
    static IPointerHandler* HandlerAt(Vector2 screen);

    // Whether the pointer's present press, from the frame it went down to the frame it
    // came up, began on a control (a disabled one too). Such a press is the control's
    // alone: what lies behind the UI (the pets) leaves it be. False with no event system.
    static bool PressOnControl();
    // Whether the present press began on any UI picture that takes presses (a raycast
    // target: a control, a dialog's panel, the footer), not only on a control. Such a press
    // belongs to the UI; a picture that is not a raycast target (a dim, an effect) lets it
    // through to what lies behind. False with no event system.
    static bool PressOnUi();

    // The text field that has the keyboard, or nullptr.
    InputField* selected() const;
    void Select(InputField* field);

protected:
    // Every frame: follow the pointer (the first touch, else the left mouse button).
    void Update() override;
    void OnDestroy() override { Select(nullptr); }

private:
    void Press(Vector2 screen);
    void Release(Vector2 screen);
    // Once a frame, whoever asks first (this Update or a hit test behind the UI): notes
    // whether a press beginning now lands on a control.
    bool FollowPress();

    Ref<Component> pressed_;
    bool pressOnControl_ = false;
    bool pressOnUi_ = false;
    std::int64_t followedFrame_ = -1;
    Ref<InputField> selected_;
};

} // namespace Engine
