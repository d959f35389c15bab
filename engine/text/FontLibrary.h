// The game's font: a Japanese-capable face found through fontconfig (IPAGothic preferred),
// opened through SDL_ttf once per pixel size. Without one, text is not drawn (one report).
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

typedef struct _TTF_Font TTF_Font;

namespace Engine {

class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The font file fontconfig offers for Japanese, asked once per process.
    static const std::optional<std::filesystem::path>& JapaneseFontFile();

    // Uses this file instead of the one fontconfig finds (settings, tests).
    void SetFontFile(std::filesystem::path file);
    const std::optional<std::filesystem::path>& fontFile();

    // The font at a size in pixels, or nullptr when there is no usable font.
    TTF_Font* Get(int pixelSize);

private:
    void CloseAll();
    void ReportOnce(const std::string& message);

    std::optional<std::optional<std::filesystem::path>> file_;  // outer: chosen yet
    std::map<int, TTF_Font*> fonts_;
    bool ttfReady_ = false;
    bool reported_ = false;
};

} // namespace Engine
