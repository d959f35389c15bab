// The game's fonts: a Japanese-capable face found through fontconfig (IPAGothic preferred),
// a proportional face for Latin letters (M PLUS 2), and fallbacks for characters neither has
// (colour emoji, symbols, whatever fontconfig finds), opened through SDL_ttf once per pixel
// size. Without the Japanese face, text is not drawn (one report).
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace Engine {

// A face as it draws at a wanted size. Bitmap fonts (colour emoji) come at one size only:
// their glyphs are rendered at that size and scaled by `scale`.
struct FontFace {
    TTF_Font* font = nullptr;
    float scale = 1.0f;
    int file = -1;  // which of the library's files: 0 the main font, -1 none

    bool scaled() const { return scale != 1.0f; }
    friend bool operator==(const FontFace&, const FontFace&) = default;
};

class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The font file fontconfig offers for Japanese, asked once per process.
    static const std::optional<std::filesystem::path>& JapaneseFontFile();
    // The proportional font for Latin letters and digits, if installed.
    static const std::optional<std::filesystem::path>& LatinFontFile();
    // Fonts tried, in this order, for a character the main font lacks: colour emoji, symbols.
    static const std::vector<std::filesystem::path>& FallbackFontFiles();
    // Whether a character is set in the Latin font rather than the Japanese one.
    static bool IsLatin(char32_t c);

    // Uses this file instead of the one fontconfig finds (settings, tests).
    void SetFontFile(std::filesystem::path file);
    const std::optional<std::filesystem::path>& fontFile();
    // Replaces the Latin font (nullopt: Latin in the main font) and the fallbacks; tests.
    void SetLatinFontFile(std::optional<std::filesystem::path> file);
    void SetFallbackFontFiles(std::vector<std::filesystem::path> files);

    // The main font at a size in pixels, or nullptr when there is no usable font.
    TTF_Font* Get(int pixelSize);
    // The main face at a size; its font is nullptr when there is no usable font.
    FontFace MainFace(int pixelSize);
    // The face that draws the character at a size: the Latin font for Latin letters, else the
    // main font, else the first fallback that has the glyph, else one fontconfig finds for it.
    // The main face when no font has it.
    FontFace FaceFor(char32_t c, int pixelSize);
    // The file behind a face's index (FontFace::file).
    const std::filesystem::path& FileOf(int file) const { return files_.at(static_cast<std::size_t>(file)); }

private:
    void ChooseFiles();
    TTF_Font* Open(int file, int pixelSize);
    FontFace FaceOf(int file, int pixelSize);
    int FileFor(char32_t c);
    bool Provides(int file, char32_t c);
    void CloseAll();
    void ReportOnce(const std::string& message);

    std::optional<std::optional<std::filesystem::path>> file_;  // outer: chosen yet
    std::optional<std::optional<std::filesystem::path>> latinFile_;
    std::optional<std::vector<std::filesystem::path>> fallbackFiles_;
    // Chosen on first use: [0] main, then Latin (if any), then fallbacks, then the ones
    // fontconfig found for single characters.
    std::vector<std::filesystem::path> files_;
    int latin_ = -1;
    bool filesChosen_ = false;
    std::map<std::pair<int, int>, TTF_Font*> fonts_;  // (file, size); nullptr: failed
    std::map<int, int> nativeHeights_;                // bitmap fonts: the ascent of their one size; 0 scalable
    std::map<char32_t, int> fileForCharacter_;        // -1: nobody has it
    bool ttfReady_ = false;
    bool reported_ = false;
};

} // namespace Engine
