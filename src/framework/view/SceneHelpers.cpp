// The scale pin, the camera sizer and the scene-layer table.
#include "framework/view/SceneHelpers.h"

#include "engine/camera/Camera.h"
#include "log/Debug.h"

#include <fmt/format.h>

namespace Client::Framework::GameComponent {

// The scale held from here on is the world scale at this moment, parents' scaling included.
void DisDependScale::Start() { defaultScale = cachedTransform()->lossyScale(); }

void DisDependScale::Update() {
    Engine::Transform* t = cachedTransform();
    const Engine::Vector3 local = t->localScale();
    const Engine::Vector3 world = t->lossyScale();
    // An axis squashed to nothing by a parent cannot be brought back; it is left alone.
    auto keep = [](float l, float w, float d) { return w == 0.0f ? l : l / w * d; };
    // Local over world cancels the parents' factor. With a parent scaled to 2, local 1 and world
    // 2, a default of 1 gives 1 / 2 * 1 = 0.5, which brings the world scale back to 1.
    t->SetLocalScale({keep(local.x, world.x, defaultScale.x), keep(local.y, world.y, defaultScale.y),
                      keep(local.z, world.z, defaultScale.z)});
}

// The orthographic size is half the visible height in units: the defaults give 1136 * 0.5 / 1 =
// 568. It is set once, so later changes to the fields have no effect.
void StretchScreen::Awake() {
    if (auto* camera = gameObject().GetComponent<Engine::Camera>())
        camera->orthographicSize = screenHeight * 0.5f / pixelPerUnit;
}

} // namespace Client::Framework::GameComponent

namespace Client::Framework::View {

void SceneGraph::Initialize() {
    if (initialized) return;
    // Set before the table is filled, so a nested call returns at once. Children added after this
    // first run are not in the table.
    initialized = true;
    SceneSingleton<SceneGraph>::Initialize();
    for (const auto& child : gameObject().children()) {
        // The first child with a given name keeps the entry; later ones are only logged.
        if (graphs.contains(child->name())) {
            Debug::LogWarning(fmt::format("SceneGraph内に同一名[{}]が存在します", child->name()));
            continue;
        }
        graphs.emplace(child->name(), child->ref());
    }
}

Engine::Transform* SceneGraph::Get(const std::string& layerName) {
    Initialize();
    auto found = graphs.find(layerName);
    // A reference that has become empty is treated like an unknown name.
    if (found == graphs.end() || !found->second) {
        Debug::Assert(false, fmt::format("Layer[{}]はSceneGraphにありません", layerName));
        return nullptr;
    }
    return &found->second->transform();
}

void SceneGraph::AddObject(const std::string& graphName, Engine::GameObject& object) {
    Initialize();
    auto found = graphs.find(graphName);
    if (found == graphs.end() || !found->second) return;
    object.SetParent(found->second.get());
}

} // namespace Client::Framework::View
