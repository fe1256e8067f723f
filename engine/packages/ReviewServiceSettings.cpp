/*
 * Turns a JSON document into settings leniently: a bad value is noted as text and its default
 * kept, while the rest is still read. readFile loads the file and passes the document to fromJson,
 * which reads the request and launch sections with one shared lambda and the dialog section on its
 * own. Problems are appended to the caller's list, which may already hold others.
 */
#include "engine/packages/ReviewServiceSettings.h"

#include "engine/scene/SceneFile.h"

namespace engine {
namespace {

std::string describe(const Json& j) {
    return j.is_string() ? "\"" + j.get<std::string>() + "\"" : j.dump();
}

// Compares exact, case-sensitive names and leaves out untouched when none matches. A new code must
// join this list before a settings file can use it.
bool parseCode(const std::string& name, ReviewErrorCode& out) {
    for (auto code :
         {ReviewErrorCode::NoError, ReviewErrorCode::ServiceUnavailable, ReviewErrorCode::StoreNotInstalled,
          ReviewErrorCode::InvalidRequest, ReviewErrorCode::InternalError})
        if (name == reviewErrorCodeName(code)) {
            out = code;
            return true;
        }
    return false;
}

} // namespace

ReviewServiceSettings ReviewServiceSettings::fromJson(const Json& doc, const std::string& label,
                                                      std::vector<std::string>& errors) {
    ReviewServiceSettings s;
    auto error = [&](const std::string& path, const std::string& what) {
        errors.push_back(label + ": " + path + ": " + what);
    };
    // The lookups below need an object, so anything else returns plain defaults.
    if (!doc.is_object()) {
        error("/", std::string("expected an object, got ") + doc.type_name());
        return s;
    }
    auto step = [&](const char* key, double& latency, ReviewErrorCode& code) {
        auto it = doc.find(key);
        // A missing section is no error: its latency and code keep their defaults.
        if (it == doc.end()) return;
        const std::string path = std::string("/") + key;
        if (!it->is_object()) {
            error(path, std::string("expected an object, got ") + it->type_name());
            return;
        }
        // For a request of {"latency": 2, "error": "Oops"}, the latency becomes 2, the code keeps
        // its default and one error is added at /request/error.
        for (auto k = it->begin(); k != it->end(); ++k) {
            if (k.key() == "latency") {
                if (k->is_number() && k->get<double>() >= 0.0)
                    latency = k->get<double>();
                else
                    error(path + "/latency", "expected seconds (0 or more), got " + describe(*k));
            } else if (k.key() == "error") {
                // The type test comes first because get<std::string> throws on a value that isn't
                // a string.
                if (!k->is_string() || !parseCode(k->get<std::string>(), code))
                    error(path + "/error", "expected NoError, ServiceUnavailable, StoreNotInstalled, "
                                           "InvalidRequest or InternalError, got " +
                                               describe(*k));
            } else {
                error(path + "/" + k.key(), "unknown key \"" + k.key() + "\"");
            }
        }
    };
    // Misspelt section names are caught here; the lookups below would simply miss them.
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "request" && it.key() != "launch" && it.key() != "dialog")
            error("/" + it.key(), "unknown key \"" + it.key() + "\"");
    step("request", s.requestLatency, s.requestError);
    step("launch", s.launchLatency, s.launchError);
    if (auto it = doc.find("dialog"); it != doc.end()) {
        if (!it->is_object()) {
            // showDialog keeps its default here, as it does for a show value that isn't a boolean.
            error("/dialog", std::string("expected an object, got ") + it->type_name());
        } else {
            for (auto k = it->begin(); k != it->end(); ++k) {
                if (k.key() != "show")
                    error("/dialog/" + k.key(), "unknown key \"" + k.key() + "\"");
                else if (!k->is_boolean())
                    error("/dialog/show", "expected true or false, got " + describe(*k));
                else
                    s.showDialog = k->get<bool>();
            }
        }
    }
    return s;
}

ReviewServiceSettings ReviewServiceSettings::readFile(const std::filesystem::path& file,
                                                      std::vector<std::string>& errors) {
    LoadReport report;
    // Problems go back to the caller through errors, and it decides whether to log them.
    report.logErrors = false;
    auto doc = Assets::readJson(file, report);
    for (auto& e : report.errors)
        errors.push_back(std::move(e));
    // With no document to read, the defaults go back and errors holds whatever readJson reported.
    if (!doc) return {};
    return fromJson(*doc, Assets::label(file), errors);
}

} // namespace engine
