#include "engine/resource/Resources.h"

#include "engine/core/Console.h"
#include "engine/core/TextFile.h"

#include <cstdlib>
#include <system_error>
#include <utility>
#include <vector>

// Where an installed game keeps its assets, relative to the folder of its executables
// (set by the build from the install layout).
#ifndef MIMBLETON_INSTALLED_ASSETS
#define MIMBLETON_INSTALLED_ASSETS "../share/mimbleton/assets"
#endif

namespace Engine {
namespace {

std::optional<std::filesystem::path> g_root;

std::filesystem::path ExecutableFolder() {
    std::error_code error;
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path(error) : self.parent_path();
}

// The first assets folder that exists: $MIMBLETON_ASSETS alone when set; else the build
// folder's place beside the executable, then the installed place. With none, the error
// names every place looked at and the first one stands (nothing will load from it).
std::filesystem::path FindRoot() {
    std::vector<std::filesystem::path> places;
    const char* overridden = std::getenv("MIMBLETON_ASSETS");
    if (overridden && *overridden) {
        places.emplace_back(overridden);
    } else {
        const auto folder = ExecutableFolder();
        places.push_back(folder / "assets");
        places.push_back((folder / MIMBLETON_INSTALLED_ASSETS).lexically_normal());
    }
    for (const auto& place : places) {
        std::error_code error;
        if (std::filesystem::is_directory(place, error)) return place;
    }
    std::string looked;
    for (const auto& place : places) looked += (looked.empty() ? "'" : ", '") + place.string() + "'";
    Console::Report(LogLevel::Error, "assets", "no assets folder found (looked in " + looked +
                                                   "); pictures, texts and music will be missing");
    return places.front();
}

// A resource path must stay inside the assets folder.
bool IsContained(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    for (const auto& part : std::filesystem::path(path))
        if (part == "..") return false;
    return true;
}

} // namespace

const std::filesystem::path& Resources::root() {
    if (!g_root) g_root = FindRoot();
    return *g_root;
}

void Resources::SetRoot(std::filesystem::path folder) { g_root = std::move(folder); }

void Resources::ResetRoot() { g_root.reset(); }

std::optional<std::filesystem::path> Resources::Find(std::string_view path,
                                                     std::initializer_list<std::string_view> extensions) {
    if (!IsContained(path)) return std::nullopt;
    for (std::string_view extension : extensions) {
        std::filesystem::path file = root() / std::filesystem::path(path);
        file += std::string(extension);
        std::error_code error;
        if (std::filesystem::is_regular_file(file, error)) return file;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::ReadFile(const std::filesystem::path& file) {
    TextFile::Result read = TextFile::Read(file);
    if (!read.ok()) return std::nullopt;
    return std::move(read.text);
}

std::shared_ptr<TextAsset> TextAsset::Load(std::string_view path) {
    auto file = Resources::Find(path, {".txt", ".json", ".csv", ".xml", ".bytes"});
    if (!file) return nullptr;
    auto text = Resources::ReadFile(*file);
    if (!text) return nullptr;
    return std::make_shared<TextAsset>(file->stem().string(), std::move(*text));
}

std::optional<std::vector<std::shared_ptr<TextAsset>>> TextAsset::LoadAll(std::string_view path) {
    std::vector<std::shared_ptr<TextAsset>> all;
    if (auto one = Load(path)) all.push_back(std::move(one));
    return all;
}

} // namespace Engine
