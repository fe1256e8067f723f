/*
 * Turns catalogue files into shared, typed objects or lists of errors. A load goes through
 * `cached`, which resolves the path, looks in the cache and otherwise reads and parses the file;
 * `check` takes the same strict parse but skips the cache. The parse in the header relies on
 * checkHeader for the type and on firstMissing for left-out fields. The cache is shared by the
 * whole process and guarded by one mutex.
 */
#include "game/GameSCripts/Scriptables/CatalogueLoader.h"

#include "game/GameSCripts/CaptionFeed.h"

#include "game/Ads/CrossPromo/BC_CustomAdData.h"
#include "game/GameSCripts/Mainmenu/StoreLinks.h"
#include "game/GameSCripts/Scriptables/EnemyCardList.h"
#include "game/GameSCripts/Scriptables/LevelCardList.h"
#include "game/GameSCripts/Scriptables/LevelObjectives.h"
#include "game/GameSCripts/Scriptables/PlayerCardList.h"

#include <map>
#include <mutex>

using engine::DataError;
using engine::Json;
using engine::LoadReport;

namespace {

// Catalogues hold no object references: a path string is only ever an asset path.
class NoObjectReferences : public engine::ReferenceContext {
public:
    // parseInto catches this DataError and turns it into an error naming the file and field.
    engine::GameObject* resolveObject(const Json&) override { throw DataError("a catalogue cannot refer to scene objects"); }
    Json describeObject(const engine::GameObject& object) override { return object.path(); }
};

// Both maps are written together under the same key. A null pointer in byPath is a remembered
// failure, not an absent entry. The data is stored without its type, so the type name in the key
// is what keeps the cast in `load` valid.
struct Cache {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const void>, std::less<>> byPath; // key: type + '\n' + file
    std::map<std::string, std::vector<std::string>, std::less<>> errorsByPath;
};

Cache& cache() {
    static Cache c;
    return c;
}

// True means the type matched, not that the file is valid; errors go to `report`. The parsed
// object is thrown away.
template <class T> bool checkAs(const Json& json, const std::string& label, LoadReport& report) {
    auto type = json.find("type");
    if (type == json.end() || !type->is_string() || type->get<std::string>() != T::kTypeName) return false;
    T out;
    std::vector<std::string> errors;
    CatalogueLoader::parseInto(out, json, T::kTypeName, label, errors);
    for (auto& e : errors) report.add(std::move(e));
    return true;
}

} // namespace

engine::ReferenceContext& CatalogueLoader::refs() {
    static NoObjectReferences r;
    return r;
}

std::string CatalogueLoader::located(const std::string& label, const std::string& pointer, const std::string& message) {
    return pointer.empty() ? label + ": " + message : label + ": " + pointer + ": " + message;
}

CatalogueLoader::Entry CatalogueLoader::cached(std::string_view relativePath, const char* typeName, Parser parse) {
    const auto file = engine::Assets::resolve(relativePath);
    // Keyed by the file itself, so pointing the assets root elsewhere never serves another folder's copy.
    const std::string key = std::string(typeName) + '\n' + (file ? file->string() : std::string(relativePath));
    Cache& c = cache();
    {
        // The lock is released before reading and parsing. std::mutex is not recursive, so a parse
        // that loaded another catalogue would otherwise deadlock. Two threads may therefore both
        // read a new file, and the later one's entry stays.
        std::lock_guard lock(c.mutex);
        if (auto it = c.byPath.find(key); it != c.byPath.end()) return {it->second, c.errorsByPath[key]};
    }
    Entry entry{nullptr, {}};
    if (!file) {
        // This failure is cached too, under the relative path as given.
        entry.errors.push_back(std::string(relativePath) + ": a catalogue path must stay inside the assets folder");
    } else {
        LoadReport read;
        // The errors are handed back in the entry, and `load` adds them to the caller's report on
        // every call, cached or not.
        read.logErrors = false;
        if (auto json = engine::Assets::readJson(*file, read))
            entry.data = parse(*json, engine::Assets::label(*file), entry.errors);
        for (auto& e : read.errors) entry.errors.push_back(std::move(e));
    }
    std::lock_guard lock(c.mutex);
    c.byPath[key] = entry.data;
    c.errorsByPath[key] = entry.errors;
    return entry;
}

bool CatalogueLoader::checkHeader(const Json& json, const char* typeName, const std::string& label,
                                  std::vector<std::string>& errors, Json& fields) {
    if (!json.is_object()) {
        errors.push_back(located(label, "", std::string("expected an object, got ") + json.type_name()));
        return false;
    }
    auto type = json.find("type");
    if (type == json.end()) {
        errors.push_back(located(label, "/type", std::string("missing: a catalogue names its type (\"") + typeName + "\")"));
        return false;
    }
    if (!type->is_string() || type->get<std::string>() != typeName) {
        errors.push_back(located(label, "/type", "expected \"" + std::string(typeName) + "\", got " + type->dump()));
        return false;
    }
    // "type" is removed from a copy, since the strict field loading would take it for an unknown
    // field.
    fields = json;
    fields.erase("type");
    return true;
}

// `saved` is the loaded object written out again, so a key found there but not in `given` was
// never supplied and kept its default. Saved {"A": 1, "B": 2} against given {"A": 1} returns "/B".
// Arrays of different lengths are not compared, and the search stops at the first gap.
std::string CatalogueLoader::firstMissing(const Json& saved, const Json& given, const std::string& path) {
    if (saved.is_object() && given.is_object()) {
        for (auto it = saved.begin(); it != saved.end(); ++it) {
            auto g = given.find(it.key());
            if (g == given.end()) return path + "/" + it.key();
            if (auto deeper = firstMissing(it.value(), *g, path + "/" + it.key()); !deeper.empty()) return deeper;
        }
    } else if (saved.is_array() && given.is_array() && saved.size() == given.size()) {
        for (size_t i = 0; i < saved.size(); ++i)
            if (auto deeper = firstMissing(saved[i], given[i], path + "/" + std::to_string(i)); !deeper.empty())
                return deeper;
    }
    return "";
}

// An empty path is a problem only when `required`; otherwise it means no file is named.
void CatalogueLoader::checkAssetPath(const std::string& path, const std::string& pointer, bool required, Problems& problems) {
    if (path.empty()) {
        if (required) problems.emplace_back(pointer, "must name a file under the assets folder");
        return;
    }
    if (!engine::Assets::resolve(path)) problems.emplace_back(pointer, "\"" + path + "\" leaves the assets folder");
}

void CatalogueLoader::check(const std::filesystem::path& file, LoadReport& report) {
    // The store links are settings, not a catalogue, and are checked by their own rules.
    if (file.filename() == "StoreLinks.json") {
        StoreLinks::Check(file, report);
        return;
    }
    if (file.filename() == "Captions.json") {
        CaptionFeed::Check(file, report);
        return;
    }
    auto json = engine::Assets::readJson(file, report);
    // JSON that parses but is not an object passes without an error.
    if (!json || !json->is_object()) return;
    const std::string label = engine::Assets::label(file);
    if (checkAs<PlayerCardList>(*json, label, report)) return;
    if (checkAs<EnemyCardList>(*json, label, report)) return;
    if (checkAs<LevelCardList>(*json, label, report)) return;
    if (checkAs<LevelObjectives>(*json, label, report)) return;
    // The result is ignored: a file matching none of the types only had to parse. A new catalogue
    // type needs its own line here to be checked strictly.
    checkAs<BC_CustomAdData>(*json, label, report);
}

// Catalogues already handed out stay alive through their shared pointers; only later loads read
// the files again. Both maps are cleared under one lock, so no thread sees data without its
// errors.
void CatalogueLoader::clearCache() {
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    c.byPath.clear();
    c.errorsByPath.clear();
}
