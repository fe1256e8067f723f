#pragma once

#include "engine/core/Fields.h"

#include <cstdint>
#include <glm/vec4.hpp>
#include <string>
#include <utility>
#include <vector>

namespace engine {

/// The formats the local ad network serves.
enum class AdFormat { Banner, MediumRectangle, Interstitial, Rewarded, AppOpen };

/// Where a banner sits on the screen (anchored to the window's edges, centred along them).
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

template <> struct EnumNames<AdPosition> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"Top",        "Bottom",      "TopLeft", "TopRight",
                                            "BottomLeft", "BottomRight", "Center"};
};

/// A banner's size in density-independent pixels (the view scales it to the window).
struct AdSize {
    int width = 320;
    int height = 50;
    static constexpr AdSize banner() { return {320, 50}; }
    static constexpr AdSize mediumRectangle() { return {300, 250}; }
    friend bool operator==(const AdSize&, const AdSize&) = default;
};

/// Why a load or a showing failed: a numeric code and a message.
struct AdError {
    int code = 0;
    std::string message;
    /// "No fill. (code 3)": what the game logs after its own message.
    std::string text() const { return message + " (code " + std::to_string(code) + ")"; }
};

/// Revenue of one impression: micro-units of `currencyCode` (1'000'000 = one unit).
struct AdValue {
    int64_t value = 0;
    std::string currencyCode = "USD";
};

/// What a rewarded ad pays when watched to the end.
struct AdReward {
    std::string type = "coins";
    double amount = 1.0;
};

/// A mediation adapter as initialisation reports it.
enum class AdapterState { NotReady, Ready };

struct AdapterStatus {
    AdapterState state = AdapterState::NotReady;
    std::string description;
    int latencyMs = 0; ///< how long the adapter took to start
};

/// Initialisation's result: every mediation adapter by name, in the settings file's order.
struct InitializationStatus {
    std::vector<std::pair<std::string, AdapterStatus>> adapters;
};

/// A load request; the local network needs no targeting.
struct AdRequest {};

/// One of the game's own house ads, the creatives the local network serves.
struct HouseAd {
    std::string name;
    glm::vec4 color{1.0f};
};

/// The network's own test units: they always fill (unless fill is forced off for a test run).
struct AdTestUnits {
    static constexpr const char* appOpen = "local-test/app-open";
    static constexpr const char* banner = "local-test/banner";
    static constexpr const char* interstitial = "local-test/interstitial";
    static constexpr const char* rewarded = "local-test/rewarded";
    /// True for any of the four.
    static bool isTestUnit(const std::string& unit) {
        return unit == appOpen || unit == banner || unit == interstitial || unit == rewarded;
    }
};

/// "banner", "medium rectangle", "interstitial", "rewarded", "app open".
inline const char* adFormatName(AdFormat f) {
    switch (f) {
    case AdFormat::Banner:
        return "banner";
    case AdFormat::MediumRectangle:
        return "medium rectangle";
    case AdFormat::Interstitial:
        return "interstitial";
    case AdFormat::Rewarded:
        return "rewarded";
    case AdFormat::AppOpen:
        return "app open";
    }
    return "?";
}

} // namespace engine
