// The base of the full-screen transitions the scene manager fades with: the length of the
// current fade and how far it has got. Subclasses advance the time and draw the cover.
#pragma once

#include "framework/core/SystemBehaviour.h"

namespace Client::Framework::Scene {

class SceneTransition : public Client::Framework::SystemBehaviour {
public:
    // Called by the scene manager when a fade-in begins; a negative time keeps the last length.
    virtual void StartFadeIn(float time);
    // Called by the scene manager when a fade-out begins; a negative time keeps the last length.
    virtual void StartFadeOut(float time);
    // Called by the scene manager once a frame while fading in.
    virtual void OnFadeIn() {}
    // Called by the scene manager once a frame while fading out.
    virtual void OnFadeOut() {}

    bool IsFading() const { return TargetTime != CurrentTime; }

    // Seconds. Set by the transition; the manager reads them to know when a fade ends.
    float TargetTime = 0.0f;
    float CurrentTime = 0.0f;

private:
    void Restart(float time);
};

} // namespace Client::Framework::Scene
