#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"

#include <string>

/// The level's settings: five steps (0-4) each for sound effects, music and graphics, changed by
/// buttons passing +1 or -1. It stores the levels in "Sfx", "Music" and "GraphicsLevel" and sets the
/// mixer's "Sfx" and "Music" to level x 20 - 60 dB. The graphics level is stored and shown only.
class SettingsMenu : public engine::Behaviour {
  public:
    /// The mixer layout holding "Sfx" and "Music" (the audio manager loads it into the game's one
    /// mixer, which is the one set here).
    std::string m_Audio;
    engine::Handle<engine::Slider> SfxSlider, MusicSlider, GraphicsSlider;
    engine::Handle<engine::CanvasGroup> _cg; ///< not used by the code
    int sfx = 0, music = 0, GraphicsLevel = 0;

    void Sfx(int Add);
    void Music(int Add);
    void Set_Graphics(int Add);
    /// Reads the three levels, shows them, writes them straight back and sets the mixer.
    void default1();

    /// Decibels of a level: 0 → -60, 4 → +20.
    static float LevelToDecibels(int level) { return static_cast<float>(level) * 20.0f - 60.0f; }

    void onEnable() override;
    void visitFields(engine::FieldVisitor& v) override;
};
