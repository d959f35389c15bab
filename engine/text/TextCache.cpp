/*
 * Turns a text request into up to three layers of one size and keeps them as textures under the
 * whole request as key. On a miss Get goes through Render to RasterizeText, which settles the
 * size, lays out the lines, splits them into runs of one face and draws the runs into a block;
 * Upload then makes textures of the layers. Measuring and drawing share SplitRuns and RunWidth, so
 * a change there moves line breaks and glyph positions together. EndFrame has to be called once
 * per frame, since idle time is counted in those calls.
 */
#include "engine/text/TextCache.h"

#include "engine/core/Console.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/Graphemes.h"
#include "engine/text/LineBreaking.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace Engine {
namespace {

using ChooseFace = std::function<FontFace(char32_t)>;

// A stretch of a line drawn by one face.
struct Run {
    FontFace face;
    std::string text;
};

// Walks the code points and the grapheme starts side by side, both in text order, and opens a new
// run only when the face changes. The runs joined in order give back the text, except that a
// broken byte becomes U+FFFD.
std::vector<Run> SplitRuns(std::string_view text, const ChooseFace& choose) {
    std::vector<Run> runs;
    const std::vector<std::size_t> starts = GraphemeStarts(text);
    std::size_t next = 0;
    for (const CodePoint& point : DecodeUtf8(text)) {
        // A character's marks, joiners and selectors stay in the run of its first code point.
        while (next < starts.size() && starts[next] < point.offset) ++next;
        // True for a code point inside a character begun earlier. It takes over the last run's
        // face without asking `choose`, so a letter and its combining accent are shaped together
        // even if the accent alone would get another font.
        const bool joins = !(next < starts.size() && starts[next] == point.offset);
        const char32_t shown = point.valid ? point.value : U'\uFFFD';
        const FontFace face = joins && !runs.empty() ? runs.back().face : choose(shown);
        if (runs.empty() || !(runs.back().face == face)) runs.push_back({face, {}});
        // Bytes that are not text show as the replacement character, never as what a lax
        // reader would make of them.
        if (point.valid) runs.back().text.append(text.substr(point.offset, point.length));
        else runs.back().text += EncodeUtf8(U'\uFFFD');
    }
    return runs;
}

// The run's advance in whole pixels, rounded after scaling: 41 pixels at scale 0.5 give 20.5, so
// 21. An empty run, a face with no font or a failed measurement counts as 0.
int RunWidth(const Run& run) {
    int width = 0, height = 0;
    if (run.text.empty() || !run.face.font || TTF_SizeUTF8(run.face.font, run.text.c_str(), &width, &height) != 0) return 0;
    return run.face.scaled() ? static_cast<int>(std::lround(static_cast<float>(width) * run.face.scale)) : width;
}

// Adds up widths already rounded per run, just as Rasterize moves its pen, so a line takes as much
// room when drawn as it did when it was broken.
float MeasureWidth(std::string_view text, const ChooseFace& choose) {
    if (text.empty()) return 0.0f;
    int width = 0;
    for (const Run& run : SplitRuns(text, choose)) width += RunWidth(run);
    return static_cast<float>(width);
}

// The lines that fit the height: each below the first takes one line skip.
std::vector<std::string> LinesWithin(std::vector<std::string> lines, const TextRequest& request, int lineSkip, int lineHeight) {
    // With maxHeight 50, a skip of 20 and a line height of 18, two lines need 38 and fit while
    // three need 58, so two stay. The count starts at 1, which keeps the first line even when it
    // is too tall by itself.
    if (request.maxHeight <= 0) return lines;
    std::size_t fit = 1;
    while (fit < lines.size() && static_cast<int>(fit) * lineSkip + lineHeight <= request.maxHeight) ++fit;
    lines.resize(std::min(fit, lines.size()));
    return lines;
}

// The pitch is in bytes and may be more than four times the width, so the step is taken on a byte
// pointer before the cast to pixels. The surface has to be a 32-bit one.
Uint32* Row(SDL_Surface* surface, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
}

SurfacePtr BlankSurface(int width, int height) {
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    // Transparent but white: the textures are scaled with linear filtering, and black under zero
    // alpha would bleed into the glyph edges as a dark fringe.
    if (surface) SDL_FillRect(surface.get(), nullptr, 0x00FFFFFFu);
    return surface;
}

// Copies a rendered run's coverage into the block; overlapping glyphs keep the larger.
void CopyCoverage(SDL_Surface* line, SDL_Surface* block, int left, int top) {
    for (int y = 0; y < line->h; ++y) {
        const int row = top + y;
        if (row < 0 || row >= block->h) continue;
        const Uint32* from = Row(line, y);
        Uint32* to = Row(block, row);
        for (int x = 0; x < line->w; ++x) {
            const int column = left + x;
            if (column < 0 || column >= block->w) continue;
            // Neighbouring runs can share a few columns where a glyph leans past its advance.
            // Taking the larger alpha keeps both glyphs whole there, where plain copying would let
            // the later run's transparent pixels erase the earlier glyph.
            const Uint32 alpha = std::max(from[x] >> 24, to[column] >> 24);
            to[column] = (alpha << 24) | 0x00FFFFFFu;
        }
    }
}

// Copies colour glyphs as they are (runs never overlap much: the later one wins).
void CopyColor(SDL_Surface* run, SDL_Surface* block, int left, int top) {
    for (int y = 0; y < run->h; ++y) {
        const int row = top + y;
        if (row < 0 || row >= block->h) continue;
        const Uint32* from = Row(run, y);
        Uint32* to = Row(block, row);
        for (int x = 0; x < run->w; ++x) {
            const int column = left + x;
            if (column >= 0 && column < block->w && (from[x] >> 24) > 0) to[column] = from[x];
        }
    }
}

// Runs are rendered in white, so an ordinary glyph has equal red, green and blue, and one visible
// pixel with unequal channels marks the whole run as coloured. Fully transparent pixels are
// skipped because their colour is never seen.
bool HasColor(SDL_Surface* argb) {
    for (int y = 0; y < argb->h; ++y) {
        const Uint32* row = Row(argb, y);
        for (int x = 0; x < argb->w; ++x) {
            const Uint32 p = row[x];
            if ((p >> 24) == 0) continue;
            const Uint32 r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            if (r != g || g != b) return true;
        }
    }
    return false;
}

// Shrinks or grows an ARGB surface by averaging the source pixels under each target pixel,
// colours weighted by their alpha so that edges do not darken.
SurfacePtr Resample(SDL_Surface* source, float scale) {
    const int width = std::max(1, static_cast<int>(std::lround(static_cast<float>(source->w) * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(static_cast<float>(source->h) * scale)));
    SurfacePtr target = BlankSurface(width, height);
    if (!target) return nullptr;
    for (int y = 0; y < height; ++y) {
        // The bands of source rows meet without gaps when shrinking: 5 rows into 3 give rows 0, 1
        // to 2 and 3 to 4. When growing, a band could come out empty, so it is widened to one row,
        // which is then repeated.
        const int y0 = y * source->h / height, y1 = std::max(y0 + 1, (y + 1) * source->h / height);
        Uint32* to = Row(target.get(), y);
        for (int x = 0; x < width; ++x) {
            const int x0 = x * source->w / width, x1 = std::max(x0 + 1, (x + 1) * source->w / width);
            double a = 0, r = 0, g = 0, b = 0;
            for (int sy = y0; sy < y1; ++sy) {
                const Uint32* from = Row(source, sy);
                for (int sx = x0; sx < x1; ++sx) {
                    const Uint32 p = from[sx];
                    const double alpha = static_cast<double>(p >> 24);
                    a += alpha;
                    r += alpha * ((p >> 16) & 0xFF);
                    g += alpha * ((p >> 8) & 0xFF);
                    b += alpha * (p & 0xFF);
                }
            }
            const double count = static_cast<double>((y1 - y0) * (x1 - x0));
            // Nothing visible lies under this pixel: it stays transparent white, and the division
            // by `a` below is avoided.
            if (a <= 0) continue;
            const auto channel = [a](double sum) { return static_cast<Uint32>(std::clamp(sum / a, 0.0, 255.0)); };
            // Alpha is averaged over all the pixels of the box, colour only by its weight. One
            // opaque red pixel among three clear ones gives alpha 255 / 4, rounded to 64, with red
            // still at 255. Grey input has three equal sums and stays grey, so HasColor can still
            // judge the run after scaling.
            to[x] = (static_cast<Uint32>(std::lround(a / count)) << 24) | (channel(r) << 16) | (channel(g) << 8) | channel(b);
        }
    }
    return target;
}

// The glyphs' alpha grown by a disc of the radius: the ring an outline draws under them.
// Row by row: each row of the disc is a run of pixels, so the largest alpha under it comes
// from the run maxima of that width (each width grown from the one below), taken over the
// disc's rows. Plain loops: a page pays for every call made in them.
SurfacePtr Dilate(const SDL_Surface* coverage, const SDL_Surface* color, int radius) {
    // Planes are packed at `width` bytes per row, without the surfaces' pitch. Both layers must
    // have the same size, and the ring gets that size too: growth past the edge is cut off, so the
    // caller leaves padding of at least the radius.
    const int width = coverage->w, height = coverage->h;
    const std::size_t plane = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    radius = std::max(radius, 0);
    // runs[w]: the largest alpha within w pixels left and right, one plane per half-width.
    std::vector<Uint8> runs(plane * static_cast<std::size_t>(radius + 1), 0);
    // Plane 0 is the half-width 0 case, the plain alpha. The two layers are merged into it by
    // maximum, so colour glyphs get an outline along with the white ones.
    Uint8* alpha = runs.data();
    for (const SDL_Surface* layer : {coverage, color}) {
        if (!layer) continue;
        for (int y = 0; y < height; ++y) {
            const Uint32* row = Row(const_cast<SDL_Surface*>(layer), y);
            Uint8* to = alpha + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
            for (int x = 0; x < width; ++x) {
                const Uint8 a = static_cast<Uint8>(row[x] >> 24);
                if (a > to[x]) to[x] = a;
            }
        }
    }
    for (int w = 1; w <= radius; ++w) {
        const Uint8* narrower = runs.data() + plane * static_cast<std::size_t>(w - 1);
        Uint8* wider = runs.data() + plane * static_cast<std::size_t>(w);
        for (int y = 0; y < height; ++y) {
            const std::size_t start = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
            const Uint8* from = alpha + start;
            const Uint8* last = narrower + start;
            Uint8* to = wider + start;
            for (int x = 0; x < width; ++x) {
                Uint8 most = last[x];
                // A run of half-width w is the one of w - 1 plus its two new end pixels, so two
                // comparisons per pixel do, whatever the width. The ends are read from plane 0,
                // not from the narrower plane, whose pixels have already spread.
                if (x - w >= 0 && from[x - w] > most) most = from[x - w];
                if (x + w < width && from[x + w] > most) most = from[x + w];
                to[x] = most;
            }
        }
    }
    // The disc's half-width on each of its rows.
    std::vector<int> halfWidth(static_cast<std::size_t>(2 * radius + 1), 0);
    // The added `radius` in the limit rounds the disc to about half a pixel more. For radius 2 the
    // limit is 6, and the half-widths from top to bottom are 1, 2, 2, 2, 1; without it the top and
    // bottom rows would be single pixels.
    for (int dy = -radius; dy <= radius; ++dy) {
        int w = 0;
        while (w + 1 <= radius && (w + 1) * (w + 1) + dy * dy <= radius * radius + radius) ++w;
        halfWidth[static_cast<std::size_t>(dy + radius)] = w;
    }
    SurfacePtr ring = BlankSurface(width, height);
    if (!ring) return nullptr;
    std::vector<Uint8> most(static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
        // The buffer is shared by all rows, so it is cleared first; otherwise alpha from the rows
        // above would smear downwards.
        for (int x = 0; x < width; ++x) most[static_cast<std::size_t>(x)] = 0;
        for (int dy = -radius; dy <= radius; ++dy) {
            const int sy = y + dy;
            if (sy < 0 || sy >= height) continue;
            const Uint8* from = runs.data() + plane * static_cast<std::size_t>(halfWidth[static_cast<std::size_t>(dy + radius)]) +
                                static_cast<std::size_t>(sy) * static_cast<std::size_t>(width);
            Uint8* into = most.data();
            for (int x = 0; x < width; ++x)
                if (from[x] > into[x]) into[x] = from[x];
        }
        Uint32* to = Row(ring.get(), y);
        for (int x = 0; x < width; ++x) to[x] = (static_cast<Uint32>(most[static_cast<std::size_t>(x)]) << 24) | 0x00FFFFFFu;
    }
    return ring;
}

// The text's lines in the main face and how they stack.
struct Layout {
    std::vector<std::string> lines;
    // Runs parallel to `lines`: one width per kept line, measured after the height cut, so a
    // dropped wide line does not widen the block.
    std::vector<int> widths;
    int lineHeight = 0;
    int lineSkip = 1;
    bool dropped = false;  // lines fell below maxHeight
    int width() const { return widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end()); }
    // The top of the last line plus one full line height: three lines with a skip of 20 and a
    // height of 18 take 58, not 60.
    int height() const { return static_cast<int>(lines.size() - 1) * lineSkip + lineHeight; }
};

Layout LayOut(TTF_Font* font, const ChooseFace& choose, const TextRequest& request) {
    Layout layout;
    layout.lineHeight = TTF_FontHeight(font);
    // At least 1 even for a line spacing of zero, because the count of lines below divides by it.
    layout.lineSkip = std::max(1, static_cast<int>(std::lround(static_cast<float>(TTF_FontLineSkip(font)) * request.lineSpacing)));
    auto measure = [&choose](std::string_view text) { return MeasureWidth(text, choose); };
    const auto wrap = static_cast<float>(request.wrapWidth);
    std::vector<std::string> all;
    if (request.ellipsis && request.wrapWidth > 0) {
        all = {FitWithEllipsis(request.text, wrap, measure)};
    } else {
        // Uses the same arithmetic as LinesWithin, so that balancing does not add a line that
        // would then be cut. For a height of 50, a line height of 18 and a skip of 20 it gives 1 +
        // 32 / 20, so 2. Without a height limit it passes 0, which BreakLines takes as no limit.
        const int maxLines = request.maxHeight > 0 ? 1 + std::max(0, (request.maxHeight - layout.lineHeight) / layout.lineSkip) : 0;
        all = BreakLines(request.text, wrap, measure, LineBalance::Even, maxLines);
    }
    // Counted before `all` is moved away; the comparison below is how BestFitSize learns that text
    // was lost.
    const std::size_t count = all.size();
    layout.lines = LinesWithin(std::move(all), request, layout.lineSkip, layout.lineHeight);
    layout.dropped = layout.lines.size() < count;
    for (const auto& line : layout.lines) layout.widths.push_back(static_cast<int>(measure(line)));
    return layout;
}

RasterizedText Rasterize(const FontFace& main, const ChooseFace& choose, const TextRequest& request) {
    if (!main.font || request.text.empty()) return {};
    TTF_Font* font = main.font;
    const int ascent = TTF_FontAscent(font);
    const Layout layout = LayOut(font, choose, request);
    const std::vector<std::string>& lines = layout.lines;
    const std::vector<int>& widths = layout.widths;
    const int lineHeight = layout.lineHeight, lineSkip = layout.lineSkip;
    const int width = layout.width();
    const int height = layout.height();
    // Text with no visible advance, such as bare line breaks, ends here, before a surface is asked
    // for.
    if (width <= 0 || height <= 0) return {};
    std::vector<std::vector<Run>> runs;
    for (const auto& line : lines) runs.push_back(SplitRuns(line, choose));
    // Another face may reach above or below the main font's line (M PLUS's descenders): the
    // block gets room for that on every side, as it does for the outline.
    int overhang = 0;
    // A scaled face is centred, so half its excess height sticks out on each side, rounded up: 25
    // on a line of 20 needs 3. An unscaled one is checked above and below the shared baseline; its
    // descent is negative, so an ascent of 16, a descent of -6 and a line of 20 give 16 + 6 - 20,
    // so 2.
    for (const auto& line : runs)
        for (const Run& run : line)
            if (run.face.scaled())
                overhang = std::max(overhang, (static_cast<int>(std::lround(static_cast<float>(TTF_FontHeight(run.face.font)) *
                                                                            run.face.scale)) - lineHeight + 1) / 2);
            else if (run.face.font && run.face.font != font)
                overhang = std::max({overhang, TTF_FontAscent(run.face.font) - ascent,
                                     TTF_FontAscent(font) - TTF_FontDescent(run.face.font) - lineHeight});
    const int padding = std::max(0, request.outlineWidth) + overhang;
    RasterizedText result;
    result.padding = padding;
    result.coverage = BlankSurface(width + 2 * padding, height + 2 * padding);
    if (!result.coverage) return {};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Never negative, since `width` is the largest of the widths. An odd remainder puts a
        // centred line half a pixel to the left: a slack of 7 starts it at 3.
        const int slack = width - widths[i];
        int left = padding + (request.alignment == HorizontalAlignment::Left ? 0
                              : request.alignment == HorizontalAlignment::Center ? slack / 2 : slack);
        const int lineTop = padding + static_cast<int>(i) * lineSkip;
        for (const Run& run : runs[i]) {
            // The pen moves by the measured advance, not by the width of the rendered surface, and
            // it moves even if rendering fails, so the later runs stay where the layout put them.
            const int advance = RunWidth(run);
            SurfacePtr rendered(run.face.font ? TTF_RenderUTF8_Blended(run.face.font, run.text.c_str(), SDL_Color{255, 255, 255, 255})
                                              : nullptr);
            SurfacePtr argb(rendered ? SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_ARGB8888, 0) : nullptr);
            if (argb && run.face.scaled()) argb = Resample(argb.get(), run.face.scale);
            if (argb) {
                // Scaled faces are centred on the line box; the others sit on the main font's baseline.
                const int top = run.face.scaled() ? lineTop + (lineHeight - argb->h) / 2
                                                  : lineTop + ascent - TTF_FontAscent(run.face.font);
                if (HasColor(argb.get())) {
                    // The colour layer is made when the first coloured run turns up, so plain text
                    // leaves it null and costs no second texture.
                    if (!result.color) result.color = BlankSurface(result.coverage->w, result.coverage->h);
                    if (result.color) CopyColor(argb.get(), result.color.get(), left, top);
                } else {
                    CopyCoverage(argb.get(), result.coverage.get(), left, top);
                }
            }
            left += advance;
        }
    }
    // Comes after all runs are placed, because the ring is grown from the finished coverage and
    // colour layers.
    if (request.outlineWidth > 0) result.outline = Dilate(result.coverage.get(), result.color.get(), request.outlineWidth);
    return result;
}

// Tries sizes downwards, so the first that fits is the largest. From 20 with a minimum of 14 it
// lays out 20 to 15 and returns 14 untested as the last resort. A minimum above pixelSize skips
// the loop and leaves pixelSize as it is.
int BestFitSize(FontLibrary& fonts, const TextRequest& request) {
    const int width = request.wrapWidth > 0 ? request.wrapWidth : request.fitWidth;
    for (int size = request.pixelSize; size > request.minPixelSize; --size) {
        TTF_Font* font = fonts.MainFace(size).font;
        if (!font) return request.pixelSize;
        TextRequest trial = request;
        trial.pixelSize = size;
        const Layout layout = LayOut(font, [&fonts, size](char32_t c) { return fonts.FaceFor(c, size); }, trial);
        // Height alone can't show an overflow, because LayOut has already cut the lines to
        // maxHeight; `dropped` tells of it. The height test still matters when a single line is
        // taller than the limit.
        const bool fits = !layout.dropped && (width <= 0 || layout.width() <= width) &&
                          (request.maxHeight <= 0 || layout.height() <= request.maxHeight);
        if (fits) return size;
    }
    return std::min(request.pixelSize, request.minPixelSize);
}

} // namespace

RasterizedText RasterizeText(FontLibrary& fonts, const TextRequest& request) {
    TextRequest sized = request;
    if (request.minPixelSize > 0) sized.pixelSize = BestFitSize(fonts, request);
    const FontFace main = fonts.MainFace(sized.pixelSize);
    return Rasterize(main, [&fonts, &sized](char32_t c) { return fonts.FaceFor(c, sized.pixelSize); }, sized);
}

// Goes through the same sizing and LayOut as RasterizeText but stops before drawing. The two have
// to stay in step, or the lines reported would differ from those drawn.
std::vector<std::string> LaidOutLines(FontLibrary& fonts, const TextRequest& request) {
    TextRequest sized = request;
    if (request.minPixelSize > 0) sized.pixelSize = BestFitSize(fonts, request);
    TTF_Font* font = fonts.MainFace(sized.pixelSize).font;
    if (!font || request.text.empty()) return {};
    return LayOut(font, [&fonts, &sized](char32_t c) { return fonts.FaceFor(c, sized.pixelSize); }, sized).lines;
}

float TextWidth(FontLibrary& fonts, std::string_view text, int pixelSize) {
    return MeasureWidth(text, [&fonts, pixelSize](char32_t c) { return fonts.FaceFor(c, pixelSize); });
}

// One face for every character means one run per line. The font is already open at its size, so
// pixelSize and the best fit play no part. The outline is zeroed since only the coverage is
// returned, which also saves its padding.
SurfacePtr RasterizeText(TTF_Font* font, const TextRequest& request) {
    const FontFace face{font, 1.0f, 0};
    TextRequest plain = request;
    plain.outlineWidth = 0;
    return std::move(Rasterize(face, [face](char32_t) { return face; }, plain).coverage);
}

// Textures are plain pointers that nothing else frees. The cache has to go before its renderer,
// because SDL destroys a renderer's textures with it, and whatever onDropped refers to must still
// be alive.
TextCache::~TextCache() {
    for (auto& [request, entry] : entries_) Destroy(entry.rendered);
}

void TextCache::Destroy(SDL_Texture* texture) {
    if (!texture) return;
    // Told before the destruction, while the pointer is still a live texture that a listener can
    // look up.
    if (onDropped) onDropped(texture);
    SDL_DestroyTexture(texture);
}

const RenderedText& TextCache::Get(const TextRequest& request) {
    auto found = entries_.find(request);
    // An empty result is stored too, so a request that draws nothing or fails is not rendered
    // again each frame. The returned reference stays good while other entries are added, but
    // EndFrame may drop the entry.
    if (found == entries_.end()) found = entries_.emplace(request, Entry{Render(request), frame_}).first;
    found->second.lastUsed = frame_;
    return found->second.rendered;
}

// RGBA32 and, on the software renderer, streaming, so that the renderer can make its tinted
// copies from the pixels.
SDL_Texture* TextCache::Upload(SDL_Surface* surface) {
    // An absent layer is normal and returns quietly, without the error report below.
    if (!surface || !renderer_) return nullptr;
    SDL_RendererInfo info;
    const bool software = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0));
    SDL_Texture* texture = rgba ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                                    software ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC,
                                                    rgba->w, rgba->h)
                                : nullptr;
    if (texture && SDL_UpdateTexture(texture, nullptr, rgba->pixels, rgba->pitch) != 0) {
        // Destroyed directly rather than through Destroy: onMade has not been called for this
        // texture, so onDropped must not be either.
        SDL_DestroyTexture(texture);
        texture = nullptr;
    }
    if (texture && onMade) onMade(texture);
    if (!texture) {
        Console::Report(LogLevel::Error, "text", std::string("text texture can't be made: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);  // smooth when a label is scaled
    return texture;
}

void TextCache::Destroy(const RenderedText& rendered) {
    for (SDL_Texture* texture : {rendered.texture, rendered.colorTexture, rendered.outlineTexture}) Destroy(texture);
}

RenderedText TextCache::Render(const TextRequest& request) {
    ++renders_;
    RasterizedText block = RasterizeText(fonts_, request);
    if (!block.coverage || !renderer_) return {};
    RenderedText rendered;
    rendered.texture = Upload(block.coverage.get());
    // Without the coverage texture the whole label counts as nothing to draw. The two layers after
    // it are optional: if one can't be made, the rest is still shown.
    if (!rendered.texture) return {};
    rendered.colorTexture = Upload(block.color.get());
    rendered.outlineTexture = Upload(block.outline.get());
    rendered.width = block.coverage->w;
    rendered.height = block.coverage->h;
    rendered.padding = block.padding;
    return rendered;
}

void TextCache::EndFrame() {
    ++frame_;
    std::erase_if(entries_, [this](auto& item) {
        // An entry last used in frame 100 stays while the counter is at most 400 and goes when it
        // reaches 401. Its textures are destroyed here because erasing the entry only discards the
        // pointers.
        if (frame_ - item.second.lastUsed <= kIdleFrames) return false;
        Destroy(item.second.rendered);
        return true;
    });
}

} // namespace Engine
