#pragma once

#include "engine/core/Behaviour.h"

/// The character-selection screen. Its statics carry the chosen character into the gameplay scene.
class PlayerSelManager : public engine::Behaviour {
public:
    /// Index of the character chosen on the selection screen; one index for both sides.
    static inline int SelectedPlayerNum = 0;
    /// Ads the shown character needs; 0 when the selection screen is created.
    static inline int AdsToWatchNum = 0;
};
