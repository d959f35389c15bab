// The renderer's copies of textures: one SDL_Texture per Engine::Texture, made on first
// use, uploaded again when the texture's version changes, dropped when the texture or the
// cache goes. On the software renderer it also keeps copies of rectangles of them made at
// the size they are drawn, so that a scaled or mirrored picture is drawn as a plain blit
// (SDL would otherwise scale it into a temporary surface at every draw).
#pragma once

#include "engine/render/Blend.h"
#include "engine/render/Sprite.h"

#include <SDL.h>

#include <array>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Engine {

class TextureCache {
public:
    // Drawn-size copies unused for this many frames go (a picture moving in depth leaves one
    // behind at every size it passes); they never hold more than this.
    static constexpr int kScaledIdleFrames = 10;
    static constexpr std::size_t kScaledBudgetBytes = std::size_t{6} << 20;

    explicit TextureCache(SDL_Renderer* renderer);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The renderer's copy of the texture, or nullptr (after a report) when it can't be made.
    SDL_Texture* Get(const std::shared_ptr<Texture>& texture);
    // Drops the copies of textures nobody holds any more, and of pictures not drawn for
    // kUnusedFrames that can be read again from their files (the backdrop's, once it is kept
    // as one picture): they are read and uploaded again if ever drawn again.
    void Sweep();
    static constexpr long long kUnusedFrames = 600;

    // Whether drawn-size copies are made (the software renderer only: others scale for free).
    bool scalesAhead() const { return scalesAhead_; }
    // A copy of `source` (one of this cache's textures) cut to `rect`, scaled to
    // width x height with its scaling filter, mirrored as asked and tinted by `tint` (as
    // SDL's colour and alpha modulation would, which its blitter does many times slower);
    // nullptr when `source` is not one of the cache's or no copy can be made. A copy is kept
    // only when it is asked for in two frames running (the copy made in the first serving
    // on): a picture in a tween or moving in depth changes size every frame or two, and its
    // copy serves those alone. It blends when the source does or the tint fades it.
    SDL_Texture* Scaled(SDL_Texture* source, const SDL_Rect& rect, int width, int height, bool flipX, bool flipY,
                        SDL_Color tint);
    // A small white texture of the cache's own, for plain rectangles to be drawn as
    // tinted copies of it (a blended fill is slow on the software renderer); nullptr when
    // not drawing ahead. Its copies are opaque, without an alpha channel: the caller sets
    // the tint's alpha as the copy's alpha modulation, which SDL blends fast for such.
    SDL_Texture* White();
    // Where the rows of a drawn-size copy with its own alpha are not clear (one span per
    // row), or nullptr for any other texture.
    const Blend::RowSpan* SpansOf(SDL_Texture* copy) const;
    // Textures made elsewhere (RGBA32, streaming) that may have drawn-size copies too: the
    // owner adopts each when it makes it and forgets it before destroying it.
    void Adopt(SDL_Texture* texture);
    void Forget(SDL_Texture* texture);
    // Called once a frame is drawn: drops copies unused for a while.
    void EndFrame();
    std::size_t scaledCount() const { return scaled_.size(); }
    std::size_t scaledBytes() const { return scaledBytes_; }

    // How many SDL textures were made, and how many pixel uploads they took, in all
    // (a steady scene makes none after its first frame).
    int created() const { return created_; }
    int uploads() const { return uploads_; }
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<Texture> source;
        SDL_Texture* texture = nullptr;
        long long lastUsed = 0;  // frame
        unsigned version = 0;
        int width = 0;
        int height = 0;
        bool failed = false;  // reported once; not tried again until the pixels change
    };

    struct ScaledKey {
        SDL_Texture* source;
        int x, y, w, h, width, height;
        bool flipX, flipY;
        Uint8 r, g, b, a;
        auto operator<=>(const ScaledKey&) const = default;
    };
    struct ScaledEntry {
        SDL_Texture* texture = nullptr;
        std::size_t bytes = 0;
        long long lastUsed = 0;
    };

    bool Upload(Entry& entry, const Texture& texture);
    void Release(Entry& entry);
    // Hands a picture that can be read again from its file the pixels of its copy, as the
    // cache goes: the next renderer (a second headless run in one process) uploads them
    // without decoding the file again. Pixels the renderer held, so no more memory in all.
    void GiveBack(const Entry& entry);
    // Drops the drawn-size copies of one source texture (all with nullptr).
    void DropScaled(SDL_Texture* source);
    SDL_Texture* MakeScaled(SDL_Texture* source, const ScaledKey& key);
    // Copies first made a frame ago and not asked for since go; this frame's wait a frame.
    void AgeMade();
    void DestroyCopy(SDL_Texture* copy);

    SDL_Renderer* renderer_;
    std::unordered_map<const Texture*, Entry> entries_;
    int created_ = 0;
    int uploads_ = 0;
    bool scalesAhead_ = false;
    std::unordered_map<SDL_Texture*, const Texture*> sources_;  // the cache's SDL textures and adopted ones
    std::map<ScaledKey, ScaledEntry> scaled_;
    // Copies asked for the first time, this frame and the last: one asked again in the next
    // frame is kept, not made again.
    std::map<ScaledKey, SDL_Texture*> madeNow_, madeBefore_;
    std::size_t scaledBytes_ = 0;
    std::unordered_map<SDL_Texture*, std::vector<Blend::RowSpan>> spans_;
    // Where the rows of a rectangle of a source are not zero, for its stretches; dropped with
    // the source's copies.
    std::map<std::pair<SDL_Texture*, std::array<int, 4>>, std::vector<Blend::RowSpan>> sourceSpans_;
    SDL_Texture* white_ = nullptr;
    long long frame_ = 0;
};

} // namespace Engine
