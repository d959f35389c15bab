#include "engine/text/FontLibrary.h"

#include "engine/core/Console.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>
#include <string>

namespace Engine {
namespace {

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

// The best match for IPAGothic in Japanese, if it really covers Japanese (fontconfig always
// offers something).
std::optional<std::filesystem::path> MatchPreferred(FcConfig* config) {
    PatternPtr pattern(FcNameParse(reinterpret_cast<const FcChar8*>("IPAGothic:lang=ja")));
    if (!pattern) return std::nullopt;
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(config, pattern.get(), &result));
    return match ? FileOf(match.get(), true) : std::nullopt;
}

// Any installed font that covers Japanese.
std::optional<std::filesystem::path> ListAnyJapanese(FcConfig* config) {
    PatternPtr pattern(FcNameParse(reinterpret_cast<const FcChar8*>(":lang=ja")));
    ObjectSetPtr objects(FcObjectSetBuild(FC_FILE, FC_LANG, nullptr));
    if (!pattern || !objects) return std::nullopt;
    FontSetPtr fonts(FcFontList(config, pattern.get(), objects.get()));
    for (int i = 0; fonts && i < fonts->nfont; ++i)
        if (auto file = FileOf(fonts->fonts[i], false)) return file;
    return std::nullopt;
}

std::optional<std::filesystem::path> AskFontconfig() {
    ConfigPtr config(FcInitLoadConfigAndFonts());
    if (!config) return std::nullopt;
    if (auto preferred = MatchPreferred(config.get())) return preferred;
    return ListAnyJapanese(config.get());
}

} // namespace

FontLibrary::FontLibrary() {
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_) ReportOnce(std::string("SDL_ttf could not start: ") + TTF_GetError() + "; text is not drawn");
}

FontLibrary::~FontLibrary() {
    CloseAll();
    if (ttfReady_) TTF_Quit();
}

const std::optional<std::filesystem::path>& FontLibrary::JapaneseFontFile() {
    static const std::optional<std::filesystem::path> file = AskFontconfig();
    return file;
}

void FontLibrary::SetFontFile(std::filesystem::path file) {
    CloseAll();
    file_ = std::optional<std::filesystem::path>(std::move(file));
    reported_ = false;
}

const std::optional<std::filesystem::path>& FontLibrary::fontFile() {
    if (!file_) {
        file_ = JapaneseFontFile();
        if (!*file_) ReportOnce("no Japanese font found through fontconfig (install fonts-ipafont-gothic); text is not drawn");
    }
    return *file_;
}

TTF_Font* FontLibrary::Get(int pixelSize) {
    if (!ttfReady_) return nullptr;
    pixelSize = std::clamp(pixelSize, 1, 1000);
    if (auto found = fonts_.find(pixelSize); found != fonts_.end()) return found->second;
    const auto& file = fontFile();
    TTF_Font* font = file ? TTF_OpenFont(file->c_str(), pixelSize) : nullptr;
    if (file && !font) ReportOnce("font " + file->string() + " could not be opened: " + TTF_GetError() + "; text is not drawn");
    // A failure is kept too, so that it is not tried again every frame.
    fonts_.emplace(pixelSize, font);
    return font;
}

void FontLibrary::CloseAll() {
    for (auto& [size, font] : fonts_)
        if (font) TTF_CloseFont(font);
    fonts_.clear();
}

void FontLibrary::ReportOnce(const std::string& message) {
    if (reported_) return;
    reported_ = true;
    Console::Report(LogLevel::Error, "text", message);
}

} // namespace Engine
