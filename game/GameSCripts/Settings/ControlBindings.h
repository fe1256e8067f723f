#pragma once

#include <string>

/// The player's key and pad bindings in the save store, under "ControlBindings" (InputMap's text).
class ControlBindings {
  public:
    static constexpr const char* kKey = "ControlBindings";

    /// Applies the stored bindings to the input map, once a run (later calls change nothing). An
    /// entry that cannot be read leaves its action at the default, with one logged warning in all.
    static void ApplyStoredOnce();
    /// Reads the store into the input map now; true when everything stored was read.
    static bool ApplyStored();
    /// Writes the input map to the store and flushes it.
    static void Save();
};
