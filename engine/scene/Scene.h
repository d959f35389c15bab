// A loaded scene: a name and its root objects. The World keeps the active scene and the
// scene of the objects that survive scene loads.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class GameObject;

class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    const std::vector<std::shared_ptr<GameObject>>& roots() const { return roots_; }

private:
    friend class World;
    friend class GameObject;

    void AddRoot(std::shared_ptr<GameObject> object);
    std::shared_ptr<GameObject> RemoveRoot(GameObject& object);

    std::string name_;
    std::vector<std::shared_ptr<GameObject>> roots_;
};

} // namespace Engine
