#include "engine/render/Sprite.h"

#include "engine/core/Console.h"
#include "engine/core/JsonReader.h"
#include "engine/resource/Resources.h"

#include <SDL.h>
#include <SDL_image.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <list>
#include <map>
#include <system_error>
#include <tuple>

namespace Engine {
namespace {

// A sheet description: {"pixelsPerUnit": 1, "sprites": [{"name": "a", "x": 0, "y": 0,
// "width": 16, "height": 16, "pivot": [0.5, 0.5]}, ...]}. Rectangles must lie inside the image.
std::optional<std::vector<std::shared_ptr<Sprite>>> CutSheet(const std::shared_ptr<Texture>& texture,
                                                             const std::string& description,
                                                             const std::string& origin) {
    auto json = JsonReader::Parse(description).value;
    if (!json.is_object() || !json.contains("sprites") || !json["sprites"].is_array()) {
        Console::Report(LogLevel::Error, "resources", origin + ": not a sprite sheet description");
        return std::nullopt;
    }
    const float ppu = json.value("pixelsPerUnit", 1.0f);
    std::vector<std::shared_ptr<Sprite>> sprites;
    for (const auto& entry : json["sprites"]) {
        try {
            Rect rect{entry.at("x").get<float>(), entry.at("y").get<float>(), entry.at("width").get<float>(),
                      entry.at("height").get<float>()};
            if (rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0 ||
                rect.x + rect.width > static_cast<float>(texture->width()) ||
                rect.y + rect.height > static_cast<float>(texture->height()))
                throw std::out_of_range("rectangle outside the image");
            Vector2 pivot{0.5f, 0.5f};
            if (entry.contains("pivot")) pivot = {entry["pivot"].at(0).get<float>(), entry["pivot"].at(1).get<float>()};
            sprites.push_back(std::make_shared<Sprite>(entry.at("name").get<std::string>(), texture, rect, pivot,
                                                       ppu > 0 ? ppu : 1.0f));
        } catch (const std::exception& e) {
            Console::Report(LogLevel::Error, "resources", origin + ": sprite skipped: " + e.what());
        }
    }
    return sprites;
}

} // namespace

Texture::Texture(SDL_Surface* surface, std::string name)
    : surface_(surface), name_(std::move(name)), width_(surface ? surface->w : 0), height_(surface ? surface->h : 0) {}

Texture::~Texture() { SDL_FreeSurface(surface_); }

SDL_Surface* Texture::surface() const {
    if (!surface_ && !file_.empty()) {
        if (auto again = Decode(file_); again && again->width_ == width_ && again->height_ == height_)
            std::swap(surface_, again->surface_);
    }
    return surface_;
}

void Texture::ReleasePixels() const {
    if (!canReadAgain() || !surface_) return;
    SDL_FreeSurface(surface_);
    surface_ = nullptr;
}

namespace {

// Pictures already decoded and still in use, by file and its modification time: every pet
// made from a template shares its sheet instead of decoding it again.
struct DecodedKey {
    std::string file;
    std::filesystem::file_time_type modified;
    bool operator<(const DecodedKey& other) const {
        return std::tie(file, modified) < std::tie(other.file, other.modified);
    }
};

std::map<DecodedKey, std::weak_ptr<Texture>>& Decoded() {
    static std::map<DecodedKey, std::weak_ptr<Texture>> decoded;
    return decoded;
}

// The pictures used last, most recent first, held within Texture::kKeptBytes: the next
// scene finds the ones the last one used.
std::list<std::shared_ptr<Texture>>& Kept() {
    static std::list<std::shared_ptr<Texture>> kept;
    return kept;
}

int g_decodes = 0;

std::size_t BytesOf(const Texture& texture) {
    return static_cast<std::size_t>(texture.width()) * static_cast<std::size_t>(texture.height()) * 4;
}

void Keep(const std::shared_ptr<Texture>& texture) {
    auto& kept = Kept();
    kept.remove(texture);
    kept.push_front(texture);
    std::size_t bytes = 0;
    for (auto it = kept.begin(); it != kept.end();) {
        bytes += BytesOf(**it);
        // The newest stays whatever its size.
        if (bytes > Texture::kKeptBytes && it != kept.begin()) it = kept.erase(it);
        else ++it;
    }
}

} // namespace

int Texture::decodes() { return g_decodes; }

std::shared_ptr<Texture> Texture::FromFile(const std::string& file) {
    std::error_code error;
    const DecodedKey key{file, std::filesystem::last_write_time(file, error)};
    auto& decoded = Decoded();
    if (!error)
        if (auto found = decoded.find(key); found != decoded.end())
            if (auto alive = found->second.lock()) {
                Keep(alive);
                return alive;
            }
    std::erase_if(decoded, [](const auto& entry) { return entry.second.expired(); });
    auto texture = Decode(file);
    if (texture && !error) {
        texture->file_ = file;
        decoded[key] = texture;
        Keep(texture);
    }
    return texture;
}

std::shared_ptr<Texture> Texture::Decode(const std::string& file) {
    ++g_decodes;
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) {
        Console::Report(LogLevel::Error, "resources", file + ": " + IMG_GetError());
        return nullptr;
    }
    // Most pictures come out of the decoder as RGBA32 already: no second copy of them then.
    SDL_Surface* rgba = loaded->format->format == SDL_PIXELFORMAT_RGBA32 ? loaded
                                                                           : SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    if (rgba != loaded) SDL_FreeSurface(loaded);
    if (!rgba) {
        Console::Report(LogLevel::Error, "resources", file + ": " + SDL_GetError());
        return nullptr;
    }
    return std::make_shared<Texture>(rgba, std::filesystem::path(file).stem().string());
}

std::shared_ptr<Texture> Texture::Solid(int width, int height, Color color, std::string name) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    auto channel = [](float value) { return static_cast<Uint8>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f); };
    SDL_FillRect(surface, nullptr,
                 SDL_MapRGBA(surface->format, channel(color.r), channel(color.g), channel(color.b), channel(color.a)));
    return std::make_shared<Texture>(surface, std::move(name));
}

Sprite::Sprite(std::string name, std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot, float pixelsPerUnit)
    : name_(std::move(name)), texture_(std::move(texture)), rect_(rect), pivot_(pivot), pixelsPerUnit_(pixelsPerUnit) {}

std::shared_ptr<Sprite> Sprite::Load(std::string_view path) {
    auto file = Resources::Find(path, {".png"});
    if (!file) return nullptr;
    auto texture = Texture::FromFile(file->string());
    if (!texture) return nullptr;
    Rect whole{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    return std::make_shared<Sprite>(texture->name(), texture, whole);
}

std::optional<std::vector<std::shared_ptr<Sprite>>> Sprite::LoadAll(std::string_view path) {
    auto file = Resources::Find(path, {".png"});
    if (!file) return std::nullopt;
    auto texture = Texture::FromFile(file->string());
    if (!texture) return std::nullopt;
    auto description = Resources::Find(std::string(path) + ".sheet", {".json"});
    if (!description) {
        Rect whole{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
        return std::vector<std::shared_ptr<Sprite>>{std::make_shared<Sprite>(texture->name(), texture, whole)};
    }
    auto text = Resources::ReadFile(*description);
    if (!text) return std::nullopt;
    return CutSheet(texture, *text, description->string());
}

} // namespace Engine
