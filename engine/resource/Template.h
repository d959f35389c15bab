// Templates: recipes for scene objects, addressed by resource path like any other
// resource. The game registers each one in code (what a prefab file is elsewhere);
// instantiating runs the recipe on a new object.
#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class GameObject;
class World;

class Template {
public:
    // Fills a freshly created object: components, children, their settings.
    using Builder = std::function<void(GameObject& object)>;

    Template(std::string path, Builder builder, int instanceId);

    // Registers (or replaces) the recipe at a path. The template's identity stays the same
    // for the life of the process, so pools keyed by it keep working.
    static void Register(const std::string& path, Builder builder);
    static void Unregister(const std::string& path);
    // The template at the path, or nullptr when none is registered.
    static std::shared_ptr<Template> Load(std::string_view path);
    static std::optional<std::vector<std::shared_ptr<Template>>> LoadAll(std::string_view path);

    const std::string& path() const { return path_; }
    // The last part of the path; instances are named after it.
    std::string name() const;
    // The per-template integer identity.
    int instanceId() const { return instanceId_; }

    // A new root object of the active scene at the given placement, built by the recipe.
    GameObject& Instantiate(World& world, Vector3 position = {}, const Quaternion& rotation = Quaternion::Identity()) const;

private:
    std::string path_;
    Builder builder_;
    int instanceId_;
};

} // namespace Engine
