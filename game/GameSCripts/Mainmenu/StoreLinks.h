#pragma once

#include "engine/scene/SceneFile.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// The store pages the menus open (rate us, more games, the other app). Host and identifiers are
/// settings in assets/data/StoreLinks.json:
///   {"storeHost": "https://store.example", "appId": "…", "developerId": "…", "otherAppId": "…",
///    "language": "en", "country": "US"}
/// Addresses are built with percent-encoded query values and opened by running the desktop's link
/// opener with an argument vector (never through a shell). A link that cannot be opened is told to
/// the player by the menus (MenuNotice), so they are never left with a button that does nothing.
class StoreLinks {
  public:
    /// The program that opens links, looked up on PATH ("xdg-open"); a scenario names a missing one
    /// to play a machine that has none.
    static inline std::string openerProgram = "xdg-open";

    struct Settings {
        std::string storeHost, appId, developerId, otherAppId;
        std::string language = "en", country = "US";
    };
    using Query = std::vector<std::pair<std::string, std::string>>;
    /// Runs a program with its arguments; false when it could not be started.
    using Opener = std::function<bool(const std::vector<std::string>& argv)>;

    /// The settings from `relativePath` under the assets folder; a missing or broken file logs one
    /// error and gives empty settings (every link then refuses to open); so does a storeHost that is
    /// not "https://" and a plain host name.
    static Settings Load(std::string_view relativePath = "data/StoreLinks.json");
    /// The settings of `document` (from the file labelled `label`); each problem (a wrong kind, an
    /// unknown key, a host that is not https:// and plain) goes to `problems`, and a bad host is dropped.
    static Settings Parse(const engine::Json& document, const std::string& label, std::vector<std::string>& problems);
    /// For the asset validator: the problems Load would log, as errors of `report`.
    static void Check(const std::filesystem::path& file, engine::LoadReport& report);

    /// Query values with every byte outside A-Z a-z 0-9 - . _ ~ written as %XX.
    static std::string PercentEncode(std::string_view value);
    /// host + path + "?" + key=value&…; "" when the host is not "https://" and a plain host name
    /// (letters, digits, dots, hyphens; a trailing slash is allowed).
    static std::string BuildUrl(std::string_view host, std::string_view path, const Query& query);

    /// The app-details page of this app ("/store/apps/details", id = appId).
    static std::string RateUsUrl(const Settings& s);
    /// The maker's developer page ("/store/apps/dev", id, hl, gl).
    static std::string MoreGamesUrl(const Settings& s);
    /// The app-details page of the maker's other app (id, hl, gl).
    static std::string OtherAppUrl(const Settings& s);

    /// Opens `url` with the link opener; false (and one logged line) for an empty url, no opener on
    /// the machine or an opener that cannot be started.
    static bool Open(const std::string& url);
    /// The addresses whose opener has ended in failure since the last call (it ran but had nothing to
    /// show the page with); openers that ended are reaped. Cheap: the menus call it every frame.
    static std::vector<std::string> TakeFailedOpens();

    /// Replaces how programs are started (tests); an empty function restores fork/exec.
    static void SetOpener(Opener opener);

  private:
    static bool Spawn(const std::vector<std::string>& argv, const std::string& url);
};
