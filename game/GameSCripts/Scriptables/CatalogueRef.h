#pragma once

#include "engine/core/Fields.h"
#include "engine/scene/SceneFile.h"
#include "game/GameSCripts/Scriptables/CatalogueLoader.h"

#include <memory>
#include <string>

/// A component field holding a data catalogue. In a scene file it is the catalogue's path under the
/// assets folder ("data/PlayerCardList.json") or null; the catalogue is read (strictly, see
/// CatalogueLoader) when the field loads, and a catalogue with errors leaves the field empty.
template <class T> class CatalogueRef {
public:
    CatalogueRef() = default;
    CatalogueRef(std::string path, std::shared_ptr<const T> data) : path_(std::move(path)), data_(std::move(data)) {}

    /// Reads `path` now; an empty reference (errors logged) when it cannot be read.
    static CatalogueRef load(const std::string& path) {
        engine::LoadReport report;
        auto data = CatalogueLoader::load<T>(path, report);
        return CatalogueRef(path, std::move(data));
    }

    const T* get() const { return data_.get(); }
    const T* operator->() const { return data_.get(); }
    explicit operator bool() const { return data_ != nullptr; }
    /// The path the field names (kept even when the file could not be read).
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::shared_ptr<const T> data_;
};

template <class T> struct engine::FieldTraits<CatalogueRef<T>> {
    static constexpr const char* name = "catalogue";
    static Json save(const CatalogueRef<T>& v, ReferenceContext&) { return v.path().empty() ? Json(nullptr) : Json(v.path()); }
    static void load(CatalogueRef<T>& v, const Json& j, ReferenceContext&) {
        if (j.is_null()) {
            v = CatalogueRef<T>();
            return;
        }
        if (!j.is_string()) detail::throwShape("a catalogue path", j);
        LoadReport quiet;
        quiet.logErrors = false; // the scene's own report logs the error below, with the field's place
        auto data = CatalogueLoader::load<T>(j.get<std::string>(), quiet);
        if (!data) {
            std::string message = quiet.errors.empty() ? "cannot be read" : quiet.errors.front();
            if (quiet.errors.size() > 1) message += " (and " + std::to_string(quiet.errors.size() - 1) + " more)";
            throw DataError(message);
        }
        v = CatalogueRef<T>(j.get<std::string>(), std::move(data));
    }
};
