// Sits on the parent of the pets' label panels and places them together each frame: over
// their pets, nudged apart so that none covers another or leaves the screen, the nearer
// pet's panel drawn in front.
#pragma once

#include "game/view/PanelLayout.h"

#include "engine/scene/Component.h"

namespace Client::Game::View {

class CatParamArranger : public Engine::Component {
public:
    // Kept between the panels, in canvas units (scaled to pixels with the canvas).
    static constexpr float Gap = 4;

protected:
    void Update() override;

private:
    PanelLayout layout_;
};

} // namespace Client::Game::View
