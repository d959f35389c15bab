// One animated property of one object of a clip: keyframes of numbers, interpolated
// linearly, or keyframes of sprites, stepped.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Sprite;

enum class AnimatedProperty { LocalPosition, LocalEulerAngles, LocalScale, Color, Sprite };

// The property's name in clip files ("localPosition", ...), and back; false when unknown.
std::string_view PropertyName(AnimatedProperty property);
bool ParseProperty(std::string_view name, AnimatedProperty& property);
// How many numbers a key of the property holds: 3 for vectors, 4 for a colour, 0 for sprites.
int ComponentCount(AnimatedProperty property);

class AnimationCurve {
public:
    // Vectors use the first three numbers, colours all four (r, g, b, a).
    using Value = std::array<float, 4>;
    struct Key {
        float time = 0.0f;
        Value value{};
    };
    struct SpriteKey {
        float time = 0.0f;
        std::shared_ptr<Sprite> sprite;
    };

    // A number curve; keys are put in time order.
    static AnimationCurve Numbers(std::string path, AnimatedProperty property, std::vector<Key> keys);
    static AnimationCurve Sprites(std::string path, std::vector<SpriteKey> keys);

    // Child names from the animated object, separated by "/"; "" is the object itself.
    const std::string& path() const { return path_; }
    AnimatedProperty property() const { return property_; }
    const std::vector<Key>& keys() const { return keys_; }
    const std::vector<SpriteKey>& spriteKeys() const { return spriteKeys_; }
    bool empty() const { return keys_.empty() && spriteKeys_.empty(); }

    // Linear between the neighbouring keys; the first or last key's value outside them.
    Value Evaluate(float time) const;
    // The sprite of the last key at or before the time (the first key's before it).
    std::shared_ptr<Sprite> SpriteAt(float time) const;

private:
    AnimationCurve(std::string path, AnimatedProperty property) : path_(std::move(path)), property_(property) {}

    std::string path_;
    AnimatedProperty property_;
    std::vector<Key> keys_;
    std::vector<SpriteKey> spriteKeys_;
};

} // namespace Engine
