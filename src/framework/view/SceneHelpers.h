// Scene helpers: a pin that keeps an object's world scale whatever its parents do, a sizer
// that fits 1136 screen units into an orthographic camera, and a table of named scene layers.
#pragma once

#include "framework/core/Singletons.h"
#include "framework/core/SystemBehaviour.h"

#include "engine/math/Vector.h"
#include "engine/scene/Ref.h"

#include <map>
#include <string>

namespace Client::Framework::GameComponent {

class DisDependScale : public SystemBehaviour {
public:
    Engine::Vector3 defaultScale{0, 0, 0};

protected:
    void Start() override;
    void Update() override;
};

class StretchScreen : public SystemBehaviour {
public:
    float screenHeight = 1136.0f;
    float pixelPerUnit = 1.0f;

protected:
    void Awake() override;
};

} // namespace Client::Framework::GameComponent

namespace Client::Framework::View {

// The direct children of its object, by name: the layers other code puts objects under.
class SceneGraph : public SceneSingleton<SceneGraph> {
public:
    void Initialize() override;
    // nullptr (and an assertion) for a name that is not a child.
    Engine::Transform* Get(const std::string& layerName);
    // Moves the object under the named layer; an unknown name does nothing.
    void AddObject(const std::string& graphName, Engine::GameObject& object);

    std::map<std::string, Engine::Ref<Engine::GameObject>> graphs;
    bool initialized = false;
};

} // namespace Client::Framework::View
