// Reading the settings file: the JSON object, each setting checked, repeated keys refused.
#include "config/Settings.h"

#include "engine/ads/MobileAds.h"
#include "engine/core/Console.h"
#include "engine/core/JsonReader.h"
#include "engine/core/TextFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <fmt/format.h>
#include <vector>

namespace {

// Turns JSON text into a checked Settings value and holds the one in force for the whole process.
// Load fetches the file's text for Parse, which refuses repeated keys and then hands each member
// to the reader for its key; a bad value ends in Fail, which throws. Parse fills a local value
// that starts from the defaults, so the settings in force stay as they are until Apply moves a new
// value into g_current and passes the advert fields on.
Settings g_current;

// A settings file holds a few short texts and numbers.
constexpr std::uintmax_t kLargestFile = 1024 * 1024;

// The length is in bytes. Taking each as unsigned char keeps isalnum's argument in its valid
// range, and the 0x80 bound keeps a locale from letting accented letters through.
bool IsAsciiAlnum(const std::string& text, std::size_t length) {
    return text.size() == length &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x80 && std::isalnum(c); });
}

// Never returns, so the readers can use the value right after a failed check's line without an
// else.
[[noreturn]] void Fail(const std::string& origin, const std::string& key, const std::string& problem) {
    throw SettingsError(fmt::format("{}: setting \"{}\": {}", origin, key, problem));
}

void ReadPrivateKey(const nlohmann::json& value, Settings& out, const std::string& origin) {
    if (!value.is_string()) Fail(origin, "prefsPrivateKey", "must be a text");
    auto key = value.get<std::string>();
    if (!IsAsciiAlnum(key, 20)) Fail(origin, "prefsPrivateKey", "must be 20 ASCII letters and digits");
    out.prefsPrivateKey = key;
}

void ReadSalts(const nlohmann::json& value, Settings& out, const std::string& origin) {
    // The size check comes before any indexing, so value[i] below is always in range; four or six
    // items are refused.
    if (!value.is_array() || value.size() != out.prefsSalts.size())
        Fail(origin, "prefsSalts", "must be an array of five texts");
    for (std::size_t i = 0; i < out.prefsSalts.size(); ++i) {
        // Items count from 0 in the message. Salts already copied when a later item fails are
        // dropped with Parse's local value.
        if (!value[i].is_string() || !IsAsciiAlnum(value[i].get<std::string>(), 5))
            Fail(origin, "prefsSalts", fmt::format("item {} must be 5 ASCII letters and digits", i));
        out.prefsSalts[i] = value[i].get<std::string>();
    }
}

// The store review stand-in's failures.
void ReadReviewFailure(const nlohmann::json& value, Settings& out, const std::string& origin) {
    // The type is tested first and the comparison is exact, so "None" or a number is refused.
    const bool known = value.is_string() &&
                       (value == "none" || value == "request" || value == "launch");
    if (!known) Fail(origin, "reviewFailure", "must be \"none\", \"request\" or \"launch\"");
    out.reviewFailure = value.get<std::string>();
}

void ReadRenderer(const nlohmann::json& value, Settings& out, const std::string& origin) {
    const bool known = value.is_string() && (value == "auto" || value == "software" || value == "accelerated");
    if (!known) Fail(origin, "renderer", "must be \"auto\", \"software\" or \"accelerated\"");
    out.renderer = value.get<std::string>();
}

void ReadHomepage(const nlohmann::json& value, Settings& out, const std::string& origin) {
    if (!value.is_string() || !Settings::IsWebPageAddress(value.get<std::string>()))
        Fail(origin, "homepage", "must be an http:// or https:// address without spaces");
    out.homepage = value.get<std::string>();
}

// A setting's text, or its number within a range.
void ReadText(const nlohmann::json& value, std::string& out, const std::string& origin, const std::string& key) {
    if (!value.is_string()) Fail(origin, key, "must be a text");
    out = value.get<std::string>();
}

// The caller's range text has to match the bounds it passes, since the message is built from that
// text alone.
void ReadNumber(const nlohmann::json& value, double& out, const std::string& origin, const std::string& key,
                 double low, bool lowIncluded, double high, const std::string& range) {
    // Integers and fractions both pass; a number in quotes does not.
    if (!value.is_number()) Fail(origin, key, "must be a number");
    const double number = value.get<double>();
    // Written as negated comparisons so that a NaN, which compares false with everything, is
    // refused as well. With lowIncluded false, 0 itself fails for a low of 0.
    if (!(lowIncluded ? number >= low : number > low) || !(number <= high)) Fail(origin, key, "must be " + range);
    out = number;
}

// False means only that the key is not an advert setting, so Parse can try the next reader; a bad
// value under a known key throws instead.
bool ReadAdsSetting(const std::string& key, const nlohmann::json& value, Settings& out, const std::string& origin) {
    if (key == "adsAppId") ReadText(value, out.adsAppId, origin, key);
    else if (key == "adsBannerId") ReadText(value, out.adsBannerId, origin, key);
    else if (key == "adsInterstitialId") ReadText(value, out.adsInterstitialId, origin, key);
    else if (key == "adsRewardId") ReadText(value, out.adsRewardId, origin, key);
    else if (key == "adsFillRate") ReadNumber(value, out.adsFillRate, origin, key, 0, true, 1, "from 0 to 1");
    // A day is far more than any advert takes; the bound keeps the clock arithmetic small.
    else if (key == "adsLoadSeconds")
        ReadNumber(value, out.adsLoadSeconds, origin, key, 0, true, 86400, "from 0 to 86400 seconds");
    else if (key == "adsPlaySeconds")
        ReadNumber(value, out.adsPlaySeconds, origin, key, 0, false, 86400, "above 0 and at most 86400 seconds");
    else return false;
    return true;
}

// The master-data settings. The messages never repeat a key's or IV's value.
bool ReadMasterSetting(const std::string& key, const nlohmann::json& value, Settings& out, const std::string& origin) {
    std::string text;
    // Shared by the key and the IV. The text is checked in a temporary and moved to its field only
    // once it passes; an empty text is accepted as unset.
    auto secret = [&](std::string& field) {
        ReadText(value, text, origin, key);
        if (!text.empty() && !Settings::IsCipherText(text)) Fail(origin, key, "must be 16 ASCII characters, or empty");
        field = std::move(text);
    };
    if (key == "masterServer") {
        ReadText(value, text, origin, key);
        if (!text.empty() && !Settings::IsMasterServerAddress(text))
            Fail(origin, key, std::string(Settings::kMasterServerForm) + ", or empty");
        while (text.ends_with('/')) text.pop_back();
        out.masterServer = std::move(text);
    } else if (key == "masterCryptKey") secret(out.masterCryptKey);
    else if (key == "masterCryptIV") secret(out.masterCryptIV);
    else return false;
    return true;
}

void ApplyAdsSettings(const Settings& settings) {
    // Starts from the environment already in force, so fields not assigned here keep their values.
    Engine::Ads::AdsEnvironment environment = Engine::Ads::MobileAds::environment();
    environment.applicationId = settings.adsAppId;
    environment.fillRate = settings.adsFillRate;
    environment.loadSeconds = settings.adsLoadSeconds;
    environment.playSeconds = settings.adsPlaySeconds;
    Engine::Ads::MobileAds::SetEnvironment(std::move(environment));
}

} // namespace

const Settings& Settings::Current() { return g_current; }

void Settings::Apply(Settings settings) {
    // The one object is overwritten in place: a reference from Current() shows the new values
    // afterwards, but views into its old texts no longer hold. Nothing locks it, so no other
    // thread may be reading meanwhile.
    g_current = std::move(settings);
    ApplyAdsSettings(g_current);
}

Settings Settings::Parse(const std::string& text, const std::string& origin) {
    // A file that names a setting twice is refused: it can't be said which value was meant.
    const Engine::JsonReader::Result read = Engine::JsonReader::Parse(text);
    // Tested before ok() so that a repeated key gets the message naming its setting rather than
    // the general one.
    if (const auto& path = read.repeatedKey; !path.empty()) {
        // At the top the key is a setting; deeper, name the setting it is in.
        if (path.size() == 1) throw SettingsError(fmt::format("{}: setting \"{}\": given twice", origin, path[0]));
        // Only the two ends of the path are named; levels between them are left out.
        throw SettingsError(fmt::format("{}: setting \"{}\": key \"{}\" given twice", origin, path[0], path.back()));
    }
    if (!read.ok()) throw SettingsError(origin + ": " + read.error);
    const nlohmann::json& root = read.value;
    if (!root.is_object()) throw SettingsError(origin + ": must hold a JSON object");

    // Settings absent from the file keep these defaults.
    Settings settings;
    for (const auto& [key, value] : root.items()) {
        // Each key goes to one reader. The two group readers come last because calling them is
        // also the test for whether the key is theirs, and a key nobody claims gives a warning, so
        // a file with extra settings still loads.
        if (key == "prefsPrivateKey") ReadPrivateKey(value, settings, origin);
        else if (key == "prefsSalts") ReadSalts(value, settings, origin);
        else if (key == "reviewFailure") ReadReviewFailure(value, settings, origin);
        else if (key == "renderer") ReadRenderer(value, settings, origin);
        else if (key == "homepage") ReadHomepage(value, settings, origin);
        else if (key == "allowUnlockedDataFolder") {
            if (!value.is_boolean()) Fail(origin, key, "must be true or false");
            settings.allowUnlockedDataFolder = value.get<bool>();
        }
        else if (ReadAdsSetting(key, value, settings, origin)) continue;
        else if (ReadMasterSetting(key, value, settings, origin)) continue;
        else Engine::Console::Report(Engine::LogLevel::Warning, "settings", fmt::format("{}: unknown setting \"{}\" ignored", origin, key));
    }
    return settings;
}

Settings Settings::Load(const std::filesystem::path& file, bool required) {
    std::error_code error;
    // With the error code passed, exists does not throw; a query that fails gives false and is
    // handled like a missing file.
    if (!std::filesystem::exists(file, error)) {
        if (required) throw SettingsError(file.string() + ": no such settings file");
        return Settings{};
    }
    // Only a regular file of a sane size: a FIFO or a device would hang or fill memory.
    const Engine::TextFile::Result text = Engine::TextFile::Read(file, kLargestFile);
    if (!text.ok()) throw SettingsError(text.error);
    // The path serves as the origin, so parse errors name the file.
    return Parse(text.text, file.string());
}

bool Settings::IsMasterServerAddress(std::string_view address) {
    // Drops spaces, control characters and everything outside ASCII, along with the marks that
    // begin a query or fragment.
    const bool plain = std::all_of(address.begin(), address.end(), [](unsigned char c) {
        return c > 0x20 && c < 0x7f && c != '?' && c != '#';
    });
    if (!plain || !(address.starts_with("http://") || address.starts_with("https://"))) return false;
    const std::string_view rest = address.substr(address.find("://") + 3);
    const std::string_view authority = rest.substr(0, rest.find('/'));
    // No user name or password: they would travel with every request and show in every log.
    if (authority.empty() || authority.find('@') != std::string_view::npos) return false;
    std::string_view host = authority, port;
    // A bracketed host contains colons of its own, so the port is looked for only behind the
    // bracket: "[::1]:80" splits into "[::1]" and "80". Empty brackets are refused; what stands
    // inside them is not examined further.
    if (authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos || close == 1) return false;
        host = authority.substr(0, close + 1);
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty() && after.front() != ':') return false;
        if (!after.empty()) port = after.substr(1);
        // A lone colon promises a port and gives none.
        if (after.size() == 1) return false;
    } else if (const std::size_t colon = authority.find(':'); colon != std::string_view::npos) {
        // Splits at the first colon, so "a:b:80" yields the port "b:80" and fails the digit test
        // below.
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
        if (port.empty()) return false;
    }
    // Catches ":80", where the authority is not empty but the host is.
    if (host.empty()) return false;
    if (!port.empty()) {
        // At most five digits keeps stoi within int and free of exceptions; 99999 gets this far
        // and fails the range test.
        if (port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        const int number = std::stoi(std::string(port));
        if (number < 1 || number > 65535) return false;
    }
    return true;
}

bool Settings::IsWebPageAddress(std::string_view address) {
    // The length of the scheme, with 0 standing for none, so it doubles as the index of the host's
    // first character.
    const std::size_t scheme = address.starts_with("https://") ? 8 : address.starts_with("http://") ? 7 : 0;
    const bool host = scheme > 0 && scheme < address.size() && address[scheme] != '/';
    return host && std::all_of(address.begin(), address.end(), [](unsigned char c) { return c > 0x20 && c < 0x7f; });
}

// Unlike the address checks, this lets the space (0x20) through. Sixteen counts bytes, which equal
// characters here because only ASCII passes.
bool Settings::IsCipherText(std::string_view text) {
    return text.size() == 16 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= 0x20 && c < 0x7f; });
}
