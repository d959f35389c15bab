#include "game/view/PanelLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace Client::Game::View {

namespace {

constexpr int kPasses = 16;
// Slack of the comparisons, so that panels placed exactly `gap` apart count as apart.
constexpr float kSlack = 0.01f;
constexpr float kLandWithin = 0.25f;

float Right(const Engine::Rect& r) { return r.x + r.width; }
float Top(const Engine::Rect& r) { return r.y + r.height; }

bool TooClose(const Engine::Rect& a, const Engine::Rect& b, float gap) {
    return a.x < Right(b) + gap - kSlack && b.x < Right(a) + gap - kSlack && a.y < Top(b) + gap - kSlack &&
           b.y < Top(a) + gap - kSlack;
}

Engine::Rect ClampInto(Engine::Rect r, const Engine::Rect& bounds) {
    r.x = std::max(bounds.x, std::min(r.x, Right(bounds) - r.width));
    r.y = std::max(bounds.y, std::min(r.y, Top(bounds) - r.height));
    return r;
}

bool Inside(const Engine::Rect& r, const Engine::Rect& bounds) {
    return r.x >= bounds.x - kSlack && r.y >= bounds.y - kSlack && Right(r) <= Right(bounds) + kSlack &&
           Top(r) <= Top(bounds) + kSlack;
}

float Distance2(const Engine::Rect& a, const Engine::Rect& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// Nearer panels first; equal depths keep the given order.
std::vector<std::size_t> NearestFirst(const std::vector<PanelLayout::Panel>& panels) {
    std::vector<std::size_t> order(panels.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return panels[a].depth < panels[b].depth; });
    return order;
}

// Pushes every overlapping pair apart along the axis that needs the shorter move, half each,
// leaving pairs that would need more than `maxPush`. Panels on the same spot part vertically,
// the nearer one downward, as its pet stands lower.
void Relax(std::vector<Engine::Rect>& placed, const std::vector<PanelLayout::Panel>& panels, const Engine::Rect& bounds,
           float gap, float maxPush = std::numeric_limits<float>::infinity()) {
    for (int pass = 0; pass < kPasses; ++pass) {
        bool moved = false;
        for (std::size_t i = 0; i < placed.size(); ++i) {
            for (std::size_t j = i + 1; j < placed.size(); ++j) {
                Engine::Rect& a = placed[i];
                Engine::Rect& b = placed[j];
                if (!TooClose(a, b, gap)) continue;
                const float overlapX = std::min(Right(a), Right(b)) + gap - std::max(a.x, b.x);
                const float overlapY = std::min(Top(a), Top(b)) + gap - std::max(a.y, b.y);
                if (std::min(overlapX, overlapY) > maxPush) continue;
                const float centreX = (b.x + b.width / 2) - (a.x + a.width / 2);
                const float centreY = (b.y + b.height / 2) - (a.y + a.height / 2);
                if (overlapY <= overlapX) {
                    float direction = centreY > 0 ? 1.0f : centreY < 0 ? -1.0f : 0.0f;
                    if (direction == 0) direction = panels[j].depth < panels[i].depth ? -1.0f : 1.0f;
                    a.y -= direction * overlapY / 2;
                    b.y += direction * overlapY / 2;
                } else {
                    const float direction = centreX >= 0 ? 1.0f : -1.0f;
                    a.x -= direction * overlapX / 2;
                    b.x += direction * overlapX / 2;
                }
                moved = true;
            }
        }
        for (auto& r : placed) r = ClampInto(r, bounds);
        if (!moved) break;
    }
}

// The free place nearest to `wanted` among those flush with the screen's edges or beside a
// placed panel; `fallback` when there is none.
Engine::Rect NearestFree(const Engine::Rect& wanted, const Engine::Rect& fallback, const std::vector<Engine::Rect>& fixed,
                         const Engine::Rect& bounds, float gap) {
    std::vector<float> xs{wanted.x, fallback.x, bounds.x, Right(bounds) - wanted.width};
    std::vector<float> ys{wanted.y, fallback.y, bounds.y, Top(bounds) - wanted.height};
    for (const auto& f : fixed) {
        xs.push_back(f.x - gap - wanted.width);
        xs.push_back(Right(f) + gap);
        ys.push_back(f.y - gap - wanted.height);
        ys.push_back(Top(f) + gap);
    }
    Engine::Rect best = fallback;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (float x : xs) {
        for (float y : ys) {
            const Engine::Rect candidate{x, y, wanted.width, wanted.height};
            const float distance = Distance2(candidate, wanted);
            if (distance >= bestDistance || !Inside(candidate, bounds)) continue;
            if (std::any_of(fixed.begin(), fixed.end(), [&](const auto& f) { return TooClose(candidate, f, gap); }))
                continue;
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

// Nearest panel first, each one that is too close to those before it moves to the free place
// nearest to its reference; false when some panel found none (it then stays where it was).
bool Settle(std::vector<Engine::Rect>& placed, const std::vector<Engine::Rect>& references,
            const std::vector<PanelLayout::Panel>& panels, const Engine::Rect& bounds, float gap) {
    bool settled = true;
    std::vector<Engine::Rect> fixed;
    for (std::size_t index : NearestFirst(panels)) {
        Engine::Rect& r = placed[index];
        const auto clear = [&](const Engine::Rect& at) {
            return std::none_of(fixed.begin(), fixed.end(), [&](const auto& f) { return TooClose(at, f, gap); });
        };
        if (!clear(r)) r = NearestFree(references[index], r, fixed, bounds, gap);
        settled = settled && clear(r);
        fixed.push_back(r);
    }
    return settled;
}

// Relaxation from `starts`, then the one-by-one fix of what still overlaps. The relaxation can
// wall off the room a panel needs (a column across the middle of the screen); placing them one
// by one straight from their references leaves it.
std::vector<Engine::Rect> Solve(const std::vector<PanelLayout::Panel>& panels, const std::vector<Engine::Rect>& starts,
                                const Engine::Rect& bounds, float gap) {
    std::vector<Engine::Rect> placed = starts;
    Relax(placed, panels, bounds, gap);
    if (Settle(placed, starts, panels, bounds, gap)) return placed;
    placed = starts;
    Settle(placed, starts, panels, bounds, gap);
    return placed;
}

Engine::Rect Shifted(const Engine::Rect& r, Engine::Vector2 shift) { return {r.x + shift.x, r.y + shift.y, r.width, r.height}; }

} // namespace

std::vector<Engine::Rect> PanelLayout::Arrange(const std::vector<Panel>& panels, Engine::Rect bounds, float gap) {
    std::vector<Engine::Rect> starts;
    starts.reserve(panels.size());
    for (const auto& panel : panels) starts.push_back(ClampInto(panel.wanted, bounds));
    return Solve(panels, starts, bounds, gap);
}

std::vector<Engine::Rect> PanelLayout::Step(const std::vector<Panel>& panels, Engine::Rect bounds, float deltaTime) {
    const float dt = std::max(deltaTime, 0.0f);
    // Each panel starts from last frame's aim, drawn a little back toward its pet, so that the
    // aims move on smoothly from frame to frame instead of being solved afresh.
    const float keep = std::exp(-returnRate * dt);
    std::vector<Engine::Rect> starts;
    starts.reserve(panels.size());
    for (const auto& panel : panels) {
        const Track* track = Find(panel.id);
        starts.push_back(ClampInto(track ? Shifted(panel.wanted, track->aim * keep) : panel.wanted, bounds));
    }
    const std::vector<Engine::Rect> arranged = Solve(panels, starts, bounds, gap);

    const float blend = 1.0f - std::exp(-rate * dt);
    nextTracks_.clear();
    std::vector<Engine::Rect> result;
    result.reserve(panels.size());
    for (std::size_t i = 0; i < panels.size(); ++i) {
        const Engine::Rect& wanted = panels[i].wanted;
        const Engine::Vector2 target{arranged[i].x - wanted.x, arranged[i].y - wanted.y};
        Engine::Vector2 shift = target;
        if (const Track* track = Find(panels[i].id)) {
            shift = Engine::Vector2::Lerp(track->shift, target, blend);
            if ((target - shift).Length() <= kLandWithin) shift = target;
        }
        nextTracks_.push_back({panels[i].id, target, shift});
        result.push_back(ClampInto(Shifted(wanted, shift), bounds));
    }
    // The ease trails a moving aim by a few pixels; that must not eat the gap and let two
    // panels touch, so the eased places are pushed apart once more where they come that
    // close. Bigger overlaps are a panel sliding to a new place: the ease shows that.
    Relax(result, panels, bounds, gap / 2, 2 * gap);
    tracks_.swap(nextTracks_);
    return result;
}

const PanelLayout::Track* PanelLayout::Find(int id) const {
    // The last of a repeated id counts, as a later panel's track overwrites an earlier one's.
    for (auto track = tracks_.rbegin(); track != tracks_.rend(); ++track)
        if (track->id == id) return &*track;
    return nullptr;
}

std::vector<std::size_t> PanelLayout::DrawOrder(const std::vector<Panel>& panels) {
    std::vector<std::size_t> order(panels.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return panels[a].depth > panels[b].depth; });
    return order;
}

} // namespace Client::Game::View
