// Sits on the parent of the pets' label panels and places them together each frame: over
// their pets, nudged apart so that none covers another or leaves the screen, the nearer
// pet's panel drawn in front.
#pragma once

#include "game/view/CatParamView.h"
#include "game/view/PanelLayout.h"

#include "engine/scene/Component.h"

#include <vector>

namespace Client::Game::View {

class CatParamArranger : public Engine::Component {
public:
    // Kept between the panels, in canvas units (scaled to pixels with the canvas).
    static constexpr float Gap = 4;

protected:
    void Update() override;

private:
    struct Entry {
        Engine::GameObject* object;
        CatParamView* view;
        CatParamView::Placement wanted;
    };

    PanelLayout layout_;
    // This frame's panels, kept between frames so that their room is reused.
    std::vector<Entry> entries_;
    std::vector<PanelLayout::Panel> panels_;
};

} // namespace Client::Game::View
