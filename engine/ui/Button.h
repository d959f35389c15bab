// A push button: its picture takes presses, and a click runs its listeners.
#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiEvent.h"

namespace Engine {

class Button : public Component, public IPointerHandler {
public:
    UiEvent<> onClick;

    bool interactable() const override { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }
    // A click, as the pointer makes it (tests and scripts call it directly too).
    void OnPointerClick() override { onClick.Invoke(); }

private:
    bool interactable_ = true;
};

// An on/off switch: a click flips it, and the checkmark object shows while it is on.
class Toggle : public Component, public IPointerHandler {
public:
    UiEvent<bool> onValueChanged;
    // Heard on a click before the value flips, while isOn() still reads the old value.
    UiEvent<> onClick;

    bool isOn() const { return isOn_; }
    // Sets the value; the listeners hear of a change unless `notify` is false.
    void SetIsOn(bool on, bool notify = true);
    // The object shown while the toggle is on.
    void SetCheckmark(GameObject* checkmark);

    bool interactable() const override { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }
    void OnPointerClick() override {
        onClick.Invoke();
        SetIsOn(!isOn_);
    }

protected:
    void Awake() override { ShowCheckmark(); }

private:
    void ShowCheckmark();

    bool isOn_ = false;
    bool interactable_ = true;
    Ref<GameObject> checkmark_;
};

} // namespace Engine
