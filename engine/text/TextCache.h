// Rendered text, kept as textures: a label that stays the same costs one rendering, not one
// per frame. Glyphs are rendered white and tinted when drawn, so that a colour change or a
// fade needs no new rendering. Entries not used for a while are dropped.
#pragma once

#include "engine/platform/Display.h"

#include <SDL.h>

#include <compare>
#include <functional>
#include <map>
#include <string>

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

    friend auto operator<=>(const TextRequest&, const TextRequest&) = default;
};

struct RenderedText {
    SDL_Texture* texture = nullptr;  // nullptr: nothing to draw
    int width = 0;
    int height = 0;
};

// Lays out and renders a block of text, white on transparent (ARGB8888); nullptr when there
// is nothing to draw.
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
    void Destroy(SDL_Texture* texture);

    SDL_Renderer* renderer_;
    FontLibrary& fonts_;
    std::map<TextRequest, Entry, std::less<>> entries_;
    long long frame_ = 0;
    int renders_ = 0;
};

} // namespace Engine
