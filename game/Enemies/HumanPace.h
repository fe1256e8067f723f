#pragma once

/// How keen a level's chasing humans are. The places set each human's own sight; a level scales it,
/// so the first levels of a place can teach before they test.
struct HumanPace {
    float sightScale = 1.0f;  ///< times each human's own detection radius
    float chaseSpeed = 5.0f;  ///< metres per second while chasing
    float calmSeconds = 0.0f; ///< from the start of play: patrols keep away from the player meanwhile
};
