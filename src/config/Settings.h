// The program's settings: read once at start from a JSON file, each with its built-in
// default. A file that is not valid JSON or holds a value of the wrong kind is refused
// whole (SettingsError names the file and the key); nothing is half-applied.
#pragma once

#include <array>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Settings {
    // Key and salts of the save store's check digests. Changing either makes every value
    // stored before read as its default.
    std::string prefsPrivateKey = "Mb7Qx2Lp9Rv4Tn6Wc8Hz";
    std::array<std::string, 5> prefsSalts = {"Ka3Pq", "Zt8Vm", "Rw5Nd", "Hy2Lc", "Ge9Sb"};

    // Whether the game and the tools go on without the data folder's lock where its file
    // system cannot lock files at all; otherwise they refuse to start. Only for a folder
    // that no two programs ever use at the same time.
    bool allowUnlockedDataFolder = false;

    // The store review stand-in: "none", or the step that fails ("request", "launch").
    std::string reviewFailure = "none";

    // Which renderer draws the window: "auto" (the accelerated one unless it draws on the
    // CPU anyway), "software" or "accelerated".
    std::string renderer = "auto";

    // Adverts. The account's application id and ad-unit ids (not secret; empty: the
    // advert layer runs in test mode), and how the house adverts behave: the share of
    // loads that fill (0 to 1), seconds to load (>= 0) and seconds a shown advert plays (> 0).
    std::string adsAppId;
    std::string adsBannerId;
    std::string adsInterstitialId;
    std::string adsRewardId;
    double adsFillRate = 1.0;
    double adsLoadSeconds = 2.0;
    double adsPlaySeconds = 5.0;

    // Master data. The server's base address ("http://host[:port][/path]", empty: no
    // server), and the key and initialisation vector of MasterManager::Crypt (16 ASCII
    // characters each, empty: unset). The key and IV are secrets: never logged.
    std::string masterServer;
    std::string masterCryptKey;
    std::string masterCryptIV;

    // The game's own page, linked from the tweet on the desktop (a phone links its store
    // page): an http:// or https:// address without spaces.
    std::string homepage = "https://mimbleton.github.io/";

    // The settings in force; the defaults until Apply() is called. Applying also hands
    // the advert settings to the advert layer, as a phone's manifest would.
    static const Settings& Current();
    static void Apply(Settings settings);

    // Reads a settings file on top of the defaults. A missing file gives the defaults
    // when `required` is false, and an error when it is true.
    static Settings Load(const std::filesystem::path& file, bool required);
    // Parses settings text; `origin` names the source in errors.
    static Settings Parse(const std::string& text, const std::string& origin);

    // The form a master server's address must have: http:// or https://, a host with a port
    // of 1 to 65535 or none, no user name or password, no spaces, query or fragment
    // (trailing slashes allowed).
    static bool IsMasterServerAddress(std::string_view address);
    // The form of a page to link: http:// or https://, a host, printable ASCII without spaces.
    static bool IsWebPageAddress(std::string_view address);
    // What IsMasterServerAddress asks of an address, for the messages that refuse one.
    static constexpr std::string_view kMasterServerForm =
        "must be an http:// or https:// address without spaces, query, fragment, user name or password, "
        "and with a port (if any) from 1 to 65535";
    // The form of the master cipher's key and IV: 16 printable ASCII characters.
    static bool IsCipherText(std::string_view text);
};
