#include "game/view/CatParamArranger.h"

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <limits>
#include <vector>

namespace Client::Game::View {

void CatParamArranger::Update() {
    std::vector<Entry>& entries = entries_;
    std::vector<PanelLayout::Panel>& panels = panels_;
    entries.clear();
    panels.clear();
    // Every panel is laid out in this frame: it is made once for all of them.
    const Engine::RectFrame frame = Engine::RectTransform::FrameOf(gameObject());
    for (const auto& child : gameObject().children()) {
        if (!child->activeInHierarchy()) continue;
        auto* view = child->GetComponent<CatParamView>();
        if (!view) continue;
        auto wanted = view->Wanted(frame);
        if (!wanted) continue;  // no camera or anchor: the panel stays where it is
        if (wanted->shown.width <= 0 || wanted->shown.height <= 0) {
            view->PlaceAt(wanted->pivot, frame);  // nothing shows: nothing to keep apart
            continue;
        }
        entries.push_back({child.get(), view, *wanted});
        panels.push_back({child->instanceId(), wanted->shown, wanted->depth});
    }
    // With every label hidden there is nothing to keep apart or to order: the layout only
    // forgets its panels, as a step without any would. The hidden panels still follow their
    // pets above, as the scene's dump shows where they are.
    if (entries.empty()) {
        layout_.Forget();
        return;
    }

    layout_.gap = Gap * std::abs(frame.scale.x);
    const std::vector<Engine::Rect> placed = layout_.Step(panels, frame.ToScreen(), Engine::Time::Main().deltaTime());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Engine::Rect& wanted = entries[i].wanted.shown;
        entries[i].view->PlaceAt(entries[i].wanted.pivot + Engine::Vector2{placed[i].x - wanted.x, placed[i].y - wanted.y},
                                 frame);
    }

    // Reorder only when the order changed, so that steady frames leave the tree alone.
    const std::vector<std::size_t> order = PanelLayout::DrawOrder(panels);
    bool sorted = true;
    for (std::size_t i = 1; i < order.size() && sorted; ++i)
        sorted = entries[order[i - 1]].object->siblingIndex() < entries[order[i]].object->siblingIndex();
    if (sorted) return;
    for (std::size_t index : order) entries[index].object->SetSiblingIndex(std::numeric_limits<std::size_t>::max());
}

} // namespace Client::Game::View
