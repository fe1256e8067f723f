#pragma once

#include "engine/core/Fields.h"
#include "engine/scene/SceneFile.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// Reads the game's data catalogues (assets/data/*.json) by path under the assets folder.
///
/// A catalogue file is one JSON object: "type" names the catalogue ("PlayerCardList",
/// "EnemyCardList", "LevelCardList", "LevelObjectives") and every other key is a field of it.
/// Reading is strict: a malformed file, a wrong or missing "type", an unknown or missing field, a value
/// of the wrong kind, an unknown enumeration name and a broken content rule (T::validate) are errors
/// naming the file and the JSON path ("assets/data/PlayerCardList.json: /BabyData/1/Name: unknown
/// value \"Goat\""), and a file with any error gives no catalogue at all.
/// Loaded catalogues are shared and cached by path; so are failures (a bad file is read once, and
/// every later load of it reports the same errors).
class CatalogueLoader {
public:
    using Problems = std::vector<std::pair<std::string, std::string>>; ///< {JSON path, message}

    /// The catalogue at `relativePath` ("data/PlayerCardList.json"), or nullptr with the errors in `report`.
    template <class T> static std::shared_ptr<const T> load(std::string_view relativePath, engine::LoadReport& report) {
        auto entry = cached(relativePath, T::kTypeName, [](const engine::Json& j, const std::string& label,
                                                          std::vector<std::string>& errors) {
            auto out = std::make_shared<T>();
            if (!parseInto(*out, j, T::kTypeName, label, errors)) return std::shared_ptr<const void>();
            return std::shared_ptr<const void>(std::move(out));
        });
        for (const auto& e : entry.errors) report.add(e);
        return std::static_pointer_cast<const T>(entry.data);
    }

    /// Checks one file for the asset validator: a file whose "type" names a catalogue is read strictly
    /// (uncached); any other JSON file only has to parse.
    static void check(const std::filesystem::path& file, engine::LoadReport& report);

    /// Forgets every cached catalogue (after files changed, or the assets root moved).
    static void clearCache();

    /// Adds a problem when `path` is not a relative path inside the assets folder (or is empty while `required`).
    static void checkAssetPath(const std::string& path, const std::string& pointer, bool required, Problems& problems);

    /// Loads `json` into `out` strictly; false with the errors (labelled with `label`) in `errors`.
    template <class T>
    static bool parseInto(T& out, const engine::Json& json, const char* typeName, const std::string& label,
                          std::vector<std::string>& errors) {
        engine::Json fields;
        if (!checkHeader(json, typeName, label, errors, fields)) return false;
        try {
            engine::FieldTraits<T>::load(out, fields, refs());
        } catch (const engine::DataError& e) {
            errors.push_back(located(label, e.path, e.what()));
            return false;
        }
        const engine::Json saved = engine::FieldTraits<T>::save(out, refs());
        if (auto missing = firstMissing(saved, fields, ""); !missing.empty()) {
            errors.push_back(located(label, missing, "missing field"));
            return false;
        }
        Problems problems;
        out.validate(problems);
        for (const auto& [pointer, message] : problems) errors.push_back(located(label, pointer, message));
        return problems.empty();
    }

private:
    struct Entry {
        std::shared_ptr<const void> data;
        std::vector<std::string> errors;
    };
    using Parser = std::shared_ptr<const void> (*)(const engine::Json&, const std::string&, std::vector<std::string>&);

    static Entry cached(std::string_view relativePath, const char* typeName, Parser parse);
    static bool checkHeader(const engine::Json& json, const char* typeName, const std::string& label,
                            std::vector<std::string>& errors, engine::Json& fields);
    /// The JSON path of the first key `saved` has and `given` lacks, or "".
    static std::string firstMissing(const engine::Json& saved, const engine::Json& given, const std::string& path);
    static std::string located(const std::string& label, const std::string& pointer, const std::string& message);
    static engine::ReferenceContext& refs();
};
