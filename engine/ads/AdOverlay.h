// The SDK's own screen: a canvas above the game, kept across scene loads, with the banner
// strip and the full-screen panel of an interstitial (a house advert for the game) or a
// video (a countdown; it pays out only when watched to the end). Its frame step also
// drives the adverts by the clock.
#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Engine {
class GameObject;
class Text;
}

namespace Engine::Ads {

class AdOverlay : public Component {
public:
    // Drawn above every canvas of the game.
    static constexpr int kSortingOrder = 1000;

    // The overlay, made on first use and again after the world was cleared.
    static AdOverlay& Ensure();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Build();
    void Refresh();
    // Every frame, once the updates are done: what the game changed in them (the banner
    // hidden for a capture) shows in the frame that is drawn and captured after them.
    Routine RefreshAfterUpdates();

    Ref<GameObject> banner_;
    Ref<GameObject> fullScreen_;
    Ref<Text> title_;
    Ref<Text> body_;
    Ref<Text> countdown_;
    Ref<Text> testLabel_;
    Ref<Text> bannerText_;
    Ref<GameObject> closeButton_;
};

} // namespace Engine::Ads
