// The scene dump: the tree with paths, activity, texts and the rectangles objects are drawn in.
#include "mimbleton/SceneDump.h"

#include "engine/camera/Camera.h"
#include "engine/core/Console.h"
#include "engine/core/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/ViewPolygon.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>

namespace App {
namespace {

// Canvas pixels per screen pixel, and the screen's height: the two things that turn a
// screen rectangle (origin bottom-left) into the canvas's, from its top left.
struct CanvasView {
    float scale = 1.0f;  // screen pixels per canvas pixel
    float screenHeight = 0.0f;
};

CanvasView ViewOf(const Engine::World& world) {
    CanvasView view{1.0f, static_cast<float>(Engine::Screen::height())};
    for (const Engine::Canvas* canvas : world.FindObjectsOfType<Engine::Canvas>())
        if (canvas->isRootCanvas() && canvas->scaleFactor() > 0) {
            view.scale = canvas->scaleFactor();
            break;
        }
    return view;
}

Engine::Rect FromScreen(const Engine::Rect& screen, const CanvasView& view) {
    return {screen.x / view.scale, (view.screenHeight - screen.y - screen.height) / view.scale, screen.width / view.scale,
            screen.height / view.scale};
}

bool UnderRootCanvas(const Engine::GameObject& object) {
    for (const Engine::GameObject* up = &object; up; up = up->parent())
        if (const auto* canvas = up->GetComponent<Engine::Canvas>(); canvas && canvas->isRootCanvas()) return true;
    return false;
}

// The camera that shows the sprites: the main one, else the first there is.
const Engine::Camera* ViewingCamera(const Engine::World& world) {
    if (const Engine::Camera* main = Engine::Camera::main()) return main;
    const auto cameras = world.FindObjectsOfType<Engine::Camera>();
    return cameras.empty() ? nullptr : cameras.front();
}

// The sprite's quad as the sprite pass draws it: clipped to the camera's depth range and
// projected into its viewport (whole pixels for a flat 2D camera); top-left screen pixels.
std::optional<Engine::Rect> SpriteScreenRect(const Engine::SpriteRenderer& renderer, const Engine::Camera& camera) {
    const auto& sprite = renderer.sprite();
    if (!sprite || !sprite->texture() || renderer.color().a <= 0.0f) return std::nullopt;
    const Engine::Rect pixels = camera.pixelRect();
    const float screenHeight = static_cast<float>(Engine::Screen::height());
    const float left = std::round(pixels.x), top = std::round(screenHeight - pixels.y - pixels.height);
    const float width = std::round(pixels.width), height = std::round(pixels.height);
    if (width <= 0 || height <= 0) return std::nullopt;

    const Engine::Matrix4x4 toView = camera.worldToCameraMatrix() * renderer.gameObject().transform().localToWorldMatrix();
    const Engine::Vector2 size = sprite->size(), pivot = sprite->pivot();
    const float x0 = -pivot.x * size.x, x1 = x0 + size.x, y0 = -pivot.y * size.y, y1 = y0 + size.y;
    Engine::ViewPolygon quad;
    for (const Engine::Vector3 corner : {Engine::Vector3{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}})
        quad.Add({toView.MultiplyPoint3x4(corner), {0, 0}});
    const Engine::ViewPolygon visible = Engine::ClipToDepthRange(quad, camera.nearClipPlane, camera.farClipPlane);
    if (visible.count < 3) return std::nullopt;

    const Engine::Matrix4x4 projection = camera.projectionMatrix();
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int i = 0; i < visible.count; ++i) {
        SDL_FPoint point = Engine::ProjectToViewport(projection, visible.vertices[i].position, width, height);
        if (camera.orthographic) point = {std::round(point.x), std::round(point.y)};
        if (i == 0 || point.x < minX) minX = point.x;
        if (i == 0 || point.y < minY) minY = point.y;
        if (i == 0 || point.x > maxX) maxX = point.x;
        if (i == 0 || point.y > maxY) maxY = point.y;
    }
    // Back to bottom-left screen pixels, as the UI's rectangles come.
    return Engine::Rect{left + minX, screenHeight - (top + maxY), maxX - minX, maxY - minY};
}

// Hundredths: enough for a layout check, and free of float noise such as 319.99998.
double Tidy(float value) { return std::round(static_cast<double>(value) * 100.0) / 100.0; }

struct DumpContext {
    CanvasView view;
    const Engine::Camera* camera;
};

std::optional<Engine::Rect> RectIn(const Engine::GameObject& object, const DumpContext& context) {
    if (!object.activeInHierarchy()) return std::nullopt;
    const bool placed = object.GetComponent<Engine::RectTransform>() || object.GetComponent<Engine::Canvas>();
    if (placed && UnderRootCanvas(object))
        return FromScreen(Engine::RectTransform::FrameOf(object).ToScreen(), context.view);
    const auto* sprite = object.GetComponent<Engine::SpriteRenderer>();
    if (!sprite || !context.camera) return std::nullopt;
    const auto screen = SpriteScreenRect(*sprite, *context.camera);
    if (!screen) return std::nullopt;
    return FromScreen(*screen, context.view);
}

void DumpTree(const Engine::GameObject& object, const std::string& parentPath, const DumpContext& context,
              nlohmann::json& out) {
    if (object.destroyed()) return;
    const std::string path = parentPath.empty() ? object.name() : parentPath + "/" + object.name();
    nlohmann::json entry{{"path", path}, {"active", object.activeInHierarchy()}};
    if (const auto* text = object.GetComponent<Engine::Text>()) entry["text"] = text->text();
    if (const auto rect = RectIn(object, context))
        entry["rect"] = {Tidy(rect->x), Tidy(rect->y), Tidy(rect->width), Tidy(rect->height)};
    out.push_back(std::move(entry));
    for (const auto& child : object.children()) DumpTree(*child, path, context, out);
}

} // namespace

std::string DumpScene(const Engine::World& world) {
    nlohmann::json out = nlohmann::json::array();
    const DumpContext context{ViewOf(world), ViewingCamera(world)};
    auto& mutableWorld = const_cast<Engine::World&>(world);
    for (const Engine::Scene* scene : {&mutableWorld.activeScene(), &mutableWorld.persistentScene()})
        for (const auto& root : scene->roots()) DumpTree(*root, "", context, out);
    // Texts come from the game and may be anything: never fail on them.
    return out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool WriteSceneDump(const Engine::World& world, const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << DumpScene(world) << '\n';
    if (!out) {
        Engine::Console::Report(Engine::LogLevel::Error, "script", "could not write " + file.string());
        return false;
    }
    return true;
}

} // namespace App
