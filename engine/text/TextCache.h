// Rendered text, kept as textures: a label that stays the same costs one rendering, not one
// per frame. Glyphs are rendered white and tinted when drawn, so that a colour change or a
// fade needs no new rendering; colour emoji keep their colours in a layer of their own, and
// an outline is a third layer under both. Entries not used for a while are dropped.
#pragma once

#include "engine/platform/Display.h"

#include <SDL.h>

#include <compare>
#include <functional>
#include <map>
#include <string>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace Engine {

class FontLibrary;

enum class HorizontalAlignment { Left, Center, Right };

// What to render: the key of the cache.
struct TextRequest {
    std::string text;
    int pixelSize = 14;
    int wrapWidth = 0;  // pixels; 0: lines break only at "\n"
    int maxHeight = 0;  // pixels; lines below it are dropped (the first is always kept); 0: no limit
    HorizontalAlignment alignment = HorizontalAlignment::Left;
    float lineSpacing = 1.0f;  // times the font's line height
    int outlineWidth = 0;      // pixels around the glyphs; 0: no outline
    // One line cut to wrapWidth and ended with "…" when it is wider.
    bool ellipsis = false;
    // Best fit: the size shrinks from pixelSize down to this until every line fits the width
    // (wrapWidth, else fitWidth) and maxHeight; 0: the size stays.
    int minPixelSize = 0;
    int fitWidth = 0;  // pixels; 0: any width

    friend auto operator<=>(const TextRequest&, const TextRequest&) = default;
};

// The textures share one size: the text block with `padding` pixels (the outline's room)
// on every side.
struct RenderedText {
    SDL_Texture* texture = nullptr;         // white glyphs to tint; nullptr: nothing to draw
    SDL_Texture* colorTexture = nullptr;    // glyphs with colours of their own, drawn untinted
    SDL_Texture* outlineTexture = nullptr;  // white ring around all glyphs, tinted with the outline colour
    int width = 0;
    int height = 0;
    int padding = 0;
};

// A block laid out and rendered on transparent ARGB8888 surfaces of one size; a layer with
// nothing on it is nullptr.
struct RasterizedText {
    SurfacePtr coverage;  // white, the glyphs' coverage in alpha
    SurfacePtr color;     // colour glyphs (emoji)
    SurfacePtr outline;   // white, the glyphs grown by the outline width
    int padding = 0;
};

// Sets the text in the library's faces: each character in the face FontLibrary::FaceFor
// gives, lines measured and placed by the main face. Nothing when the main font is missing.
RasterizedText RasterizeText(FontLibrary& fonts, const TextRequest& request);
// The width in pixels of one line of text as RasterizeText sets it, each character in its
// own face (a Latin letter in the Latin font, an emoji in the fallback).
float TextWidth(FontLibrary& fonts, std::string_view text, int pixelSize);
// The lines RasterizeText sets the request in, after the best fit and the ellipsis.
std::vector<std::string> LaidOutLines(FontLibrary& fonts, const TextRequest& request);
// One font for every character: white on transparent (ARGB8888), outline ignored; nullptr
// when there is nothing to draw.
SurfacePtr RasterizeText(TTF_Font* font, const TextRequest& request);

class TextCache {
public:
    // Entries unused for this many frames go.
    static constexpr int kIdleFrames = 300;

    TextCache(SDL_Renderer* renderer, FontLibrary& fonts) : renderer_(renderer), fonts_(fonts) {}
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The texture of the request, rendered now if it is not in the cache.
    const RenderedText& Get(const TextRequest& request);
    // Called by the renderer once the frame is drawn: ages the entries, drops idle ones.
    void EndFrame();
    // Told of each texture made (RGBA32, streaming on the software renderer, so that the
    // renderer can keep tinted copies of it) and of each before it is destroyed.
    std::function<void(SDL_Texture*)> onMade, onDropped;

    // Renderings made in all (a steady label makes one).
    int renders() const { return renders_; }
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        RenderedText rendered;
        long long lastUsed = 0;
    };

    RenderedText Render(const TextRequest& request);
    SDL_Texture* Upload(SDL_Surface* surface);
    void Destroy(const RenderedText& rendered);
    void Destroy(SDL_Texture* texture);

    SDL_Renderer* renderer_;
    FontLibrary& fonts_;
    std::map<TextRequest, Entry, std::less<>> entries_;
    long long frame_ = 0;
    int renders_ = 0;
};

} // namespace Engine
