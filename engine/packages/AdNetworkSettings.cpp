/*
 * Turns the ad network's JSON document into settings, starting from built-in values and
 * overwriting only what the document gives in a valid form. readFile() loads the document and
 * hands it to fromJson(), which walks its sections with a Reader; the Reader appends each problem
 * to the caller's error list instead of stopping. Sections are read in a fixed order because each
 * unit starts as a copy of the defaults, and house ad names are checked once everything is in
 * place. Afterwards unit() picks the settings that apply to an identifier.
 */
#include "engine/packages/AdNetworkSettings.h"

#include "engine/scene/SceneFile.h"

#include <initializer_list>
#include <string_view>

namespace engine {
namespace {

// Reads one document, naming the JSON path of every problem; bad values keep their defaults.
class Reader {
  public:
    Reader(const std::string& label, std::vector<std::string>& errors) : label_(label), errors_(errors) {}

    void error(const std::string& path, const std::string& what) {
        errors_.push_back(label_ + ": " + path + ": " + what);
    }

    // True when `j` is an object; reports keys not in `known`.
    bool object(const Json& j, const std::string& path, std::initializer_list<std::string_view> known) {
        if (!j.is_object()) {
            // The root has an empty path, shown as "/" in the message.
            error(path.empty() ? "/" : path, std::string("expected an object, got ") + j.type_name());
            return false;
        }
        // An unknown key is reported but does not fail the object, so the known keys beside it are
        // still read.
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool ok = false;
            for (auto k : known)
                ok = ok || k == it.key();
            if (!ok) error(path + "/" + it.key(), "unknown key \"" + it.key() + "\"");
        }
        return true;
    }

    // A missing key is no error and leaves `out` as the caller set it; the other readers below
    // treat optional keys the same way. Zero is accepted, a negative number is reported and
    // ignored.
    void seconds(const Json& parent, const char* key, const std::string& path, double& out) {
        auto it = parent.find(key);
        if (it == parent.end()) return;
        if (!it->is_number() || it->get<double>() < 0.0)
            error(path + "/" + key, std::string("expected seconds (0 or more), got ") + describe(*it));
        else
            out = it->get<double>();
    }

    void boolean(const Json& parent, const char* key, const std::string& path, bool& out) {
        auto it = parent.find(key);
        if (it == parent.end()) return;
        if (!it->is_boolean())
            error(path + "/" + key, "expected true or false, got " + describe(*it));
        else
            out = it->get<bool>();
    }

    void text(const Json& parent, const char* key, const std::string& path, std::string& out,
              bool required = false) {
        auto it = parent.find(key);
        if (it == parent.end()) {
            // Reported at the parent's path, since the key itself has no place in the document.
            if (required) error(path, std::string("missing key \"") + key + "\"");
            return;
        }
        if (!it->is_string())
            error(path + "/" + key, "expected a string, got " + describe(*it));
        else
            out = it->get<std::string>();
    }

    template <class Int>
    void integer(const Json& parent, const char* key, const std::string& path, Int& out) {
        auto it = parent.find(key);
        if (it == parent.end()) return;
        // A number written with a fraction part is refused even when it is whole: 12 passes, 12.0
        // does not.
        if (!it->is_number_integer())
            error(path + "/" + key, "expected a whole number, got " + describe(*it));
        else
            out = it->get<Int>();
    }

    // Fields the object leaves out keep what `out` already held, so a unit that gives only a code
    // keeps the message it took from the defaults.
    void adError(const Json& j, const std::string& path, AdError& out) {
        if (!object(j, path, {"code", "message"})) return;
        integer(j, "code", path, out.code);
        text(j, "message", path, out.message);
    }

    // Overlays one unit's keys on `out`, which the caller has already filled with the values to
    // fall back on. `allowFill` is false for the test units, where a "fill" key is an error
    // because fills() answers for them without reading the setting.
    void unit(const Json& j, const std::string& path, AdUnitSettings& out, bool allowFill) {
        if (!object(j, path, {"fill", "latency", "error", "openError", "paid", "houseAd"})) return;
        if (allowFill)
            boolean(j, "fill", path, out.fill);
        else if (j.contains("fill"))
            error(path + "/fill", "test units always fill");
        seconds(j, "latency", path, out.latency);
        if (auto it = j.find("error"); it != j.end()) adError(*it, path + "/error", out.error);
        if (auto it = j.find("openError"); it != j.end()) {
            // An explicit null removes an open error taken from the defaults; leaving the key out
            // keeps it.
            if (it->is_null()) {
                out.openError.reset();
            } else {
                // Built from a fresh AdError, unlike "error" above, so an inherited code or
                // message does not mix with the new one.
                AdError e;
                adError(*it, path + "/openError", e);
                out.openError = e;
            }
        }
        if (auto it = j.find("paid"); it != j.end() && object(*it, path + "/paid", {"value", "currency"})) {
            integer(*it, "value", path + "/paid", out.paid.value);
            text(*it, "currency", path + "/paid", out.paid.currencyCode);
        }
        text(j, "houseAd", path, out.houseAd);
    }

    // Strings are quoted as they stand; other values appear as their JSON text, so a message can
    // say: got -1.
    static std::string describe(const Json& j) {
        return j.is_string() ? "\"" + j.get<std::string>() + "\"" : j.dump();
    }

  private:
    const std::string& label_;
    std::vector<std::string>& errors_;
};

} // namespace

// The base that fromJson() overwrites, and the whole result when the file cannot be read.
AdNetworkSettings AdNetworkSettings::builtIn() {
    AdNetworkSettings s;
    s.adapters.adapters = {
        {"HouseAds", {AdapterState::Ready, "Serves the game's own house ads.", 12}},
        {"PartnerExchange", {AdapterState::NotReady, "No partner exchange is set up on this machine.", 0}},
    };
    s.testUnits.latency = 0.2;
    s.houseAds = {{"Tiny Havoc: Goat Rush", {0.36f, 0.72f, 0.27f, 1.0f}},
                  {"Tiny Havoc: Nap Time", {0.42f, 0.45f, 0.85f, 1.0f}},
                  {"Tiny Havoc: Toy Box", {0.93f, 0.55f, 0.18f, 1.0f}}};
    return s;
}

AdNetworkSettings AdNetworkSettings::fromJson(const Json& doc, const std::string& label,
                                              std::vector<std::string>& errors) {
    AdNetworkSettings s = builtIn();
    Reader r(label, errors);
    if (!r.object(doc, "",
                  {"initialization", "adapters", "defaults", "testUnits", "units", "interstitial", "rewarded",
                   "houseAds"}))
        return s;

    if (auto it = doc.find("initialization");
        it != doc.end() && r.object(*it, "/initialization", {"latency"}))
        r.seconds(*it, "latency", "/initialization", s.initializationLatency);

    if (auto it = doc.find("adapters"); it != doc.end()) {
        if (!it->is_array()) {
            r.error("/adapters", std::string("expected an array, got ") + it->type_name());
        } else {
            // A given list replaces the built-in adapters entirely, so an empty array leaves none.
            s.adapters.adapters.clear();
            for (size_t i = 0; i < it->size(); ++i) {
                const std::string path = "/adapters/" + std::to_string(i);
                const Json& a = (*it)[i];
                if (!r.object(a, path, {"name", "state", "description", "latency"})) continue;
                std::string name, state;
                // Fresh for each entry, so nothing carries over from the adapter before. An
                // unrecognised state is reported and the entry keeps the default one.
                AdapterStatus status;
                r.text(a, "name", path, name, true);
                r.text(a, "state", path, state, true);
                r.text(a, "description", path, status.description);
                r.integer(a, "latency", path, status.latencyMs);
                if (state == "ready")
                    status.state = AdapterState::Ready;
                else if (state == "notReady")
                    status.state = AdapterState::NotReady;
                else if (!state.empty())
                    r.error(path + "/state", "expected \"ready\" or \"notReady\", got \"" + state + "\"");
                // An adapter without a name is left out, because the name is what the status is
                // listed under.
                if (!name.empty()) s.adapters.adapters.emplace_back(name, status);
            }
        }
    }

    if (auto it = doc.find("houseAds"); it != doc.end()) {
        // An empty array is refused here, unlike for adapters, and the built-in house ads stay.
        if (!it->is_array() || it->empty()) {
            r.error("/houseAds", "expected an array of at least one house ad, got " + Reader::describe(*it));
        } else {
            // Collected aside and moved in only if at least one entry has a name, so a list of
            // broken entries cannot empty the rotation.
            std::vector<HouseAd> ads;
            for (size_t i = 0; i < it->size(); ++i) {
                const std::string path = "/houseAds/" + std::to_string(i);
                const Json& a = (*it)[i];
                if (!r.object(a, path, {"name", "color"})) continue;
                HouseAd ad;
                r.text(a, "name", path, ad.name, true);
                if (auto c = a.find("color"); c != a.end()) {
                    // The loader reports a bad color by throwing; catching it here adds the JSON
                    // path and lets the rest of the document be read. The ad itself stays in the
                    // list.
                    try {
                        WorldReferences refs;
                        FieldTraits<glm::vec4>::load(ad.color, *c, refs);
                    } catch (const DataError& e) {
                        r.error(path + "/color", e.what());
                    }
                }
                if (!ad.name.empty()) ads.push_back(ad);
            }
            if (!ads.empty()) s.houseAds = std::move(ads);
        }
    }

    // Must come before the units, which copy s.defaults as it is at that moment. The order of the
    // keys in the document does not matter.
    if (auto it = doc.find("defaults"); it != doc.end()) r.unit(*it, "/defaults", s.defaults, true);
    if (auto it = doc.find("testUnits"); it != doc.end()) r.unit(*it, "/testUnits", s.testUnits, false);
    if (auto it = doc.find("units"); it != doc.end()) {
        if (!it->is_object())
            r.error("/units", std::string("expected an object of unit identifiers, got ") + it->type_name());
        // The object test is part of the loop condition because only an object's iterator has a
        // key; for any other type the body never runs.
        for (auto u = it->begin(); it->is_object() && u != it->end(); ++u) {
            // With a default latency of 1.5, a unit that gives only "fill": false ends with
            // latency 1.5 and no fill. A unit whose value is not an object is reported and stored
            // as a plain copy of the defaults.
            AdUnitSettings unit = s.defaults;
            r.unit(*u, "/units/" + u.key(), unit, true);
            s.units[u.key()] = unit;
        }
    }

    if (auto it = doc.find("interstitial");
        it != doc.end() && r.object(*it, "/interstitial", {"closeAfter", "minInterval"})) {
        r.seconds(*it, "closeAfter", "/interstitial", s.interstitialCloseAfter);
        r.seconds(*it, "minInterval", "/interstitial", s.interstitialMinInterval);
    }
    if (auto it = doc.find("rewarded");
        it != doc.end() && r.object(*it, "/rewarded", {"countdown", "reward"})) {
        r.seconds(*it, "countdown", "/rewarded", s.rewardedCountdown);
        if (auto w = it->find("reward");
            w != it->end() && r.object(*w, "/rewarded/reward", {"type", "amount"})) {
            r.text(*w, "type", "/rewarded/reward", s.reward.type);
            // Read by hand because the amount may be a fraction, which integer() refuses, or
            // negative, which seconds() refuses.
            if (auto a = w->find("amount"); a != w->end()) {
                if (a->is_number())
                    s.reward.amount = a->get<double>();
                else
                    r.error("/rewarded/reward/amount", "expected a number, got " + Reader::describe(*a));
            }
        }
    }

    // A house ad named by a unit must exist, or the unit would serve nothing.
    auto checkHouseAd = [&](const AdUnitSettings& u, const std::string& path) {
        // An empty name means the unit pins no house ad and takes them in turn.
        if (u.houseAd.empty()) return;
        for (const auto& h : s.houseAds)
            if (h.name == u.houseAd) return;
        // Only reported: the name stays in the settings, and nextHouseAd() then falls back to the
        // rotation.
        r.error(path + "/houseAd", "no house ad named \"" + u.houseAd + "\"");
    };
    // These run after every section is read, so names are compared with the final list. A wrong
    // name in the defaults is reported again for each unit that inherits it.
    checkHouseAd(s.defaults, "/defaults");
    checkHouseAd(s.testUnits, "/testUnits");
    for (auto& [id, u] : s.units)
        checkHouseAd(u, "/units/" + id);
    return s;
}

AdNetworkSettings AdNetworkSettings::readFile(const std::filesystem::path& file,
                                              std::vector<std::string>& errors) {
    LoadReport report;
    report.logErrors = false; // the caller decides how to report
    auto doc = Assets::readJson(file, report);
    // Passed on before the result is checked, so the caller gets the read errors whether or not a
    // document came back.
    for (auto& e : report.errors)
        errors.push_back(std::move(e));
    if (!doc) return builtIn();
    return fromJson(*doc, Assets::label(file), errors);
}

// Test units are matched first, so an entry for one under "units" has no effect here. An
// identifier with no entry gets the defaults. The reference points into these settings, so copy it
// if it must outlast their replacement.
const AdUnitSettings& AdNetworkSettings::unit(const std::string& unitId) const {
    if (AdTestUnits::isTestUnit(unitId)) return testUnits;
    auto it = units.find(unitId);
    return it == units.end() ? defaults : it->second;
}

} // namespace engine
