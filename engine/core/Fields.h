#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <limits>
#include <vector>

namespace engine {

using Json = nlohmann::json;

/// A data error found while reading a field: `path` is the JSON path below the field, built up as
/// the error travels out of nested lists and records ("/3/speed").
class DataError : public std::runtime_error {
public:
    explicit DataError(const std::string& message, std::string path = "")
        : std::runtime_error(message), path(std::move(path)) {}
    std::string path;
};

/// Turns object references into JSON and back while fields are saved or loaded. The scene loader
/// resolves paths within the file being loaded; cloning maps originals to their copies.
class ReferenceContext {
public:
    virtual ~ReferenceContext() = default;
    /// The object named by `value` (a path or an id); throws DataError when it names nothing.
    virtual GameObject* resolveObject(const Json& value) = 0;
    virtual Json describeObject(const GameObject& object) = 0;
};

/// Reads and writes one C++ field type as JSON.
class FieldCodec {
public:
    virtual ~FieldCodec() = default;
    virtual Json save(const void* field, ReferenceContext& refs) const = 0;
    /// Throws DataError on a value of the wrong shape; the field is left as it was.
    virtual void load(void* field, const Json& value, ReferenceContext& refs) const = 0;
    virtual const char* typeName() const = 0;
};

template <class T, class Enable = void> struct FieldTraits; // specialised below for every field type

/// Enumerations save as their names when EnumNames<E> is specialised with a `names` array, else as ints.
template <class E> struct EnumNames {
    static constexpr bool defined = false;
};

class FieldVisitor;

/// What a field accepts beyond its type, declared next to the field:
/// `v("size", size, FieldRule::range(1, 10000))`. Loading refuses a value outside it (a number, or each
/// number of a list or vector); saving, cloning and listing ignore it.
struct FieldRule {
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    /// A further check of the value as written (asset names): an error text, or empty when fine.
    std::string (*check)(const Json& value) = nullptr;

    static constexpr FieldRule range(double lo, double hi) { return FieldRule{lo, hi, nullptr}; }
    static constexpr FieldRule atLeast(double lo) {
        return FieldRule{lo, std::numeric_limits<double>::infinity(), nullptr};
    }
    static constexpr FieldRule checked(std::string (*f)(const Json&)) {
        return FieldRule{-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(), f};
    }
    /// Throws DataError (with the JSON path below the field) when `value` breaks the rule.
    void enforce(const Json& value) const;
};

/// Bounds shared by many fields of the engine and the game.
namespace rules {
inline constexpr FieldRule kSeconds = FieldRule::range(0, 24 * 3600);  ///< delays, durations, lifetimes
inline constexpr FieldRule kLength = FieldRule::range(1e-3, 1e4);      ///< radii and sizes in metres: never zero
inline constexpr FieldRule kCount = FieldRule::range(0, 100000);       ///< things counted or made
inline constexpr FieldRule kPosition = FieldRule::range(-1e4, 1e4);   ///< points and offsets in metres
} // namespace rules

template <class T>
concept FieldRecord = requires(T& t, FieldVisitor& v) { t.visitFields(v); } && !std::is_base_of_v<Component, T>;

template <class T> const FieldCodec& codecFor();

/// Visits the fields of a component or record, one call per field, in a fixed order.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    template <class T> void operator()(const char* name, T& field) { visit(name, &field, codecFor<T>()); }
    template <class T> void operator()(const char* name, T& field, const FieldRule& rule) {
        visitRuled(name, &field, codecFor<T>(), rule);
    }
    /// A field with accessors: read through `get`, and written back through `set` if the visitor writes.
    template <class T, class Get, class Set> void property(const char* name, Get get, Set set) {
        T value = get();
        visit(name, &value, codecFor<T>());
        if (writes()) set(value);
    }
    template <class T, class Get, class Set> void property(const char* name, Get get, Set set, const FieldRule& rule) {
        T value = get();
        visitRuled(name, &value, codecFor<T>(), rule);
        if (writes()) set(value);
    }
    virtual void visit(const char* name, void* field, const FieldCodec& codec) = 0;
    /// A field with a rule; visitors that do not load see it as any other field.
    virtual void visitRuled(const char* name, void* field, const FieldCodec& codec, const FieldRule&) {
        visit(name, field, codec);
    }
    /// True for visitors that change fields (loading, scenario writes).
    virtual bool writes() const { return false; }
};

namespace detail {
[[noreturn]] void throwShape(const char* expected, const Json& got);
/// "4294967396 is out of range (0 to 100)".
[[noreturn]] void throwRange(const Json& got, double min, double max);
/// A JSON number that is finite and fits T (1e300 does not fit a float); throws DataError otherwise.
template <class T> T finiteNumber(const Json& j) {
    if (!j.is_number()) throwShape("a number", j);
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
        throwRange(j, -static_cast<double>(std::numeric_limits<T>::max()), static_cast<double>(std::numeric_limits<T>::max()));
    return static_cast<T>(d);
}
Json saveRecord(void* record, void (*visitFields)(void*, FieldVisitor&), ReferenceContext& refs);
void loadRecord(void* record, void (*visitFields)(void*, FieldVisitor&), const Json& value, ReferenceContext& refs);
} // namespace detail

template <class T> struct FieldTraits<T, std::enable_if_t<std::is_same_v<T, bool>>> {
    static constexpr const char* name = "bool";
    static Json save(const T& v, ReferenceContext&) { return v; }
    static void load(T& v, const Json& j, ReferenceContext&) {
        if (!j.is_boolean()) detail::throwShape("a boolean", j);
        v = j.get<bool>();
    }
};

template <class T> struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static constexpr const char* name = "int";
    static Json save(const T& v, ReferenceContext&) { return v; }
    [[noreturn]] static void OutOfRange(const Json& j) {
        detail::throwRange(j, static_cast<double>(std::numeric_limits<T>::min()),
                           static_cast<double>(std::numeric_limits<T>::max()));
    }
    // A value that does not fit T is an error, never cut down to it.
    static void load(T& v, const Json& j, ReferenceContext&) {
        if (j.is_number_unsigned()) {
            const auto u = j.get<std::uint64_t>();
            if (!std::in_range<T>(u)) OutOfRange(j);
            v = static_cast<T>(u);
        } else if (j.is_number_integer()) {
            const auto i = j.get<std::int64_t>();
            if (!std::in_range<T>(i)) OutOfRange(j);
            v = static_cast<T>(i);
        } else if (j.is_number_float()) {
            const double d = j.get<double>();
            if (!std::isfinite(d) || d != std::trunc(d)) detail::throwShape("an integer", j);
            // 2^digits is exact in a double, unlike the type's maximum for 64 bits.
            const double above = std::ldexp(1.0, std::numeric_limits<T>::digits);
            if (d < static_cast<double>(std::numeric_limits<T>::min()) || d >= above)
                OutOfRange(j);
            v = static_cast<T>(d);
        } else {
            detail::throwShape("an integer", j);
        }
    }
};

template <class T> struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static constexpr const char* name = "float";
    static Json save(const T& v, ReferenceContext&) { return v; }
    static void load(T& v, const Json& j, ReferenceContext&) { v = detail::finiteNumber<T>(j); }
};

template <> struct FieldTraits<std::string> {
    static constexpr const char* name = "string";
    static Json save(const std::string& v, ReferenceContext&) { return v; }
    static void load(std::string& v, const Json& j, ReferenceContext&) {
        if (!j.is_string()) detail::throwShape("a string", j);
        v = j.get<std::string>();
    }
};

template <class T> struct FieldTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
    static constexpr const char* name = "enum";
    static Json save(const T& v, ReferenceContext&) {
        if constexpr (EnumNames<T>::defined) {
            auto i = static_cast<size_t>(v);
            if (i < std::size(EnumNames<T>::names)) return EnumNames<T>::names[i];
        }
        return static_cast<long long>(v);
    }
    static void load(T& v, const Json& j, ReferenceContext&) {
        static_assert(EnumNames<T>::defined, "an enum field needs EnumNames<E>, so that loading knows its values");
        if (j.is_number_integer()) {
            const auto i = j.get<long long>();
            const auto count = static_cast<long long>(std::size(EnumNames<T>::names));
            if (i < 0 || i >= count) detail::throwRange(j, 0, count - 1);
            v = static_cast<T>(i);
            return;
        }
        {
            if (j.is_string()) {
                for (size_t i = 0; i < std::size(EnumNames<T>::names); ++i)
                    if (j.get<std::string>() == EnumNames<T>::names[i]) {
                        v = static_cast<T>(i);
                        return;
                    }
                throw DataError("unknown value \"" + j.get<std::string>() + "\"");
            }
        }
        detail::throwShape("an enumeration value", j);
    }
};

template <int N, class V> struct VectorTraits {
    static constexpr const char* name = "vector";
    static Json save(const V& v, ReferenceContext&) {
        Json a = Json::array();
        for (int i = 0; i < N; ++i) a.push_back(v[i]);
        return a;
    }
    static void load(V& v, const Json& j, ReferenceContext&) {
        if (!j.is_array() || j.size() != static_cast<size_t>(N))
            detail::throwShape(N == 2 ? "an array of 2 numbers" : N == 3 ? "an array of 3 numbers" : "an array of 4 numbers", j);
        V out = v;
        for (int i = 0; i < N; ++i) {
            if (!j[static_cast<size_t>(i)].is_number()) detail::throwShape("a number", j[static_cast<size_t>(i)]);
            out[i] = detail::finiteNumber<float>(j[static_cast<size_t>(i)]);
        }
        v = out;
    }
};
template <> struct FieldTraits<glm::vec2> : VectorTraits<2, glm::vec2> {};
template <> struct FieldTraits<glm::vec3> : VectorTraits<3, glm::vec3> {};
template <> struct FieldTraits<glm::vec4> : VectorTraits<4, glm::vec4> {};

/// Rotations save as Euler degrees [x, y, z]; [x, y, z, w] quaternions load too.
template <> struct FieldTraits<glm::quat> {
    static constexpr const char* name = "rotation";
    static Json save(const glm::quat& q, ReferenceContext& refs);
    static void load(glm::quat& q, const Json& j, ReferenceContext& refs);
};

template <class T> struct FieldTraits<std::vector<T>> {
    static constexpr const char* name = "list";
    static Json save(const std::vector<T>& v, ReferenceContext& refs) {
        Json a = Json::array();
        for (const auto& item : v) a.push_back(FieldTraits<T>::save(item, refs));
        return a;
    }
    static void load(std::vector<T>& v, const Json& j, ReferenceContext& refs) {
        if (!j.is_array()) detail::throwShape("an array", j);
        std::vector<T> out(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            try {
                FieldTraits<T>::load(out[i], j[i], refs);
            } catch (DataError& e) {
                e.path = "/" + std::to_string(i) + e.path;
                throw;
            }
        }
        v = std::move(out);
    }
};

template <class T, size_t N> struct FieldTraits<std::array<T, N>> {
    static constexpr const char* name = "array";
    static Json save(const std::array<T, N>& v, ReferenceContext& refs) {
        Json a = Json::array();
        for (const auto& item : v) a.push_back(FieldTraits<T>::save(item, refs));
        return a;
    }
    static void load(std::array<T, N>& v, const Json& j, ReferenceContext& refs) {
        if (!j.is_array() || j.size() != N) detail::throwShape("an array of fixed length", j);
        for (size_t i = 0; i < N; ++i) {
            try {
                FieldTraits<T>::load(v[i], j[i], refs);
            } catch (DataError& e) {
                e.path = "/" + std::to_string(i) + e.path;
                throw;
            }
        }
    }
};

/// Object references save as a path (or null); component references name the object that holds the
/// component, whose type the field gives.
template <> struct FieldTraits<Handle<GameObject>> {
    static constexpr const char* name = "object";
    static Json save(const Handle<GameObject>& h, ReferenceContext& refs) {
        return h ? refs.describeObject(*h.get()) : Json(nullptr);
    }
    static void load(Handle<GameObject>& h, const Json& j, ReferenceContext& refs) {
        h = j.is_null() ? nullptr : refs.resolveObject(j);
    }
};

template <class T> struct FieldTraits<Handle<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static constexpr const char* name = "component";
    static Json save(const Handle<T>& h, ReferenceContext& refs) {
        return h ? refs.describeObject(h->gameObject()) : Json(nullptr);
    }
    static void load(Handle<T>& h, const Json& j, ReferenceContext& refs) {
        if (j.is_null()) {
            h = nullptr;
            return;
        }
        GameObject* o = refs.resolveObject(j);
        T* c = o ? o->getComponent<T>() : nullptr;
        if (!c) throw DataError("the object '" + (o ? o->path() : std::string("?")) + "' has no component of the referenced type");
        h = c;
    }
};

template <FieldRecord T> struct FieldTraits<T> {
    static constexpr const char* name = "record";
    static void visitThunk(void* r, FieldVisitor& v) { static_cast<T*>(r)->visitFields(v); }
    static Json save(const T& r, ReferenceContext& refs) {
        return detail::saveRecord(const_cast<T*>(&r), &visitThunk, refs);
    }
    static void load(T& r, const Json& j, ReferenceContext& refs) { detail::loadRecord(&r, &visitThunk, j, refs); }
};

template <class T> class TypedFieldCodec final : public FieldCodec {
public:
    Json save(const void* field, ReferenceContext& refs) const override {
        return FieldTraits<T>::save(*static_cast<const T*>(field), refs);
    }
    void load(void* field, const Json& value, ReferenceContext& refs) const override {
        FieldTraits<T>::load(*static_cast<T*>(field), value, refs);
    }
    const char* typeName() const override { return FieldTraits<T>::name; }
};

template <class T> const FieldCodec& codecFor() {
    static const TypedFieldCodec<T> codec;
    return codec;
}

/// One key as a JSON-pointer token, for error paths ("a/b" -> "a~1b", "~" -> "~0").
std::string jsonPointerToken(std::string_view key);

/// Saves every field of `component` as a JSON object {name: value}.
Json saveFields(Component& component, ReferenceContext& refs);
/// Loads the fields named in `fields`; throws DataError (path "/name…") on an unknown name or bad value.
void loadFields(Component& component, const Json& fields, ReferenceContext& refs);
/// Loads every field it can: each unknown name or bad value goes to `onError` (path "/name…") and the
/// field keeps its value; the other fields still load.
void loadFieldsTolerant(Component& component, const Json& fields, ReferenceContext& refs,
                        const std::function<void(const DataError&)>& onError);
/// The names and type names of a component's fields, in order.
std::vector<std::pair<std::string, std::string>> listFields(Component& component);

/// A reference context with no scene: paths are looked up in the current World, ids are unknown.
class WorldReferences : public ReferenceContext {
public:
    GameObject* resolveObject(const Json& value) override;
    Json describeObject(const GameObject& object) override;
};

} // namespace engine
