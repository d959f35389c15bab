// Collects textured (or plain) convex polygons and hands them to SDL_RenderGeometry in as
// few calls as the draw order allows: consecutive polygons of one texture go together. On
// the software renderer a scaled or mirrored picture on an upright rectangle is drawn as a
// blit of a copy made at its drawn size (see TextureCache::Scaled). On a frame in memory, an
// opaque plain panel and the copies drawn wholly within it after it (a footer with its icons
// and labels) are a band: its pixels depend on nothing beneath, so while its draws stay the
// same it is kept as a picture and copied, not drawn.
#pragma once

#include "engine/math/Color.h"
#include "engine/render/FrameBlit.h"

#include <SDL.h>

#include <cstdint>
#include <span>
#include <vector>

namespace Engine {

// A colour as vertex colour bytes (tint and alpha).
SDL_Color ToSdlColor(Color color);

class FrameSignature;
class TextureCache;

class GeometryBatch {
public:
    // `textures`, when given, makes the drawn-size copies of its own textures.
    explicit GeometryBatch(SDL_Renderer* renderer, TextureCache* textures = nullptr)
        : renderer_(renderer), textures_(textures) {}

    // Adds a convex polygon, drawn as a fan around its first vertex, with the texture
    // (nullptr: the vertex colours alone). Fewer than three vertices draw nothing.
    void AddPolygon(SDL_Texture* texture, std::span<const SDL_Vertex> polygon);
    // Draws what was collected (a band included). Call before anything else draws on the renderer.
    void Flush();

    // While given a signature, polygons are mixed into it instead of being drawn (nullptr:
    // drawn again). Call between frames, with nothing collected.
    void DescribeInto(FrameSignature* signature) { describing_ = signature; }
    // The surface the renderer draws into (Display::frameSurface), onto which 1:1 copies are
    // blended by the engine's own blends where they give SDL's pixels; nullptr for none.
    void SetFrame(SDL_Surface* frame) { frame_ = frame; }
    // A copy as SDL_RenderCopyF, through those blends where they apply. 0 on success.
    int Copy(SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect& target);

    // SDL_RenderGeometry calls made so far.
    int drawCalls() const { return drawCalls_; }
    // Copies of those blended by the engine, in all.
    int ownBlends() const { return ownBlends_; }
    // Bands copied from their kept picture instead of drawn, in all.
    int keptBands() const { return keptBands_; }

private:
    // Draws an upright textured rectangle from its drawn-size copy; false when it is none
    // or needs none (drawn 1:1), for the batch to take.
    bool CopyScaled(SDL_Texture* texture, std::span<const SDL_Vertex> polygon, int pivot);
    // A plain upright rectangle, as a tinted copy of the cache's white texture.
    bool FillPlain(std::span<const SDL_Vertex> polygon, int pivot);

    // What a band's pixels are made of: equal keys, equal pixels.
    struct BandKey {
        std::uintptr_t stamp;
        FrameCopy::Kind kind;
        int sourceX, sourceY;
        int x, y, w, h;
        Uint8 alpha;
        bool operator==(const BandKey&) const = default;
    };
    struct KeptBand {
        SDL_Surface* frame = nullptr;
        SDL_Rect rect{};
        std::vector<BandKey> drawn, last;  // what pixels show, and what the band was last drawn from
        std::vector<Uint32> pixels;
        bool valid = false;
        long long used = 0;
    };
    void FlushGeometry();
    // A planned copy joins the open band when it is the panel's next strip or lies within it.
    bool BandTakes(const FrameCopy& copy, std::uintptr_t stamp);
    // Puts the band on the frame: its kept picture, or its draws (kept when they repeat).
    void CloseBand();

    SDL_Renderer* renderer_;
    TextureCache* textures_;
    FrameSignature* describing_ = nullptr;
    struct {
        bool open = false;
        bool leading = false;  // still taking the panel's strips
        SDL_Rect rect{};
        std::vector<std::pair<FrameCopy, std::uintptr_t>> draws;
    } band_;
    std::vector<KeptBand> kept_;
    long long bands_ = 0;
    int keptBands_ = 0;
    SDL_Surface* frame_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    int drawCalls_ = 0;
    int ownBlends_ = 0;
    bool reported_ = false;
};

} // namespace Engine
