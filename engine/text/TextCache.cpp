#include "engine/text/TextCache.h"

#include "engine/core/Console.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/LineBreaking.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Engine {
namespace {

float MeasureWidth(TTF_Font* font, std::string_view text) {
    if (text.empty()) return 0.0f;
    int width = 0, height = 0;
    const std::string copy(text);  // SDL_ttf wants a terminated string
    return TTF_SizeUTF8(font, copy.c_str(), &width, &height) == 0 ? static_cast<float>(width) : 0.0f;
}

// The lines that fit the height: each below the first takes one line skip.
std::vector<std::string> LinesWithin(std::vector<std::string> lines, const TextRequest& request, int lineSkip, int lineHeight) {
    if (request.maxHeight <= 0) return lines;
    std::size_t fit = 1;
    while (fit < lines.size() && static_cast<int>(fit) * lineSkip + lineHeight <= request.maxHeight) ++fit;
    lines.resize(std::min(fit, lines.size()));
    return lines;
}

// Copies a rendered line's coverage into the block; overlapping lines keep the larger.
void CopyCoverage(SDL_Surface* line, SDL_Surface* block, int left, int top) {
    for (int y = 0; y < line->h; ++y) {
        const int row = top + y;
        if (row < 0 || row >= block->h) continue;
        const auto* from = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(line->pixels) + y * line->pitch);
        auto* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(block->pixels) + row * block->pitch);
        for (int x = 0; x < line->w; ++x) {
            const int column = left + x;
            if (column < 0 || column >= block->w) continue;
            const Uint32 alpha = std::max(from[x] >> 24, to[column] >> 24);
            to[column] = (alpha << 24) | 0x00FFFFFFu;
        }
    }
}

} // namespace

SurfacePtr RasterizeText(TTF_Font* font, const TextRequest& request) {
    if (!font || request.text.empty()) return nullptr;
    const int lineHeight = TTF_FontHeight(font);
    const int lineSkip = std::max(1, static_cast<int>(std::lround(static_cast<float>(TTF_FontLineSkip(font)) * request.lineSpacing)));
    auto measure = [font](std::string_view text) { return MeasureWidth(font, text); };
    const std::vector<std::string> lines =
        LinesWithin(BreakLines(request.text, static_cast<float>(request.wrapWidth), measure), request, lineSkip, lineHeight);
    std::vector<int> widths;
    for (const auto& line : lines) widths.push_back(static_cast<int>(measure(line)));
    const int width = *std::max_element(widths.begin(), widths.end());
    const int height = static_cast<int>(lines.size() - 1) * lineSkip + lineHeight;
    if (width <= 0 || height <= 0) return nullptr;
    SurfacePtr block(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!block) return nullptr;
    SDL_FillRect(block.get(), nullptr, 0x00FFFFFFu);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        SurfacePtr rendered(TTF_RenderUTF8_Blended(font, lines[i].c_str(), SDL_Color{255, 255, 255, 255}));
        if (!rendered) continue;
        SurfacePtr argb(SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        if (!argb) continue;
        const int slack = width - widths[i];
        const int left = request.alignment == HorizontalAlignment::Left ? 0
                         : request.alignment == HorizontalAlignment::Center ? slack / 2 : slack;
        CopyCoverage(argb.get(), block.get(), left, static_cast<int>(i) * lineSkip);
    }
    return block;
}

TextCache::~TextCache() {
    for (auto& [request, entry] : entries_) Destroy(entry.rendered.texture);
}

void TextCache::Destroy(SDL_Texture* texture) {
    if (!texture) return;
    if (onDropped) onDropped(texture);
    SDL_DestroyTexture(texture);
}

const RenderedText& TextCache::Get(const TextRequest& request) {
    auto found = entries_.find(request);
    if (found == entries_.end()) found = entries_.emplace(request, Entry{Render(request), frame_}).first;
    found->second.lastUsed = frame_;
    return found->second.rendered;
}

RenderedText TextCache::Render(const TextRequest& request) {
    ++renders_;
    SurfacePtr block = RasterizeText(fonts_.Get(request.pixelSize), request);
    if (!block || !renderer_) return {};
    SDL_RendererInfo info;
    const bool software = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(block.get(), SDL_PIXELFORMAT_RGBA32, 0));
    SDL_Texture* texture = rgba ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                                    software ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC,
                                                    rgba->w, rgba->h)
                                : nullptr;
    if (texture && SDL_UpdateTexture(texture, nullptr, rgba->pixels, rgba->pitch) != 0) {
        SDL_DestroyTexture(texture);
        texture = nullptr;
    }
    if (texture && onMade) onMade(texture);
    if (!texture) {
        Console::Report(LogLevel::Error, "text", std::string("text texture can't be made: ") + SDL_GetError());
        return {};
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);  // smooth when a label is scaled
    return {texture, block->w, block->h};
}

void TextCache::EndFrame() {
    ++frame_;
    std::erase_if(entries_, [this](auto& item) {
        if (frame_ - item.second.lastUsed <= kIdleFrames) return false;
        Destroy(item.second.rendered.texture);
        return true;
    });
}

} // namespace Engine
