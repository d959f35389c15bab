// Images: a texture is the pixels of one image file, held on the CPU side until a drawing
// back end has made its own copy (a picture read from a file is then let go, and read again
// should anyone ask for its pixels); a sprite is a named rectangle of a texture with a
// pivot. A sheet's description file names the rectangles of its sprites.
#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Surface;

namespace Engine {

class Texture {
public:
    // Takes ownership of an RGBA32 surface.
    explicit Texture(SDL_Surface* surface, std::string name);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Loads a PNG (libpng on the desktop, SDL_image in the page) as RGBA32. A file loaded
    // before gives the same texture, unless it changed on disk since: pictures in use, and
    // the ones used last within kKeptBytes, are kept across scene loads.
    static std::shared_ptr<Texture> FromFile(const std::string& file);
    static constexpr std::size_t kKeptBytes = std::size_t{32} << 20;
    // Starts decoding the pictures at these resource paths ("Sprites/Sky": PATH.png) on worker
    // threads, one each, so that a start waits for its largest picture rather than for all
    // of them in turn; FromFile then takes the finished pixels. Pictures already decoded or
    // on their way are skipped. Where there are no threads (a page, one core) it does nothing
    // and FromFile decodes as it always did.
    static void Prefetch(const std::vector<std::string>& paths);
    // Pictures started by Prefetch that no FromFile has taken yet.
    static std::size_t prefetched();
    // How many files were decoded in all (each picture once in a run).
    static int decodes();
    // A texture of one colour, for tests and plain panels.
    static std::shared_ptr<Texture> Solid(int width, int height, Color color, std::string name = "solid");

    // The pixels, read again from the file if they were let go.
    SDL_Surface* surface() const;
    int width() const { return width_; }
    int height() const { return height_; }
    // Whether the pixels are held here now, and whether they can be read again from the file.
    bool holdsPixels() const { return surface_ != nullptr; }
    bool canReadAgain() const { return !file_.empty() && version_ == 1; }
    // Called by a drawing back end once it has its own copy: a picture read from a file and
    // never changed lets its pixels go.
    void ReleasePixels() const;
    // Called by a back end letting its copy go: the pixels it held (RGBA32, owned from then
    // on), so that a picture still in use is not read from its file again by the next one.
    // Taken only while they are let go and unchanged since; freed otherwise.
    void TakeBackPixels(SDL_Surface* pixels) const;
    const std::string& name() const { return name_; }
    // Changes each time the pixels change, so that back ends know to refresh their copy.
    unsigned version() const { return version_; }
    // Call after writing into surface(): drawing back ends upload the pixels again.
    void MarkModified() { ++version_; }
    // Whether every pixel is opaque, as a back end found it for this version of the pixels
    // (a picture drawn by one renderer after another is looked through once).
    std::optional<bool> knownOpaque() const {
        return opaqueVersion_ == version_ ? std::optional<bool>(opaque_) : std::nullopt;
    }
    void RememberOpaque(bool opaque) const {
        opaque_ = opaque;
        opaqueVersion_ = version_;
    }

private:
    static std::shared_ptr<Texture> Decode(const std::string& file);

    mutable SDL_Surface* surface_;
    std::string name_;
    std::string file_;  // where the pixels can be read again; empty: they can't
    int width_ = 0;
    int height_ = 0;
    unsigned version_ = 1;
    mutable unsigned opaqueVersion_ = 0;
    mutable bool opaque_ = false;
};

class Sprite {
public:
    Sprite(std::string name, std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
           float pixelsPerUnit = 1.0f);

    // The sprite of "PATH.png" (the whole image), or nullptr.
    static std::shared_ptr<Sprite> Load(std::string_view path);
    // Every sprite of a sheet: "PATH.png" cut by "PATH.sheet.json"; without a description
    // the whole image is one sprite. Nothing when there is no image at the path.
    static std::optional<std::vector<std::shared_ptr<Sprite>>> LoadAll(std::string_view path);
    // A description is read once for as long as its file keeps its modification time and
    // size; the kKeptSheets used last are kept. How many were read in all:
    static constexpr std::size_t kKeptSheets = 64;
    static int sheetReads();

    const std::string& name() const { return name_; }
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    // Pixels of the texture, origin at its top-left corner.
    const Rect& rect() const { return rect_; }
    // Fractions of the rectangle, origin bottom-left: (0.5, 0.5) is the centre.
    Vector2 pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // Size in world units.
    Vector2 size() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }

private:
    std::string name_;
    std::shared_ptr<Texture> texture_;
    Rect rect_;
    Vector2 pivot_;
    float pixelsPerUnit_;
};

// What an animation clip or a tween drives on a drawn component.
class IColorTarget {
public:
    virtual ~IColorTarget() = default;
    virtual Color color() const = 0;
    virtual void SetColor(Color color) = 0;
};

class ISpriteTarget {
public:
    virtual ~ISpriteTarget() = default;
    virtual std::shared_ptr<Sprite> sprite() const = 0;
    virtual void SetSprite(std::shared_ptr<Sprite> sprite) = 0;
};

} // namespace Engine
