#pragma once

#include "engine/core/Fields.h"

#include <cstdint>

/// The states a state-machine enemy can run.
enum class EnemyState : int32_t { wanderstate = 0, AttackState = 1 };

template <> struct engine::EnumNames<EnemyState> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"wanderstate", "AttackState"};
};
