/*
 * Turns scripted actions into injected input and frames of fixed length run by the runtime. A
 * click finds its object by the end of its path, then taps the middle of the object's screen
 * rectangle; input given through these methods is followed by a frame before the call returns.
 * Pixels are read from a copy of the drawn display.
 */
#include "engine/runtime/Harness.h"

#include "engine/core/Console.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <string>

namespace Engine {
namespace {

// The path of names from the object's root, "Canvas/Footer/EatButton".
std::string PathOf(const GameObject& object) {
    std::string path = object.name();
    for (const GameObject* up = object.parent(); up; up = up->parent()) path = up->name() + "/" + path;
    return path;
}

bool EndsWithNames(const std::string& path, std::string_view end) {
    if (end.empty() || path.size() < end.size()) return false;
    if (path.compare(path.size() - end.size(), end.size(), end) != 0) return false;
    // Whole names only: "OkButton" must not match "NotOkButton".
    return path.size() == end.size() || path[path.size() - end.size() - 1] == '/';
}

// Depth first, a parent before its children, so the first match in scene order wins. A destroyed
// object is passed over, but its children are still searched.
GameObject* FindInTree(GameObject& object, std::string_view end) {
    if (!object.destroyed() && EndsWithNames(PathOf(object), end)) return &object;
    for (const auto& child : object.children())
        if (GameObject* found = FindInTree(*child, end)) return found;
    return nullptr;
}

} // namespace

RuntimeOptions Harness::Options(const DisplayOptions& display, DrawPolicy drawing, DisplayKind kind) {
    RuntimeOptions options;
    options.drawing = drawing;
    options.display = kind;
    options.displayOptions = display;
    options.audio = false;
    return options;
}

Harness::Harness(const DisplayOptions& display, bool drawEveryFrame)
    : Harness(display, drawEveryFrame ? DrawPolicy::EveryFrame : DrawPolicy::OnRequest) {}

Harness::Harness(const DisplayOptions& display, DrawPolicy drawing, DisplayKind kind)
    : runtime_(Options(display, drawing, kind)) {}

void Harness::RunSeconds(float seconds) {
    // The small tolerance keeps rounding error from adding a frame: 0.5 s is 30 frames even if the
    // division gives slightly more, while 0.51 s gives 30.6 and so runs 31. Zero seconds runs
    // none.
    RunFrames(static_cast<int>(std::ceil(seconds / kFrameTime - 1e-4f)));
}

GameObject* Harness::Find(std::string_view path) const { return runtime_.world().Find(path); }

GameObject* Harness::FindEndingWith(std::string_view pathEnd) const {
    World& world = runtime_.world();
    for (Scene* scene : {&world.activeScene(), &world.persistentScene()})
        for (const auto& root : scene->roots())
            if (GameObject* found = FindInTree(*root, pathEnd)) return found;
    return nullptr;
}

void Harness::Tap(Vector2 screen) {
    injector_.MouseDown(0, screen);
    // A frame runs between press and release, so that the game sees the button held down.
    RunFrames(1);
    injector_.MouseUp(0, screen);
    RunFrames(1);
}

bool Harness::Click(std::string_view pathEnd) {
    GameObject* object = FindEndingWith(pathEnd);
    const RectTransform* rect = object ? object->GetComponent<RectTransform>() : nullptr;
    if (!object || !object->activeInHierarchy() || !rect) {
        Console::Report(LogLevel::Warning, "harness", "nothing active to click at '" + std::string(pathEnd) + "'");
        return false;
    }
    const Rect area = rect->screenRect();
    // An area at (100, 40) of 60 by 20 is tapped at (130, 50). True means only that the tap was
    // made, not that this object received it.
    Tap({area.x + area.width / 2, area.y + area.height / 2});
    return true;
}

void Harness::Type(std::string_view utf8) {
    injector_.Text(utf8);
    RunFrames(1);
}

void Harness::PressKey(SDL_Keycode key) {
    injector_.KeyDown(key);
    RunFrames(1);
    injector_.KeyUp(key);
    RunFrames(1);
}

void Harness::PressKeys(std::initializer_list<SDL_Keycode> keys) {
    for (SDL_Keycode key : keys) {
        injector_.KeyDown(key);
        injector_.KeyUp(key);
    }
    RunFrames(1);
}

FrameSnapshot Harness::Snapshot() const { return FrameSnapshot(runtime_.DrawnDisplay().ReadPixels()); }

Color FrameSnapshot::Pixel(int x, int y) const {
    if (!frame_ || x < 0 || y < 0 || x >= frame_->w || y >= frame_->h) return Color::Clear();
    // Rows are stored top first while y counts from the bottom: in a frame 100 high, y = 0 reads
    // row 99. Rows are stepped by the pitch, not by width times 4, as a surface may pad them.
    const int row = frame_->h - 1 - y;
    const auto* pixel = static_cast<const Uint8*>(frame_->pixels) + row * frame_->pitch + x * 4;
    return {pixel[0] / 255.0f, pixel[1] / 255.0f, pixel[2] / 255.0f, pixel[3] / 255.0f};
}

} // namespace Engine
