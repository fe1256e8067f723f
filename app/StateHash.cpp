/*
 * Folds a world's state into one 64-bit number by feeding it, piece by piece, through a single
 * running hash. Objects go in first, each followed by its components, then the registered static
 * fields, the prefs and the clock. The result depends on the order of the pieces as well as their
 * content, so a reordered walk gives another number for the same state.
 */
#include "app/StateHash.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/PrefsStore.h"
#include "engine/scene/ComponentRegistry.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace app {
namespace {

// FNV-1a, 64 bits: stable across runs and machines, unlike std::hash.
class Fnv {
public:
    void bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        // Each byte is mixed in before the multiply, which carries it into the higher bits, so
        // swapping two different bytes changes the result.
        for (size_t i = 0; i < size; ++i) value_ = (value_ ^ p[i]) * 0x100000001b3ull;
    }
    void text(std::string_view s) {
        const uint64_t size = s.size(); // the length first, so "ab"+"c" differs from "a"+"bc"
        bytes(&size, sizeof size);
        bytes(s.data(), s.size());
    }
    // Hashes the raw bytes of v, so 0.0f and -0.0f count as different; pass only types without
    // padding, whose bytes would be indeterminate.
    template <class T> void value(const T& v) { bytes(&v, sizeof v); }
    void vec3(const glm::vec3& v) {
        for (int i = 0; i < 3; ++i) value(v[i]);
    }
    uint64_t result() const { return value_; }

private:
    uint64_t value_ = 0xcbf29ce484222325ull;
};

void hashComponent(Fnv& h, engine::Component& component, engine::ReferenceContext& refs) {
    auto& registry = engine::ComponentRegistry::instance();
    h.text(registry.typeName(component));
    try {
        h.text(engine::saveFields(component, refs).dump());
    } catch (const std::exception& e) {
        // A component that fails to save still adds the error text, so the hash goes on and the
        // failure itself counts as state.
        h.text(e.what());
    }
    if (auto* body = dynamic_cast<engine::Rigidbody*>(&component)) {
        h.vec3(body->velocity());
        h.vec3(body->angularVelocity());
    }
    if (auto* agent = dynamic_cast<engine::NavMeshAgent*>(&component)) {
        h.vec3(agent->velocity());
        h.vec3(agent->destination());
    }
}

void hashObject(Fnv& h, engine::GameObject& object, engine::ReferenceContext& refs) {
    h.text(object.path());
    h.value(object.activeSelf());
    const engine::Transform& t = object.transform();
    h.vec3(t.position());
    const glm::quat q = t.rotation();
    // Compared by component: q and -q turn an object the same way but hash differently.
    for (int i = 0; i < 4; ++i) h.value(q[i]);
    for (const auto& component : object.components())
        if (component) hashComponent(h, *component, refs);
}

void hashStatics(Fnv& h, engine::ReferenceContext& refs) {
    auto& registry = engine::ComponentRegistry::instance();
    for (const std::string& type : registry.typeNames()) {
        for (const std::string& name : registry.staticFieldNames(type)) {
            const engine::StaticField* field = registry.findStatic(type, name);
            // Skipped before the name is hashed, so a field without a codec adds nothing.
            if (!field || !field->codec) continue;
            h.text(type + "." + name);
            try {
                h.text(field->codec->save(field->field, refs).dump());
            } catch (const std::exception& e) {
                h.text(e.what());
            }
        }
    }
}

} // namespace

uint64_t StateHash::of(engine::World& world) {
    Fnv h;
    // One reference context serves both the object walk and the static fields.
    engine::WorldReferences refs;
    world.forEachInHierarchy(
        [&](engine::GameObject& object) {
            hashObject(h, object, refs);
            return true;
        },
        true);
    hashStatics(h, refs);
    for (const auto& [key, value] : engine::PrefsStore::instance().dump()) {
        h.text(key);
        h.text(value);
    }
    h.value(engine::Time::frameCount());
    h.value(engine::Time::time());
    return h.result();
}

std::string StateHash::line(uint64_t hash) {
    char text[40];
    // Pads with zeros to a fixed width: 0x2a prints as 000000000000002a. The 12-character prefix,
    // 16 digits and terminator take 29 of the 40 bytes.
    std::snprintf(text, sizeof text, "state hash: %016llx", static_cast<unsigned long long>(hash));
    return text;
}

} // namespace app
