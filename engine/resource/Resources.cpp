#include "engine/resource/Resources.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace Engine {
namespace {

std::optional<std::filesystem::path> g_root;

std::filesystem::path ExecutableFolder() {
    std::error_code error;
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path(error) : self.parent_path();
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
    if (!g_root) {
        const char* overridden = std::getenv("MIMBLETON_ASSETS");
        g_root = (overridden && *overridden) ? std::filesystem::path(overridden) : ExecutableFolder() / "assets";
    }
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
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return bytes.str();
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
