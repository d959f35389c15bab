/*
 * Turns a name, a place and some sprite addresses into finished UI objects, so that the scene
 * builders need not set up components by hand. UiElement is the base: it creates the object,
 * parents it and lays out its rectangle, and the labels, buttons and toggles start from it.
 * Pictures go through AddImage, which resolves addresses with LoadSprite. The functions return the
 * component or object they made, for the caller to adjust or connect further. Children are created
 * in drawing order, later ones over earlier ones.
 */
#include "game/scene/build/UiParts.h"

#include "engine/render/Sprite.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Client::Game::Scene::Build {

// Splits the address at its first colon: "Sprites/Squirrel:idle_0" loads the sheet
// "Sprites/Squirrel" and looks for the frame "idle_0". Returns null when the sheet is missing or
// empty.
std::shared_ptr<Engine::Sprite> LoadSprite(const std::string& address) {
    const auto colon = address.find(':');
    auto sheet = Engine::Sprite::LoadAll(address.substr(0, colon));
    if (!sheet || sheet->empty()) return nullptr;
    // A lone picture comes as a sheet of one, with the pivot and scale of its description.
    if (colon == std::string::npos) return sheet->front();
    const std::string frame = address.substr(colon + 1);
    for (const auto& sprite : *sheet)
        if (sprite && sprite->name() == frame) return sprite;
    // An unknown frame name gives null rather than some other picture of the sheet.
    return nullptr;
}

// Both anchors are set to one point, so the size in the place is the element's own and does not
// stretch with the parent. A null parent leaves the object at the root.
Engine::GameObject& UiElement(Engine::World& world, const std::string& name, Engine::GameObject* parent,
                              const Place& place) {
    Engine::GameObject& object = world.CreateObject(name);
    if (parent) object.SetParent(parent, false);
    auto& rect = object.AddComponent<Engine::RectTransform>();
    rect.SetAnchorMin(place.anchor);
    rect.SetAnchorMax(place.anchor);
    rect.SetPivot(place.pivot);
    rect.SetAnchoredPosition(place.position);
    rect.SetSizeDelta(place.size);
    return object;
}

// Starts as an element of zero size in the parent's lower left corner, then moves the upper anchor
// to the opposite corner. With offset and size still zero, it covers the parent exactly.
Engine::GameObject& UiFill(Engine::World& world, const std::string& name, Engine::GameObject* parent) {
    Engine::GameObject& object = UiElement(world, name, parent, {{0, 0}, {0, 0}, {0, 0}});
    auto* rect = object.GetComponent<Engine::RectTransform>();
    rect->SetAnchorMax({1, 1});
    return object;
}

// An empty address sets no sprite, leaving a plain area in the tint, as the dialogs' dim cover
// uses it.
Engine::Image& AddImage(Engine::GameObject& object, const std::string& sprite, Engine::Color tint) {
    auto& image = object.AddComponent<Engine::Image>();
    if (!sprite.empty()) image.SetSprite(LoadSprite(sprite));
    image.SetColor(tint);
    return image;
}

Engine::Text& AddLabel(Engine::World& world, const std::string& name, Engine::GameObject& parent, const Place& place,
                       const std::string& text, const LabelStyle& style) {
    Engine::GameObject& object = UiElement(world, name, &parent, place);
    auto& label = object.AddComponent<Engine::Text>();
    label.SetText(text);
    label.SetFontSize(style.size);
    label.SetColor(style.color);
    label.SetAlignment(style.alignment);
    return label;
}

namespace {

// An icon sits square in the middle of its control, a quarter smaller than it.
float IconSide(const Place& place) { return std::min(place.size.x, place.size.y) * 0.75f; }

void AddIconAndCaption(Engine::World& world, Engine::GameObject& control, const Place& place, const std::string& icon,
                       const std::string& caption) {
    if (!icon.empty()) {
        // A control of 112 by 112 gets an icon of 84; on an oblong one the shorter side decides.
        const float side = IconSide(place);
        AddImage(UiElement(world, "Icon", &control, {{0.5f, 0.5f}, {0, 0}, {side, side}}), icon);
    }
    // The caption's box is as large as the whole control, so it is centred over the icon if both
    // are given.
    if (!caption.empty())
        AddLabel(world, "Text", control, {{0.5f, 0.5f}, {0, 0}, place.size}, caption,
                 {30, Engine::Color::White(), Engine::TextAnchor::MiddleCenter});
}

} // namespace

Engine::Button& AddButton(Engine::World& world, const std::string& name, Engine::GameObject& parent, const Place& place,
                          const std::string& background, const std::string& icon, const std::string& caption) {
    Engine::GameObject& object = UiElement(world, name, &parent, place);
    AddImage(object, background);
    AddIconAndCaption(world, object, place, icon, caption);
    return object.AddComponent<Engine::Button>();
}

Engine::Toggle& AddToggle(Engine::World& world, const std::string& name, Engine::GameObject& parent, const Place& place,
                          const std::string& background, const std::string& icon, const std::string& onMark) {
    Engine::GameObject& object = UiElement(world, name, &parent, place);
    // With no background of its own the toggle still needs a surface that takes taps.
    AddImage(object, background, background.empty() ? Engine::Color{1, 1, 1, 0} : Engine::Color::White());
    // The mark is made after the icon, which puts it on top.
    AddIconAndCaption(world, object, place, icon, {});
    // On a button the mark rings it; a bare icon (the music toggle) is replaced by the mark
    // in its place, so that both states have one size.
    const bool bareIcon = background.empty() && !icon.empty();
    const float side = IconSide(place);
    // The music toggle, 84 across and without a background, gets a mark of 63, the same as its
    // icon. A toggle with a background gets one that fills it.
    Engine::GameObject& mark = bareIcon ? UiElement(world, "Checkmark", &object, {{0.5f, 0.5f}, {0, 0}, {side, side}})
                                        : UiFill(world, "Checkmark", &object);
    AddImage(mark, onMark);
    auto& toggle = object.AddComponent<Engine::Toggle>();
    toggle.SetCheckmark(&mark);
    return toggle;
}

} // namespace Client::Game::Scene::Build
