/*
 * Walks the object trees of the active and the persistent scene depth first into one flat JSON
 * array, each parent before its children, and returns it as indented text or writes that text to a
 * file.
 */
#include "game/SceneDump.h"

#include "engine/core/Console.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace App {
namespace {

void DumpTree(const Engine::GameObject& object, const std::string& parentPath, nlohmann::json& out) {
    // A destroyed object is left out with its whole subtree, because the return comes before its
    // children are visited.
    if (object.destroyed()) return;
    const std::string path = parentPath.empty() ? object.name() : parentPath + "/" + object.name();
    nlohmann::json entry{{"path", path}, {"active", object.activeInHierarchy()}};
    if (const auto* text = object.GetComponent<Engine::Text>()) entry["text"] = text->text();
    out.push_back(std::move(entry));
    for (const auto& child : object.children()) DumpTree(*child, path, out);
}

} // namespace

std::string DumpScene(const Engine::World& world) {
    nlohmann::json out = nlohmann::json::array();
    auto& mutableWorld = const_cast<Engine::World&>(world);
    for (const Engine::Scene* scene : {&mutableWorld.activeScene(), &mutableWorld.persistentScene()})
        for (const auto& root : scene->roots()) DumpTree(*root, "", out);
    // Texts come from the game and may be anything: never fail on them.
    return out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool WriteSceneDump(const Engine::World& world, const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << DumpScene(world) << '\n';
    // A file that could not be opened ends here too: the failed stream ignores the output above
    // and stays failed.
    if (!out) {
        Engine::Console::Report(Engine::LogLevel::Error, "script", "could not write " + file.string());
        return false;
    }
    return true;
}

} // namespace App
