/*
 * Moves component fields to and from JSON using the single field list that visitFields() supplies.
 * Saving, loading and listing are separate visitors run over that list. A load looks up each
 * visited name, enforces the field's rule, lets the codec write the field, and finally reports
 * keys that no visit claimed. A DataError gains a path segment at each level it passes on its way
 * out, ending as a JSON pointer to the bad value. The strict load throws the first error, while
 * the tolerant one hands each to a callback and continues.
 */
#include "engine/core/Fields.h"

#include "engine/core/World.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <set>

namespace engine {
namespace detail {

[[noreturn]] void throwShape(const char* expected, const Json& got) {
    throw DataError(std::string("expected ") + expected + ", got " + std::string(got.type_name()));
}

namespace {
// Prints whole numbers without a fraction, so a bound of 5.0 reads "5" and 0.25 stays "0.25".
// Below 1e15 the conversion to an integer is exact.
std::string numberText(double d) {
    if (d == std::trunc(d) && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
    return Json(d).dump();
}
} // namespace

// An infinite bound is left out of the text: 1.5 against 0 to 1 gives "1.5 is out of range (0 to
// 1)", and a minimum of 0 alone gives "at least 0".
[[noreturn]] void throwRange(const Json& got, double min, double max) {
    std::string bounds;
    if (std::isinf(max))
        bounds = "at least " + numberText(min);
    else if (std::isinf(min))
        bounds = "at most " + numberText(max);
    else
        bounds = numberText(min) + " to " + numberText(max);
    throw DataError(got.dump() + " is out of range (" + bounds + ")");
}

namespace {

class SavingVisitor : public FieldVisitor {
public:
    SavingVisitor(ReferenceContext& refs) : refs_(refs) {}
    void visit(const char* name, void* field, const FieldCodec& codec) override { out[name] = codec.save(field, refs_); }
    Json out = Json::object();

private:
    ReferenceContext& refs_;
};

// Throws the first error, or with `onError` reports each and goes on (one pass, so the cost stays
// linear in the number of fields however many are bad).
class LoadingVisitor : public FieldVisitor {
public:
    using OnError = std::function<void(const DataError&)>;
    // Keeps references to the input and context and a pointer to the callback, so all three must
    // outlive the visitor.
    LoadingVisitor(const Json& in, ReferenceContext& refs, const OnError* onError = nullptr)
        : in_(in), refs_(refs), onError_(onError) {}
    void visit(const char* name, void* field, const FieldCodec& codec) override { load(name, field, codec, nullptr); }
    void visitRuled(const char* name, void* field, const FieldCodec& codec, const FieldRule& rule) override {
        load(name, field, codec, &rule);
    }
    void load(const char* name, void* field, const FieldCodec& codec, const FieldRule* rule) {
        // Marked before anything can fail, so a field with a bad value is not reported as unknown
        // as well.
        seen_.insert(name);
        auto it = in_.find(name);
        // An absent key leaves the field at its current value, so a partial object changes only
        // what it names.
        if (it == in_.end()) return;
        try {
            if (rule) rule->enforce(*it); // before loading, so a refused value leaves the field as it was
            codec.load(field, *it, refs_);
        } catch (DataError& e) {
            // Puts the field's name in front of the path built further in: an error at "/1" inside
            // "color" becomes "/color/1". Catching by reference lets the rethrow carry the change.
            e.path = "/" + jsonPointerToken(name) + e.path;
            if (!onError_) throw;
            (*onError_)(e);
        }
    }
    bool writes() const override { return true; }
    // Call only after the fields have been visited; before that, every key would count as unknown.
    void checkUnknown() const {
        for (auto it = in_.begin(); it != in_.end(); ++it) {
            if (seen_.count(it.key())) continue;
            DataError e("unknown field \"" + it.key() + "\"", "/" + jsonPointerToken(it.key()));
            if (!onError_) throw e;
            (*onError_)(e);
        }
    }

private:
    const Json& in_;
    ReferenceContext& refs_;
    const OnError* onError_;
    std::set<std::string, std::less<>> seen_;
};

} // namespace

Json saveRecord(void* record, void (*visitFields)(void*, FieldVisitor&), ReferenceContext& refs) {
    SavingVisitor v(refs);
    visitFields(record, v);
    return v.out;
}

// Strict load. Fields visited before a throw keep the values they were given, and unknown keys are
// noticed only after the known fields have loaded.
void loadRecord(void* record, void (*visitFields)(void*, FieldVisitor&), const Json& value, ReferenceContext& refs) {
    if (!value.is_object()) throwShape("an object", value);
    LoadingVisitor v(value, refs);
    visitFields(record, v);
    v.checkUnknown();
}

} // namespace detail

// Written as Euler degrees, the three-number form that load() accepts. Angles read back may differ
// from those first entered, since several sets describe one rotation.
Json FieldTraits<glm::quat>::save(const glm::quat& q, ReferenceContext&) {
    glm::vec3 e = glm::degrees(glm::eulerAngles(q));
    return Json::array({e.x, e.y, e.z});
}

namespace {
// Applies the range to a number or, recursively, to each number in an array: [0.5, 2] against 0 to
// 1 fails at "/1". Other kinds of value pass, leaving their shape to the codec.
void enforceRange(const FieldRule& rule, const Json& value) {
    if (value.is_number()) {
        const double d = value.get<double>();
        // Written as a negated test so that NaN, which fails both comparisons, is refused too.
        if (!(d >= rule.min && d <= rule.max)) detail::throwRange(value, rule.min, rule.max);
    } else if (value.is_array()) {
        for (size_t i = 0; i < value.size(); ++i) {
            try {
                enforceRange(rule, value[i]);
            } catch (DataError& e) {
                e.path = "/" + std::to_string(i) + e.path;
                throw;
            }
        }
    }
}
} // namespace

// The custom check sees the whole value first and returns an empty string to accept it; the range
// still applies afterwards.
void FieldRule::enforce(const Json& value) const {
    if (check)
        if (std::string problem = check(value); !problem.empty()) throw DataError(problem);
    enforceRange(*this, value);
}

void FieldTraits<glm::quat>::load(glm::quat& q, const Json& j, ReferenceContext&) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
        detail::throwShape("Euler degrees [x, y, z] or a quaternion [x, y, z, w]", j);
    // Runs over all the elements before q is assigned, so a throw here leaves the old rotation in
    // place.
    for (const auto& n : j) detail::finiteNumber<float>(n);
    // Three numbers are degrees and need converting to radians. Four are a quaternion with w last,
    // while the constructor takes w first; normalizing turns [0, 0, 0, 2] into the identity.
    if (j.size() == 3)
        q = glm::quat(glm::radians(glm::vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>())));
    else
        q = glm::normalize(glm::quat(j[3].get<float>(), j[0].get<float>(), j[1].get<float>(), j[2].get<float>()));
}

namespace {
// The pointer must have been made from a Component*, as the callers below do, because the cast
// from void* cannot adjust a derived class's address.
void visitComponent(void* c, FieldVisitor& v) { static_cast<Component*>(c)->visitFields(v); }

class ListingVisitor : public FieldVisitor {
public:
    void visit(const char* name, void*, const FieldCodec& codec) override { out.emplace_back(name, codec.typeName()); }
    std::vector<std::pair<std::string, std::string>> out;
};
} // namespace

// Escapes one key for use in a JSON pointer, where "/" separates segments: "a/b~c" becomes
// "a~1b~0c".
std::string jsonPointerToken(std::string_view key) {
    std::string out;
    out.reserve(key.size());
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

Json saveFields(Component& component, ReferenceContext& refs) {
    return detail::saveRecord(&component, &visitComponent, refs);
}

void loadFields(Component& component, const Json& fields, ReferenceContext& refs) {
    detail::loadRecord(&component, &visitComponent, fields, refs);
}

// Only DataError is diverted to onError; other exceptions still leave this function.
void loadFieldsTolerant(Component& component, const Json& fields, ReferenceContext& refs,
                        const std::function<void(const DataError&)>& onError) {
    // Without an object there are no keys to match, so this is reported once and no field is
    // visited. Throwing and catching locally reuses the strict load's message.
    if (!fields.is_object()) {
        try {
            detail::throwShape("an object", fields);
        } catch (const DataError& e) {
            onError(e);
        }
        return;
    }
    detail::LoadingVisitor v(fields, refs, &onError);
    component.visitFields(v);
    v.checkUnknown();
}

std::vector<std::pair<std::string, std::string>> listFields(Component& component) {
    ListingVisitor v;
    component.visitFields(v);
    return v.out;
}

// Having no current World gives the same error as a name that is not found.
GameObject* WorldReferences::resolveObject(const Json& value) {
    if (!value.is_string()) detail::throwShape("an object path", value);
    World* w = World::currentOrNull();
    GameObject* o = w ? w->find(value.get<std::string>(), true) : nullptr;
    if (!o) throw DataError("no object named \"" + value.get<std::string>() + "\"");
    return o;
}

// Saves a reference as the object's path, the kind of string resolveObject() looks up.
Json WorldReferences::describeObject(const GameObject& object) { return object.path(); }

} // namespace engine
