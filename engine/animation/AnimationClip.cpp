/*
 * Builds animation clips from JSON files. Load finds and reads the file, then Parse runs a
 * ClipReader over the text, which checks each field while it adds curves and events to a new clip.
 * Format errors travel as exceptions up to Parse, which reports them with the file's origin and
 * returns null, so callers never get a half-read clip. A sprite that can't be found is milder: its
 * key is skipped with a warning.
 */
#include "engine/animation/AnimationClip.h"

#include "engine/animation/AnimationJson.h"
#include "engine/core/Console.h"
#include "engine/render/Sprite.h"
#include "engine/resource/Resources.h"

#include <algorithm>
#include <filesystem>
#include <fmt/format.h>
#include <map>

namespace Engine {
namespace {

using nlohmann::json;
using namespace AnimationJson;

// Reads one clip file; sheets are loaded once per file.
class ClipReader {
public:
    // Copies the text, as the sprite warnings need it later. Thrown errors leave it out because
    // Parse puts it in front of them.
    explicit ClipReader(std::string_view origin) : origin_(origin) {}

    std::shared_ptr<AnimationClip> Read(const json& root, std::string defaultName) {
        const float length = Number(root, "length", "");
        if (length < 0.0f) throw FormatError("length: must not be negative");
        // Must be set before any curve or event is read, since ReadTime checks against it. A
        // length of 0 is accepted and then allows only time 0.
        length_ = length;
        auto clip = std::make_shared<AnimationClip>(String(root, "name", defaultName, ""), length,
                                                    ReadWrapMode(String(root, "wrapMode", "Once", "")));
        const auto& curves = Array(root, "curves", true, "");
        for (std::size_t i = 0; i < curves.size(); ++i) clip->AddCurve(ReadCurve(curves[i], Item("", "curves", i)));
        const auto& events = Array(root, "events", true, "");
        for (std::size_t i = 0; i < events.size(); ++i) clip->AddEvent(ReadEvent(events[i], Item("", "events", i)));
        return clip;
    }

private:
    // The spelling must match exactly, including case; any other word fails the whole clip.
    static WrapMode ReadWrapMode(const std::string& name) {
        if (name == "Once") return WrapMode::Once;
        if (name == "Loop") return WrapMode::Loop;
        if (name == "ClampForever") return WrapMode::ClampForever;
        throw FormatError("wrapMode: '" + name + "' is not Once, Loop or ClampForever");
    }

    float ReadTime(const json& entry, const std::string& where) const {
        const float time = Number(entry, "time", where);
        // Both ends are allowed: in a 2 s clip, keys at 0 and 2 pass and one at 2.1 throws.
        if (time < 0.0f || time > length_) throw FormatError(where + ".time: outside the clip's length");
        return time;
    }

    AnimationCurve ReadCurve(const json& entry, const std::string& where) {
        const std::string path = String(entry, "path", "", where);
        const std::string propertyName = String(entry, "property", where);
        AnimatedProperty property{};
        if (!ParseProperty(propertyName, property))
            throw FormatError(where + ".property: '" + propertyName + "' is not an animated property");
        const auto& keys = Array(entry, "keys", false, where);
        if (keys.empty()) throw FormatError(where + ".keys: a curve needs at least one key");
        // Branches off before the number keys are read, because a sprite key holds a sheet and a
        // sprite name in place of a value array.
        if (property == AnimatedProperty::Sprite) return ReadSpriteCurve(path, keys, where);
        std::vector<AnimationCurve::Key> read;
        for (std::size_t i = 0; i < keys.size(); ++i) read.push_back(ReadKey(keys[i], property, Item(where, "keys", i)));
        return AnimationCurve::Numbers(path, property, std::move(read));
    }

    AnimationCurve::Key ReadKey(const json& entry, AnimatedProperty property, const std::string& where) const {
        AnimationCurve::Key key;
        key.time = ReadTime(entry, where);
        const auto& value = Array(entry, "value", false, where);
        const auto count = static_cast<std::size_t>(ComponentCount(property));
        // The count must match exactly, neither fewer nor more: a property of three components
        // given two numbers throws. The check also keeps the loop below within the array.
        if (value.size() != count)
            throw FormatError(fmt::format("{}.value: {} takes {} numbers", where, PropertyName(property), count));
        for (std::size_t i = 0; i < count; ++i) key.value[i] = Number(value[i], fmt::format("{}.value[{}]", where, i));
        return key;
    }

    // Skipped keys are not made up for, so the curve can end up with fewer keys than the file
    // lists, or with none, though ReadCurve refuses an empty list in the file.
    AnimationCurve ReadSpriteCurve(const std::string& path, const json& keys, const std::string& where) {
        std::vector<AnimationCurve::SpriteKey> read;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const std::string item = Item(where, "keys", i);
            const float time = ReadTime(keys[i], item);
            const std::string sheet = String(keys[i], "sheet", item);
            const std::string name = String(keys[i], "sprite", item);
            if (auto sprite = FindSprite(sheet, name)) read.push_back({time, std::move(sprite)});
            else Console::Report(LogLevel::Warning, "animation",
                                 fmt::format("{}: {}: no sprite '{}' in '{}'; key skipped", origin_, item, name, sheet));
        }
        return AnimationCurve::Sprites(path, std::move(read));
    }

    std::shared_ptr<Sprite> FindSprite(const std::string& sheet, const std::string& name) {
        auto cached = sheets_.find(sheet);
        // A failed load is stored too, as an empty optional, so a missing sheet is tried once per
        // clip file however many keys name it.
        if (cached == sheets_.end()) cached = sheets_.emplace(sheet, Sprite::LoadAll(sheet)).first;
        if (!cached->second) return nullptr;
        // The first sprite of that name wins if a sheet has several.
        for (const auto& sprite : *cached->second)
            if (sprite && sprite->name() == name) return sprite;
        return nullptr;
    }

    AnimationEvent ReadEvent(const json& entry, const std::string& where) const {
        AnimationEvent event;
        event.time = ReadTime(entry, where);
        event.function = String(entry, "function", where);
        // An event that names no function is refused, while a missing parameter just becomes empty
        // text.
        if (event.function.empty()) throw FormatError(where + ".function: must not be empty");
        event.parameter = String(entry, "parameter", "", where);
        return event;
    }

    std::string origin_;
    float length_ = 0.0f;
    // Sheet path to its sprites. No entry means not tried yet; an entry without a value means that
    // loading failed. It lasts for one Parse call, as each call makes its own reader.
    std::map<std::string, std::optional<std::vector<std::shared_ptr<Sprite>>>> sheets_;
};

// "Anim/Walk" is the clip "Walk".
std::string LastPart(std::string_view path) {
    // A path without a slash is returned whole, and one that ends in a slash gives an empty name.
    const auto slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

} // namespace

// Clips built directly in code skip the reader's check, so a negative length becomes 0 here, as
// does NaN, which fails the comparison.
AnimationClip::AnimationClip(std::string name, float length, WrapMode wrapMode)
    : name_(std::move(name)), length_(length > 0.0f ? length : 0.0f), wrapMode_(wrapMode) {}

void AnimationClip::AddEvent(AnimationEvent event) {
    // Keeps the events sorted by time whatever order they are added in. upper_bound places a new
    // event behind those of equal time: with events at 0.2 and 0.5, another at 0.5 goes last, so
    // ties stay in the order they were added.
    auto after = std::upper_bound(events_.begin(), events_.end(), event.time,
                                  [](float time, const AnimationEvent& other) { return time < other.time; });
    events_.insert(after, std::move(event));
}

std::shared_ptr<AnimationClip> AnimationClip::Parse(std::string_view text, std::string defaultName,
                                                    std::string_view origin) {
    try {
        // Text that ParseObject rejects ends in the same catch as a bad field. The default name
        // counts only when the file gives none.
        return ClipReader(origin).Read(ParseObject(text), std::move(defaultName));
    } catch (const std::exception& e) {
        Console::Report(LogLevel::Error, "animation", fmt::format("{}: {}", origin, e.what()));
        return nullptr;
    }
}

std::shared_ptr<AnimationClip> AnimationClip::Load(std::string_view path) {
    auto file = Resources::Find(path, {".anim.json"});
    // A path with no file returns null without a report from here, unlike a file that exists but
    // can't be read.
    if (!file) return nullptr;
    auto text = Resources::ReadFile(*file);
    if (!text) {
        Console::Report(LogLevel::Error, "animation", file->string() + ": can't be read");
        return nullptr;
    }
    return Parse(*text, LastPart(path), file->string());
}

// One file holds one clip, so the list has exactly one element and is never empty. Nullopt covers
// a missing, unreadable or malformed file alike.
std::optional<std::vector<std::shared_ptr<AnimationClip>>> AnimationClip::LoadAll(std::string_view path) {
    auto one = Load(path);
    if (!one) return std::nullopt;
    return std::vector<std::shared_ptr<AnimationClip>>{std::move(one)};
}

} // namespace Engine
