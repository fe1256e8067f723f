#pragma once

#include "engine/core/Behaviour.h"

/// Process-wide selection state that carries the player's menu choices into the gameplay scene.
/// Every field starts at 0/false when the process starts and keeps its value across scene loads;
/// none is saved. Instances carry nothing.
class AppController : public engine::Behaviour {
public:
    static inline int SelectedEnvironment = 0; ///< map 0-4; in the gameplay scene 0 = baby side
    static inline int SelectedLevelId = 0;
    static inline int SelectedChapter = 0;
    static inline bool ischarunlock = false;
    // Kept for the scenes that name them; nothing reads or writes them.
    static inline int selectedweapon = 0;
    static inline int selectedcharacter = 0;
    static inline int selectedchar = 0;
    static inline int selectedMap = 0;
    static inline int mode = 0;
    static inline int selectedlevel = 0;
    static inline int _mainMenuScene = 0;
    static inline int _characterSelectionScene = 0;
    static inline bool isgamestarted = false;

    /// Back to the values of a fresh process (tests).
    static void ResetStatics();
};
