// Packaged resources: files under the assets folder beside the executables, addressed by
// a path relative to it without extension ("Prefabs/Objects/TapEffect"). Each resource
// kind knows its file extensions and how to load itself (a static Load, and LoadAll for
// kinds where one path holds several, such as a sprite sheet's sprites).
#pragma once

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Resources {
public:
    // The assets folder: $MIMBLETON_ASSETS when set, else "assets" beside the executable,
    // else the installed share/mimbleton/assets (an error names the places when none exists).
    static const std::filesystem::path& root();
    static void SetRoot(std::filesystem::path root);
    // Back to the default folder.
    static void ResetRoot();

    // The file of a resource path with the first of the extensions that exists (each given
    // with its dot, e.g. ".png"), or nothing. Paths that climb out of the folder ("..")
    // or are absolute find nothing.
    static std::optional<std::filesystem::path> Find(std::string_view path,
                                                     std::initializer_list<std::string_view> extensions);
    // The bytes of a file, or nothing when it cannot be read.
    static std::optional<std::string> ReadFile(const std::filesystem::path& file);

    // One resource of kind T, or nullptr when there is none at the path.
    template <class T>
    static std::shared_ptr<T> Load(std::string_view path) {
        return T::Load(path);
    }
    // Every resource of kind T at the path (nothing when the path holds none).
    template <class T>
    static std::optional<std::vector<std::shared_ptr<T>>> LoadAll(std::string_view path) {
        return T::LoadAll(path);
    }
};

// A text file of any of the text extensions (.txt, .json, .csv, .xml, .bytes).
class TextAsset {
public:
    TextAsset(std::string name, std::string text) : name_(std::move(name)), text_(std::move(text)) {}
    static std::shared_ptr<TextAsset> Load(std::string_view path);
    static std::optional<std::vector<std::shared_ptr<TextAsset>>> LoadAll(std::string_view path);

    const std::string& name() const { return name_; }
    const std::string& text() const { return text_; }

private:
    std::string name_;
    std::string text_;
};

} // namespace Engine
