/*
 * Keeps one process-wide map from resource path to recipe and builds scene objects from those
 * recipes. A path must be registered before Load finds it. Load shares ownership of the stored
 * template, so a holder can go on instantiating it after Unregister has dropped the map's entry.
 */
#include "engine/resource/Template.h"

#include "engine/core/Console.h"
#include "engine/scene/World.h"

#include <map>

namespace Engine {
namespace {

struct Registry {
    // The transparent std::less<> lets Load search with a string_view without building a string.
    std::map<std::string, std::shared_ptr<Template>, std::less<>> templates;
    int lastId = 0;
};

Registry& TheRegistry() {
    // Built on first use, so static initialisers in other files can register in whatever order
    // they run.
    static Registry registry;
    return registry;
}

} // namespace

Template::Template(std::string path, Builder builder, int instanceId)
    : path_(std::move(path)), builder_(std::move(builder)), instanceId_(instanceId) {}

void Template::Register(const std::string& path, Builder builder) {
    Registry& registry = TheRegistry();
    auto found = registry.templates.find(path);
    // Template identities count down from -1, apart from scene objects' positive ones.
    const int id = found != registry.templates.end() ? found->second->instanceId_ : --registry.lastId;
    // Replacing swaps the recipe inside the existing object, so pointers already handed out by
    // Load build with the new one.
    if (found != registry.templates.end()) found->second->builder_ = std::move(builder);
    else registry.templates.emplace(path, std::make_shared<Template>(path, std::move(builder), id));
}

void Template::Unregister(const std::string& path) {
    Registry& registry = TheRegistry();
    if (auto found = registry.templates.find(path); found != registry.templates.end()) registry.templates.erase(found);
}

std::shared_ptr<Template> Template::Load(std::string_view path) {
    Registry& registry = TheRegistry();
    auto found = registry.templates.find(path);
    return found == registry.templates.end() ? nullptr : found->second;
}

std::optional<std::vector<std::shared_ptr<Template>>> Template::LoadAll(std::string_view path) {
    std::vector<std::shared_ptr<Template>> all;
    if (auto one = Load(path)) all.push_back(std::move(one));
    // An unregistered path gives an empty vector, not an empty optional.
    return all;
}

std::string Template::name() const {
    auto slash = path_.rfind('/');
    return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

GameObject& Template::Instantiate(World& world, Vector3 position, const Quaternion& rotation) const {
    GameObject& object = world.CreateObject(name() + "(Clone)");
    object.transform().SetLocalPosition(position);
    object.transform().SetLocalRotation(rotation);
    // Runs after the placement is set, so the recipe can read or change it; an empty builder
    // leaves the bare object.
    if (builder_) builder_(object);
    return object;
}

} // namespace Engine
