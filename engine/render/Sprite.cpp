#include "engine/render/Sprite.h"

#include "engine/core/Console.h"
#include "engine/core/JsonReader.h"
#include "engine/resource/Resources.h"

#include <SDL.h>
#include <nlohmann/json.hpp>

#ifdef __EMSCRIPTEN__
#include <SDL_image.h>
#else
#include "engine/render/PngFile.h"
#endif

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <list>
#include <map>
#include <system_error>
#include <tuple>

#ifndef __EMSCRIPTEN__
#include <future>
#include <thread>
#endif

namespace Engine {
namespace {

// A sheet description: {"pixelsPerUnit": 1, "sprites": [{"name": "a", "x": 0, "y": 0,
// "width": 16, "height": 16, "pivot": [0.5, 0.5]}, ...]}. Rectangles must lie inside the image.
// Read once per version of its file: each entry as read, with the fault that skips it, so
// that cutting it again reports the same faults in the same order.
struct SheetEntry {
    std::string name;
    Rect rect;
    Vector2 pivot{0.5f, 0.5f};
    std::string rectFault;   // the rectangle could not be read (reported before its bounds are checked)
    std::string laterFault;  // the pivot or the name could not be read
};

struct SheetDescription {
    bool valid = false;
    float pixelsPerUnit = 1.0f;
    std::vector<SheetEntry> entries;
};

SheetDescription ReadSheet(const std::string& description) {
    auto json = JsonReader::Parse(description).value;
    SheetDescription sheet;
    if (!json.is_object() || !json.contains("sprites") || !json["sprites"].is_array()) return sheet;
    sheet.valid = true;
    sheet.pixelsPerUnit = json.value("pixelsPerUnit", 1.0f);
    for (const auto& item : json["sprites"]) {
        SheetEntry& entry = sheet.entries.emplace_back();
        try {
            entry.rect = {item.at("x").get<float>(), item.at("y").get<float>(), item.at("width").get<float>(),
                          item.at("height").get<float>()};
        } catch (const std::exception& e) {
            entry.rectFault = e.what();
            continue;
        }
        try {
            if (item.contains("pivot")) entry.pivot = {item["pivot"].at(0).get<float>(), item["pivot"].at(1).get<float>()};
            entry.name = item.at("name").get<std::string>();
        } catch (const std::exception& e) {
            entry.laterFault = e.what();
        }
    }
    return sheet;
}

std::optional<std::vector<std::shared_ptr<Sprite>>> CutSheet(const std::shared_ptr<Texture>& texture,
                                                             const SheetDescription& sheet,
                                                             const std::string& origin) {
    if (!sheet.valid) {
        Console::Report(LogLevel::Error, "resources", origin + ": not a sprite sheet description");
        return std::nullopt;
    }
    const float ppu = sheet.pixelsPerUnit;
    std::vector<std::shared_ptr<Sprite>> sprites;
    sprites.reserve(sheet.entries.size());
    for (const SheetEntry& entry : sheet.entries) {
        const Rect& rect = entry.rect;
        std::string fault = entry.rectFault;
        if (fault.empty() && (rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0 ||
                              rect.x + rect.width > static_cast<float>(texture->width()) ||
                              rect.y + rect.height > static_cast<float>(texture->height())))
            fault = "rectangle outside the image";
        if (fault.empty()) fault = entry.laterFault;
        if (!fault.empty()) {
            Console::Report(LogLevel::Error, "resources", origin + ": sprite skipped: " + fault);
            continue;
        }
        sprites.push_back(std::make_shared<Sprite>(entry.name, texture, rect, entry.pivot, ppu > 0 ? ppu : 1.0f));
    }
    return sprites;
}

// Sheet descriptions read, by file, with the modification time and size they were read at:
// a scene asks for a sheet once per sprite it shows, and every new scene asks again.
struct SheetStamp {
    std::filesystem::file_time_type modified;
    std::uintmax_t size = 0;
    bool operator==(const SheetStamp&) const = default;
};

struct ReadSheetFile {
    SheetStamp stamp;
    std::shared_ptr<const SheetDescription> sheet;
    std::uint64_t lastUsed = 0;
};

std::map<std::string, ReadSheetFile>& ReadSheets() {
    static std::map<std::string, ReadSheetFile> read;
    return read;
}

std::uint64_t g_sheetUses = 0;
int g_sheetReads = 0;

// The description of a sheet file, read again only when the file changed; nothing when
// it cannot be read.
std::shared_ptr<const SheetDescription> SheetOf(const std::filesystem::path& file) {
    std::error_code timeError, sizeError;
    const SheetStamp stamp{std::filesystem::last_write_time(file, timeError), std::filesystem::file_size(file, sizeError)};
    const bool stamped = !timeError && !sizeError;
    auto& read = ReadSheets();
    const std::string key = file.string();
    if (auto found = read.find(key); found != read.end()) {
        if (stamped && found->second.stamp == stamp) {
            found->second.lastUsed = ++g_sheetUses;
            return found->second.sheet;
        }
        read.erase(found);
    }
    auto text = Resources::ReadFile(file);
    if (!text) return nullptr;
    ++g_sheetReads;
    auto sheet = std::make_shared<const SheetDescription>(ReadSheet(*text));
    if (!stamped) return sheet;
    if (read.size() >= Sprite::kKeptSheets) {
        auto oldest = std::min_element(read.begin(), read.end(), [](const auto& a, const auto& b) {
            return a.second.lastUsed < b.second.lastUsed;
        });
        read.erase(oldest);
    }
    read[key] = {stamp, sheet, ++g_sheetUses};
    return sheet;
}

} // namespace

// The size is copied out of the surface, so width and height still answer after the pixels are let
// go.
Texture::Texture(SDL_Surface* surface, std::string name)
    : surface_(surface), name_(std::move(name)), width_(surface ? surface->w : 0), height_(surface ? surface->h : 0) {}

Texture::~Texture() { SDL_FreeSurface(surface_); }

SDL_Surface* Texture::surface() const {
    if (!surface_ && !file_.empty()) {
        // The new pixels are taken only if the size still matches, since sprite rectangles were
        // measured against the old one. The swap moves the surface over and leaves null in the
        // temporary texture, whose destructor then frees nothing. On a mismatch or failed read the
        // result is null, and the next call tries again.
        if (auto again = Decode(file_); again && again->width_ == width_ && again->height_ == height_)
            std::swap(surface_, again->surface_);
    }
    return surface_;
}

void Texture::ReleasePixels() const {
    // Textures made in memory or marked as modified keep their pixels, because no file could give
    // them back. A pointer taken earlier from surface() is invalid after the release.
    if (!canReadAgain() || !surface_) return;
    SDL_FreeSurface(surface_);
    surface_ = nullptr;
}

void Texture::TakeBackPixels(SDL_Surface* pixels) const {
    if (!pixels) return;
    if (surface_ || !canReadAgain() || pixels->w != width_ || pixels->h != height_ ||
        pixels->format->format != SDL_PIXELFORMAT_RGBA32) {
        SDL_FreeSurface(pixels);
        return;
    }
    surface_ = pixels;
}

namespace {

// Pictures already decoded and still in use, by file and its modification time: every pet
// made from a template shares its sheet instead of decoding it again.
struct DecodedKey {
    std::string file;
    // Part of the key, so a file edited on disk misses its old entry and is decoded anew, while
    // holders of the old texture keep theirs.
    std::filesystem::file_time_type modified;
    bool operator<(const DecodedKey& other) const {
        return std::tie(file, modified) < std::tie(other.file, other.modified);
    }
};

std::map<DecodedKey, std::weak_ptr<Texture>>& Decoded() {
    // Weak pointers, so an entry here doesn't keep its picture in memory.
    static std::map<DecodedKey, std::weak_ptr<Texture>> decoded;
    return decoded;
}

// The pictures used last, most recent first, held within Texture::kKeptBytes: the next
// scene finds the ones the last one used.
std::list<std::shared_ptr<Texture>>& Kept() {
    static std::list<std::shared_ptr<Texture>> kept;
    return kept;
}

// Counts every call of Decode, including failed ones and pixels read again after a release.
int g_decodes = 0;

std::size_t BytesOf(const Texture& texture) {
    // Four bytes per RGBA32 pixel: 1024 by 1024 is 4 MiB, so eight such pictures fill the 32 MiB
    // of kKeptBytes. Widening before multiplying avoids int overflow. The size counts in full even
    // while the pixels are released.
    return static_cast<std::size_t>(texture.width()) * static_cast<std::size_t>(texture.height()) * 4;
}

void Keep(const std::shared_ptr<Texture>& texture) {
    auto& kept = Kept();
    // Removed before being put in front, so a texture used again moves up instead of being listed
    // and counted twice.
    kept.remove(texture);
    kept.push_front(texture);
    std::size_t bytes = 0;
    for (auto it = kept.begin(); it != kept.end();) {
        // An erased picture stays in the sum, so once the limit is passed all the older ones go
        // too. With 20, 16 and 4 MiB, newest first, the sums are 20, 36 and 40, and only the first
        // stays.
        bytes += BytesOf(**it);
        // The newest stays whatever its size.
        if (bytes > Texture::kKeptBytes && it != kept.begin()) it = kept.erase(it);
        else ++it;
    }
}

// A file's pixels as RGBA32, or why they could not be had. Decoding touches no state of
// ours, and SDL keeps its error text per thread, so it runs on any thread.
struct DecodedPixels {
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface{nullptr, SDL_FreeSurface};
    std::string error;
};

DecodedPixels DecodePixels(const std::string& file) {
    DecodedPixels result;
#ifndef __EMSCRIPTEN__
    result.surface.reset(PngFile::Read(file, result.error));
    return result;
#else
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) {
        result.error = IMG_GetError();
        return result;
    }
    // Most pictures come out of the decoder as RGBA32 already: no second copy of them then.
    SDL_Surface* rgba = loaded->format->format == SDL_PIXELFORMAT_RGBA32 ? loaded
                                                                           : SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    if (rgba != loaded) SDL_FreeSurface(loaded);
    if (!rgba) result.error = SDL_GetError();
    result.surface.reset(rgba);
    return result;
#endif
}

std::shared_ptr<Texture> Adopt(DecodedPixels pixels, const std::string& file) {
    if (!pixels.surface) {
        Console::Report(LogLevel::Error, "resources", file + ": " + pixels.error);
        return nullptr;
    }
    return std::make_shared<Texture>(pixels.surface.release(), std::filesystem::path(file).stem().string());
}

#ifndef __EMSCRIPTEN__
// Pictures being decoded ahead, by file and modification time as when they were started.
std::map<DecodedKey, std::future<DecodedPixels>>& Pending() {
    static std::map<DecodedKey, std::future<DecodedPixels>> pending;
    return pending;
}
#endif

} // namespace

int Texture::decodes() { return g_decodes; }

std::size_t Texture::prefetched() {
#ifdef __EMSCRIPTEN__
    return 0;
#else
    return Pending().size();
#endif
}

void Texture::Prefetch(const std::vector<std::string>& paths) {
#ifndef __EMSCRIPTEN__
    if (std::thread::hardware_concurrency() <= 1) return;
    // SDL's first look at the processor is not safe to race: it fills its feature word bit by
    // bit, and a thread reading it half-filled picks its plain blitter, whose rounding
    // differs, for good. Do it here.
    SDL_HasMMX();
    auto& pending = Pending();
    auto& decoded = Decoded();
    for (const auto& path : paths) {
        const auto file = Resources::Find(path, {".png"});
        if (!file) continue;
        std::error_code error;
        DecodedKey key{file->string(), std::filesystem::last_write_time(*file, error)};
        if (error || pending.count(key)) continue;
        if (auto found = decoded.find(key); found != decoded.end() && !found->second.expired()) continue;
        try {
            auto decoding = std::async(std::launch::async, [file = key.file] {
                DecodedPixels pixels = DecodePixels(file);
                // SDL keeps an error's text per thread and frees it only for its own threads.
                SDL_TLSCleanup();
                return pixels;
            });
            ++g_decodes;
            pending.emplace(std::move(key), std::move(decoding));
        } catch (const std::system_error&) {
            return;  // no thread to be had: the rest decode when asked for
        }
    }
#else
    (void)paths;
#endif
}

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
    std::optional<DecodedPixels> pixels;
#ifndef __EMSCRIPTEN__
    // The picture decoded ahead; one started before the file changed is of no use any more.
    auto& pending = Pending();
    for (auto it = pending.begin(); it != pending.end();) {
        if (it->first.file != file) {
            ++it;
            continue;
        }
        if (!pixels && !error && it->first.modified == key.modified) pixels = it->second.get();
        it = pending.erase(it);
    }
#endif
    if (!pixels) {
        ++g_decodes;
        pixels = DecodePixels(file);
    }
    auto texture = Adopt(std::move(*pixels), file);
    if (texture && !error) {
        texture->file_ = file;
        decoded[key] = texture;
        Keep(texture);
    }
    return texture;
}

std::shared_ptr<Texture> Texture::Decode(const std::string& file) {
    ++g_decodes;
    return Adopt(DecodePixels(file), file);
}

std::shared_ptr<Texture> Texture::Solid(int width, int height, Color color, std::string name) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    // Adding 0.5 rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128. Clamping first keeps
    // values outside 0 to 1 from wrapping round in a byte.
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
    auto sheet = SheetOf(*description);
    if (!sheet) return std::nullopt;
    return CutSheet(texture, *sheet, description->string());
}

int Sprite::sheetReads() { return g_sheetReads; }

} // namespace Engine
