/*
 * Carries a Toggle's value to its checkmark and listeners. The checkmark is updated before
 * listeners run, and setting the value it already has does nothing.
 */
#include "engine/ui/Button.h"

#include "engine/scene/GameObject.h"

namespace Engine {

void Toggle::SetIsOn(bool on, bool notify) {
    if (on == isOn_) return;
    isOn_ = on;
    ShowCheckmark();
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::SetCheckmark(GameObject* checkmark) {
    checkmark_ = checkmark ? checkmark->ref() : Ref<GameObject>();
    ShowCheckmark();
}

void Toggle::ShowCheckmark() {
    if (GameObject* checkmark = checkmark_.get()) checkmark->SetActive(isOn_);
}

} // namespace Engine
