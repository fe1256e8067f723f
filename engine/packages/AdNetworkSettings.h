#pragma once

#include "engine/core/Fields.h"
#include "engine/packages/AdNetworkTypes.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// How the local network answers loads for one unit identifier.
struct AdUnitSettings {
    bool fill = true;                 ///< false: every load of the unit fails with `error`
    double latency = 0.5;             ///< seconds of real time from the load call to its callback
    AdError error{3, "No fill."};     ///< the failure of a load that does not fill
    std::optional<AdError> openError; ///< set: every showing of the unit's ads fails to open with it
    AdValue paid{1200, "USD"};        ///< revenue reported with each impression
    std::string houseAd;              ///< name of the house ad to serve; empty takes turns through the list
};

/// Everything the local ad network reads from its settings file (assets/ads/network.json):
///
///   { "initialization": { "latency": 0.4 },                       seconds until initialize completes
///     "adapters": [ { "name": "HouseAds", "state": "ready" | "notReady",
///                     "description": "…", "latency": 12 } ],      the status map, in this order
///     "defaults":  { <unit> },                                     units the file does not list
///     "testUnits": { <unit> without "fill" },                      the network's test units always fill
///     "units": { "<unit id>": { <unit> } },                        per identifier; absent keys take
///     "defaults"
///     "interstitial": { "closeAfter": 2,                           seconds before the close button shows
///                       "minInterval": 120 },                      seconds from one interstitial on
///                                                                  screen to the next (0: no cap)
///     "rewarded": { "countdown": 5, "reward": { "type": "coins", "amount": 1 } },
///     "houseAds": [ { "name": "…", "color": [r, g, b, a] } ] }     the creatives, at least one
///
/// <unit>: { "fill": true, "latency": 0.5, "error": { "code": 3, "message": "No fill." },
///           "openError": null | { "code": …, "message": … }, "paid": { "value": 1200, "currency": "USD" },
///           "houseAd": "<a name from houseAds>" }. Every key is optional; unknown keys are errors.
struct AdNetworkSettings {
    double initializationLatency = 0.4;
    InitializationStatus adapters;
    AdUnitSettings defaults;
    AdUnitSettings testUnits;
    std::map<std::string, AdUnitSettings, std::less<>> units;
    double interstitialCloseAfter = 2.0; ///< seconds
    /// Seconds after an interstitial goes on screen during which no other interstitial, nor an app-open
    /// ad, may show (real networks cap them so); 0 lifts the cap.
    double interstitialMinInterval = 120.0;
    double rewardedCountdown = 5.0;      ///< seconds
    AdReward reward;
    std::vector<HouseAd> houseAds;

    /// Two adapters (one ready, one not), every unit filling after 0.5 s, three house ads.
    static AdNetworkSettings builtIn();
    /// Reads the settings document; each problem adds one line "LABEL: /json/path: what" to `errors`
    /// and leaves that value at its built-in default.
    static AdNetworkSettings fromJson(const Json& document, const std::string& label,
                                      std::vector<std::string>& errors);
    /// Reads a settings file; an unreadable file gives one error line and the built-in settings.
    static AdNetworkSettings readFile(const std::filesystem::path& file, std::vector<std::string>& errors);

    /// The settings of `unit`: the test units', its own entry, or the defaults.
    const AdUnitSettings& unit(const std::string& unitId) const;
};

} // namespace engine
