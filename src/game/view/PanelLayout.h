// Keeps the pets' label panels apart on the screen: from where each panel wants to be (over
// its pet) it finds places where no two overlap and none leaves the screen, and eases the
// panels there frame by frame so that they slide instead of jumping.
#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

#include <cstddef>
#include <vector>

namespace Client::Game::View {

class PanelLayout {
public:
    struct Panel {
        int id = 0;              // stays the same from frame to frame (the easing is kept by it)
        Engine::Rect wanted;     // screen pixels, origin bottom-left
        float depth = 0;         // distance from the camera: smaller is nearer
    };

    // Where the panels go, in the order given: as near as each can stay to its wanted place,
    // inside `bounds`, at least `gap` apart. A few relaxation passes push overlapping pairs
    // apart; whatever still overlaps then is moved, nearest panel first, to the closest free
    // place beside the others. Panels bigger than `bounds` stick to its bottom-left.
    static std::vector<Engine::Rect> Arrange(const std::vector<Panel>& panels, Engine::Rect bounds, float gap);

    // One frame. The layout is solved from last frame's aims, each drawn back toward its pet
    // at `returnRate`, so that the aims move smoothly; each panel's shift from its wanted place
    // then moves toward its aim by an exponential ease over `deltaTime`, and lands exactly once
    // within a quarter pixel. A panel seen for the first time starts at its aim. Panels that the
    // ease lets come closer than half the gap are pushed apart once more (small overlaps only:
    // a long slide is the ease's to show). The result stays in bounds.
    std::vector<Engine::Rect> Step(const std::vector<Panel>& panels, Engine::Rect bounds, float deltaTime);

    // Indices of `panels` in drawing order: the farthest first, so the nearest is drawn on top.
    static std::vector<std::size_t> DrawOrder(const std::vector<Panel>& panels);

    // What a step with no panels leaves: none is remembered, so each starts anew at its aim.
    void Forget() { tracks_.clear(); }

    float gap = 4;        // pixels kept between panels
    float rate = 14;      // of the ease, per second: 1/rate is the time to cover about 63 %
    float returnRate = 2; // of the pull of each aim back toward its pet, per second

private:
    // By panel id: where the layout aimed each panel last frame, and where it was drawn,
    // both as shifts from its wanted place.
    struct Track {
        int id;
        Engine::Vector2 aim;
        Engine::Vector2 shift;
    };
    // Last frame's track of panel `id`; nullptr for a panel not seen then.
    const Track* Find(int id) const;
    std::vector<Track> tracks_;
    // This frame's tracks while they are made; swapped with tracks_, so steady frames reuse both.
    std::vector<Track> nextTracks_;
};

} // namespace Client::Game::View
