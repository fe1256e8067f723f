#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

/// Reaches components by their registered type name, for the level's calls into characters, the
/// allies squad and camera pieces that are built separately from it: the call simply does nothing
/// (returns false / empty) while no such type is registered or no such component is there.
class LateBound {
public:
    /// The first component of registered type `type` on `object` (not being destroyed), or nullptr.
    static engine::Component* component(engine::GameObject* object, std::string_view type);
    /// The same, searching `object` and then its descendants (active ones only).
    static engine::Component* componentInChildren(engine::GameObject* object, std::string_view type);
    /// The first live component of `type` in the current World, in hierarchy order, or nullptr.
    static engine::Component* first(std::string_view type);
    /// Calls a registered method by name with its argument as text ("3", "0.5", "true"); false when
    /// `c` is null, the method is unknown or the argument does not parse.
    static bool call(engine::Component* c, std::string_view method, const std::string& argument = "");
    /// A field's value as JSON (references as paths), or nullopt when there is no such field.
    static std::optional<engine::Json> read(engine::Component* c, std::string_view field);
    /// Writes a field from JSON; false when there is no such field or the value does not fit.
    static bool write(engine::Component* c, std::string_view field, const engine::Json& value);
    /// A copy of a field declared with C++ type T, or nullopt (no such field, or another type).
    template <class T> static std::optional<T> get(engine::Component* c, std::string_view field) {
        std::optional<T> out;
        if (!c) return out;
        Getter v(field, &engine::codecFor<T>(), [&](void* p) { out = *static_cast<T*>(p); });
        c->visitFields(v);
        return out;
    }

private:
    class Getter : public engine::FieldVisitor {
    public:
        template <class F>
        Getter(std::string_view name, const engine::FieldCodec* codec, F take) : name_(name), codec_(codec), take_(take) {}
        void visit(const char* name, void* field, const engine::FieldCodec& codec) override {
            if (!done_ && name_ == name && &codec == codec_) {
                take_(field);
                done_ = true;
            }
        }

    private:
        std::string_view name_;
        const engine::FieldCodec* codec_;
        std::function<void(void*)> take_;
        bool done_ = false;
    };
};
