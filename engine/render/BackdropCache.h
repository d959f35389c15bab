// A camera's backdrop kept as a picture: its clear and the sprites of the background
// layers, drawn once into an opaque texture of the viewport's size and copied 1:1 each
// frame for as long as nothing they are drawn from changes.
#pragma once

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"

#include <SDL.h>

#include <functional>
#include <memory>
#include <vector>

namespace Engine {

class Sprite;

// Everything a backdrop's pixels depend on; two equal keys draw the same picture.
struct BackdropKey {
    struct Item {
        std::weak_ptr<const Sprite> sprite;  // weak: a gone sprite never matches a new one
        unsigned version = 0;                // of the sprite's texture
        Matrix4x4 toView;
        Color color;
        bool flipX = false;
        bool flipY = false;
    };

    Matrix4x4 projection;
    SDL_Rect viewport{};
    int frameWidth = 0;
    int frameHeight = 0;
    Color background;
    bool orthographic = false;
    float nearClip = 0.0f;
    float farClip = 0.0f;
    std::vector<Item> items;

    bool SameAs(const BackdropKey& other) const;
};

class BackdropCache {
public:
    explicit BackdropCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~BackdropCache();
    BackdropCache(const BackdropCache&) = delete;
    BackdropCache& operator=(const BackdropCache&) = delete;

    // Puts the backdrop described by `key` into the renderer's present viewport: a copy of
    // the kept picture when the key is the one it was drawn for; else `draw` (which clears
    // the viewport and draws the backdrop) runs, into a new kept picture once the key has
    // stayed the same for two frames, straight onto the frame while it keeps changing.
    void Draw(const BackdropKey& key, const SDL_Rect& viewport, const std::function<void()>& draw);
    // Forgets the kept picture (the next Draw draws anew).
    void Clear();
    // The surface the renderer draws into (Display::frameSurface), or nullptr: with one, the
    // kept picture is also read back once, and copied onto the frame as plain rows, which
    // SDL's copy of a target texture is slower at.
    void SetFrame(SDL_Surface* frame) { frame_ = frame; }

    // Times the kept picture was drawn, and frames it was copied, in all.
    int redraws() const { return redraws_; }
    int copies() const { return copies_; }

private:
    bool Redraw(const SDL_Rect& viewport, const std::function<void()>& draw);
    void Copy(const SDL_Rect& viewport);

    void ReadBack(const SDL_Rect& viewport);

    SDL_Renderer* renderer_;
    SDL_Surface* frame_ = nullptr;
    SDL_Texture* picture_ = nullptr;
    SDL_Texture* still_ = nullptr;  // picture_'s pixels read back, when stillValid_
    bool stillValid_ = false;
    bool valid_ = false;
    BackdropKey drawn_;     // what picture_ shows
    BackdropKey previous_;  // last frame's key
    bool hasPrevious_ = false;
    int redraws_ = 0;
    int copies_ = 0;
};

} // namespace Engine
