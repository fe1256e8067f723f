/*
 * Defines a component that stores one item kind, with a table of the kinds' names.
 */
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"

#include <cstdint>

enum class CollectibleType : int32_t { Gun = 0, Hammer = 1 };

// Names are indexed by enumerator value, so a new kind needs its name at the matching position.
template <> struct engine::EnumNames<CollectibleType> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"Gun", "Hammer"};
};

/// A hand-held item that PlayerCollections picks up.
class Collectible : public engine::Behaviour {
  public:
    CollectibleType type = CollectibleType::Gun;

    void visitFields(engine::FieldVisitor& v) override;
};
