/*
 * Picks a font file for each character and hands out opened SDL_ttf fonts with the scale to draw
 * them at. Candidate files are found through fontconfig, or among packed files under Emscripten,
 * and go into one indexed list: the main font first, then the Latin one if found, then the
 * fallbacks, then files added for single characters. FaceFor gets a file index from FileFor and
 * opens that file at the wanted size, and both steps are cached. The caches are keyed by list
 * index, so changing any font setting empties them all, and the list is rebuilt at the next use.
 */
#include "engine/text/FontLibrary.h"

#include "engine/core/Console.h"

#include <SDL_ttf.h>
#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace Engine {
namespace {

#ifdef __EMSCRIPTEN__
// The page has no fontconfig: the fonts travel with the game, in its packed files.
std::optional<std::filesystem::path> Shipped(const char* name) {
    std::filesystem::path file = std::filesystem::path("/fonts") / name;
    std::error_code error;
    // The error_code overload makes a failed check count as a missing file instead of throwing.
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    return file;
}

std::optional<std::filesystem::path> AskFontconfig() { return Shipped("ipag.ttf"); }

// The query, style included, is ignored here: a family without a packed file gives nullopt, so the
// list of fallbacks is simply shorter.
std::optional<std::filesystem::path> MatchFamily(const char*, const char* family) {
    const std::string name = family;
    if (name == "M PLUS 2") return Shipped("Mplus2-Medium.otf");
    if (name == "Symbola") return Shipped("Symbola.ttf");
    return std::nullopt;
}

std::optional<std::filesystem::path> MatchCharacter(char32_t) { return std::nullopt; }
#else
template <class T, void (*Free)(T*)>
struct FcDeleter {
    void operator()(T* object) const {
        if (object) Free(object);
    }
};
using ConfigPtr = std::unique_ptr<FcConfig, FcDeleter<FcConfig, FcConfigDestroy>>;
using PatternPtr = std::unique_ptr<FcPattern, FcDeleter<FcPattern, FcPatternDestroy>>;
using FontSetPtr = std::unique_ptr<FcFontSet, FcDeleter<FcFontSet, FcFontSetDestroy>>;
using ObjectSetPtr = std::unique_ptr<FcObjectSet, FcDeleter<FcObjectSet, FcObjectSetDestroy>>;
using CharSetPtr = std::unique_ptr<FcCharSet, FcDeleter<FcCharSet, FcCharSetDestroy>>;

// One fontconfig setup for the process: loading it reads every font's description.
FcConfig* Config() {
    // The result is kept even when loading fails, so a null stays for the rest of the process and
    // each caller has to test for it.
    static ConfigPtr config(FcInitLoadConfigAndFonts());
    return config.get();
}

// The strings and language sets fontconfig returns here belong to the pattern, so they are not
// freed, and the path is copied out before the pattern goes away.
std::optional<std::filesystem::path> FileOf(FcPattern* font, bool mustCoverJapanese) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) return std::nullopt;
    if (mustCoverJapanese) {
        FcLangSet* languages = nullptr;
        if (FcPatternGetLangSet(font, FC_LANG, 0, &languages) != FcResultMatch ||
            FcLangSetHasLang(languages, reinterpret_cast<const FcChar8*>("ja")) == FcLangDifferentLang)
            return std::nullopt;
    }
    return std::filesystem::path(reinterpret_cast<const char*>(file));
}

// FcFontMatch expects both substitutions to have been applied first; they change the caller's
// pattern. The returned pattern is a new one that the caller owns, and a null pointer, not the
// result code, signals failure.
PatternPtr BestMatch(FcConfig* config, FcPattern* pattern) {
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    return PatternPtr(FcFontMatch(config, pattern, &result));
}

// The best match for IPAGothic in Japanese, if it really covers Japanese (fontconfig always
// offers something).
std::optional<std::filesystem::path> MatchPreferred(FcConfig* config) {
    PatternPtr pattern(FcNameParse(reinterpret_cast<const FcChar8*>("IPAGothic:lang=ja")));
    if (!pattern) return std::nullopt;
    PatternPtr match = BestMatch(config, pattern.get());
    return match ? FileOf(match.get(), true) : std::nullopt;
}

// Any installed font that covers Japanese.
std::optional<std::filesystem::path> ListAnyJapanese(FcConfig* config) {
    PatternPtr pattern(FcNameParse(reinterpret_cast<const FcChar8*>(":lang=ja")));
    ObjectSetPtr objects(FcObjectSetBuild(FC_FILE, FC_LANG, nullptr));
    if (!pattern || !objects) return std::nullopt;
    FontSetPtr fonts(FcFontList(config, pattern.get(), objects.get()));
    // The list was already filtered by language, so coverage is not tested again; the first entry
    // that has a file name wins.
    for (int i = 0; fonts && i < fonts->nfont; ++i)
        if (auto file = FileOf(fonts->fonts[i], false)) return file;
    return std::nullopt;
}

std::optional<std::filesystem::path> AskFontconfig() {
    FcConfig* config = Config();
    if (!config) return std::nullopt;
    if (auto preferred = MatchPreferred(config)) return preferred;
    return ListAnyJapanese(config);
}

// The file of a family by name, only if that family is really installed (fontconfig
// otherwise offers its nearest).
std::optional<std::filesystem::path> MatchFamily(const char* query, const char* family) {
    FcConfig* config = Config();
    if (!config) return std::nullopt;
    PatternPtr pattern(FcNameParse(reinterpret_cast<const FcChar8*>(query)));
    if (!pattern) return std::nullopt;
    PatternPtr match = BestMatch(config, pattern.get());
    // Only the first family name is compared, and exactly. If "Symbola" is not installed and
    // fontconfig offers "DejaVu Sans", the names differ and nothing is returned. The style asked
    // for in the query is not checked.
    FcChar8* found = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &found) != FcResultMatch || !found ||
        std::string(reinterpret_cast<const char*>(found)) != family)
        return std::nullopt;
    return FileOf(match.get(), false);
}

// A font that has the character, whatever its family.
std::optional<std::filesystem::path> MatchCharacter(char32_t c) {
    FcConfig* config = Config();
    PatternPtr pattern(FcPatternCreate());
    CharSetPtr characters(FcCharSetCreate());
    if (!config || !pattern || !characters || !FcCharSetAddChar(characters.get(), c)) return std::nullopt;
    FcPatternAddCharSet(pattern.get(), FC_CHARSET, characters.get());
    PatternPtr match = BestMatch(config, pattern.get());
    FcCharSet* has = nullptr;
    if (!match || FcPatternGetCharSet(match.get(), FC_CHARSET, 0, &has) != FcResultMatch || !FcCharSetHasChar(has, c))
        return std::nullopt;
    return FileOf(match.get(), false);
}

#endif

// Characters with no glyph of their own (joiners, variation selectors): they go with the
// characters around them and never pick a font.
bool IsIgnorable(char32_t c) {
    return (c >= 0x200B && c <= 0x200F) || (c >= 0x2060 && c <= 0x2064) || (c >= 0xFE00 && c <= 0xFE0F) ||
           c == 0xFEFF || (c >= 0xE0000 && c <= 0xE0FFF);
}

} // namespace

FontLibrary::FontLibrary() {
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_) ReportOnce(std::string("SDL_ttf could not start: ") + TTF_GetError() + "; text is not drawn");
}

FontLibrary::~FontLibrary() {
    CloseAll();
    // Fonts must be closed before SDL_ttf shuts down, and TTF_Quit may only balance a TTF_Init
    // that succeeded.
    if (ttfReady_) TTF_Quit();
}

const std::optional<std::filesystem::path>& FontLibrary::JapaneseFontFile() {
    // Searched once per process and shared by every library; a miss is remembered too, so a font
    // installed later is not seen until a restart.
    static const std::optional<std::filesystem::path> file = AskFontconfig();
    return file;
}

const std::optional<std::filesystem::path>& FontLibrary::LatinFontFile() {
    static const std::optional<std::filesystem::path> file = MatchFamily("M PLUS 2:style=Medium", "M PLUS 2");
    return file;
}

const std::vector<std::filesystem::path>& FontLibrary::FallbackFontFiles() {
    static const std::vector<std::filesystem::path> files = [] {
        std::vector<std::filesystem::path> found;
        // The order is the priority: FileFor tries these files in turn, and the first one with the
        // glyph is used.
        for (const char* family : {"Noto Color Emoji", "Symbola", "Noto Sans CJK JP", "Noto Sans Symbols2", "DejaVu Sans"})
            if (auto file = MatchFamily(family, family)) found.push_back(*file);
        return found;
    }();
    return files;
}

// The multiplication and division signs (0xD7, 0xF7) lie inside the range but are left out, so
// they go to the main font first.
bool FontLibrary::IsLatin(char32_t c) { return c >= 0x20 && c <= 0x24F && c != 0xD7 && c != 0xF7; }

void FontLibrary::SetFontFile(std::filesystem::path file) {
    CloseAll();
    // Even an empty path counts as a choice: no search follows, and Open returns null for it.
    // Clearing the flag below lets a problem with the new font be reported again.
    file_ = std::optional<std::filesystem::path>(std::move(file));
    reported_ = false;
}

const std::optional<std::filesystem::path>& FontLibrary::fontFile() {
    // The outer optional says whether the search was made, the inner one whether it found a font;
    // a miss is therefore not searched for again.
    if (!file_) {
        file_ = JapaneseFontFile();
        if (!*file_) ReportOnce("no Japanese font found through fontconfig (install fonts-ipafont-gothic); text is not drawn");
    }
    return *file_;
}

void FontLibrary::SetLatinFontFile(std::optional<std::filesystem::path> file) {
    CloseAll();
    // Passing nullopt stores "no Latin font", which differs from never having been set:
    // ChooseFiles then skips the default search.
    latinFile_ = std::move(file);
}

void FontLibrary::SetFallbackFontFiles(std::vector<std::filesystem::path> files) {
    CloseAll();
    fallbackFiles_ = std::move(files);
}

void FontLibrary::ChooseFiles() {
    if (filesChosen_) return;
    filesChosen_ = true;
    const auto& main = fontFile();
    // Index 0 is reserved for the main font even when there is none; the empty path holds its
    // place. With a Latin font the list runs main 0, Latin 1, fallbacks from 2; without one,
    // fallbacks start at 1 and latin_ stays -1.
    files_ = {main.value_or(std::filesystem::path())};
    if (!latinFile_) latinFile_ = LatinFontFile();
    if (*latinFile_) {
        latin_ = static_cast<int>(files_.size());
        files_.push_back(**latinFile_);
    }
    if (!fallbackFiles_) fallbackFiles_ = FallbackFontFiles();
    for (const auto& file : *fallbackFiles_) files_.push_back(file);
}

TTF_Font* FontLibrary::Open(int file, int pixelSize) {
    if (!ttfReady_) return nullptr;
    ChooseFiles();
    const auto& path = files_[static_cast<std::size_t>(file)];
    if (path.empty()) return nullptr;
    // A bitmap font has one size: it is opened once, at whatever size is asked first.
    auto native = nativeHeights_.find(file);
    if (native == nativeHeights_.end()) {
        // Its glyphs are scaled so that its ascent is the wanted size: emoji then stand as
        // tall as the kana beside them.
        TTF_Font* probe = TTF_OpenFont(path.c_str(), 1);
        const int height = probe ? TTF_FontHeight(probe) : 0;
        const int ascent = probe ? TTF_FontAscent(probe) : 0;
        if (probe) TTF_CloseFont(probe);
        // Opened at size 1, a scalable font is only a few pixels tall, while a bitmap font keeps
        // its real height. A height above 8 marks a bitmap font and stores its ascent; 0 means
        // scalable, or a file that did not open.
        native = nativeHeights_.emplace(file, height > 8 && ascent > 0 ? ascent : 0).first;
    }
    // Bitmap fonts share the single key 0, whatever size is asked for. Scalable ones get an entry
    // per size, limited to 1 to 1000, so a request for 2000 uses the entry for 1000.
    const int key = native->second > 0 ? 0 : std::clamp(pixelSize, 1, 1000);
    if (auto found = fonts_.find({file, key}); found != fonts_.end()) return found->second;
    TTF_Font* font = TTF_OpenFont(path.c_str(), std::max(key, 1));
    if (!font && file == 0) ReportOnce("font " + path.string() + " could not be opened: " + TTF_GetError() + "; text is not drawn");
    else if (!font) Console::Report(LogLevel::Warning, "text", "font " + path.string() + " could not be opened: " + TTF_GetError());
    // A failure is kept too, so that it is not tried again every frame.
    fonts_.emplace(std::pair{file, key}, font);
    return font;
}

FontFace FontLibrary::FaceOf(int file, int pixelSize) {
    TTF_Font* font = Open(file, pixelSize);
    if (!font) return {};
    const int native = nativeHeights_[file];
    // For a bitmap font with an ascent of 100, a wanted size of 25 gives a scale of 0.25. Scalable
    // fonts are opened at the wanted size and keep a scale of 1.
    const float scale = native > 0 ? static_cast<float>(std::clamp(pixelSize, 1, 1000)) / static_cast<float>(native) : 1.0f;
    return {font, scale, file};
}

TTF_Font* FontLibrary::Get(int pixelSize) {
    if (!ttfReady_) return nullptr;
    ChooseFiles();
    return Open(0, pixelSize);
}

FontFace FontLibrary::MainFace(int pixelSize) { return Get(pixelSize) ? FaceOf(0, pixelSize) : FontFace{}; }

bool FontLibrary::Provides(int file, char32_t c) {
    // Coverage is the same at every size: ask the smallest opened one (any size will do).
    TTF_Font* font = Open(file, 16);
    return font && TTF_GlyphIsProvided32(font, static_cast<Uint32>(c));
}

// Returns an index into files_, or -1 when no font has the character. Both answers are cached, so
// the costly system search runs at most once per character until CloseAll. ChooseFiles must have
// run before; FaceFor sees to that through MainFace.
int FontLibrary::FileFor(char32_t c) {
    if (auto known = fileForCharacter_.find(c); known != fileForCharacter_.end()) return known->second;
    int chosen = -1;
    if (latin_ >= 0 && IsLatin(c) && Provides(latin_, c)) chosen = latin_;
    else if (c < 0x20 || IsIgnorable(c) || Provides(0, c)) chosen = 0;
    // The Latin file is skipped: it was either tried above or is not meant for this character.
    for (int file = latin_ >= 0 ? latin_ + 1 : 1; chosen < 0 && file < static_cast<int>(files_.size()); ++file)
        if (Provides(file, c)) chosen = file;
    if (chosen < 0) {
        if (auto found = MatchCharacter(c)) {
            auto known = std::find(files_.begin(), files_.end(), *found);
            // When the file is not in the list yet, this is the old size, which becomes its index
            // after the push: with 4 files, the new one is number 4. It stays in the list, so
            // later characters try it before searching the system.
            const int file = static_cast<int>(known - files_.begin());
            if (known == files_.end()) files_.push_back(*found);
            // The match is tested again on the font as SDL_ttf opens it, since only the file's
            // path was kept from what fontconfig matched.
            if (Provides(file, c)) chosen = file;
        }
    }
    fileForCharacter_.emplace(c, chosen);
    return chosen;
}

FontFace FontLibrary::FaceFor(char32_t c, int pixelSize) {
    FontFace main = MainFace(pixelSize);
    if (!main.font) return main;
    const int file = FileFor(c);
    // Both 0 and -1 end here: a character that no font has is given the main face, as is one whose
    // chosen file fails to open at this size.
    if (file <= 0) return main;
    FontFace face = FaceOf(file, pixelSize);
    return face.font ? face : main;
}

// Font pointers already handed out in a FontFace are invalid after this, so callers must ask for
// their faces again.
void FontLibrary::CloseAll() {
    for (auto& [key, font] : fonts_)
        if (font) TTF_CloseFont(font);
    fonts_.clear();
    nativeHeights_.clear();
    fileForCharacter_.clear();
    files_.clear();
    latin_ = -1;
    filesChosen_ = false;
}

void FontLibrary::ReportOnce(const std::string& message) {
    // One flag covers all the errors that stop text from being drawn, so only the first is logged
    // until SetFontFile resets it.
    if (reported_) return;
    reported_ = true;
    Console::Report(LogLevel::Error, "text", message);
}

} // namespace Engine
