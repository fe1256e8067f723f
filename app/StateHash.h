#pragma once

#include <cstdint>
#include <string>

namespace engine {
class World;
}

namespace app {

/// One number for the whole state of a run, to tell whether two runs went exactly alike: every
/// object (path, active flag, world pose), every component's type and saved fields, the physics
/// bodies' velocities, the navigation agents' velocities and destinations, the registered static
/// fields, the prefs and the clock. Floats count to the last bit.
class StateHash {
public:
    static uint64_t of(engine::World& world);
    /// "state hash: " and the hash as 16 hex digits.
    static std::string line(uint64_t hash);
};

} // namespace app
