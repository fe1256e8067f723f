#pragma once

#include "engine/audio/AudioClipRef.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

#include <string>
#include <vector>

/// The main menu's settings: sound and music on or off, and the graphics quality. It stores "Sfx" and
/// "Music" as 1 (on) or 0 (off) and "Quality" as the engine's level, flushing each change, and sets
/// the mixer's "SfxVolume" and "MusicVolume" to 0 dB (on) or -80 dB (off).
class SettingsManager : public engine::Behaviour {
  public:
    std::string _OnBtnSprite, _OffBtnSprite;       ///< look of the selected and the other options
    std::vector<engine::Handle<engine::Image>> sfxImage;     ///< 0 on, 1 off
    std::vector<engine::Handle<engine::Image>> musicImage;   ///< 0 on, 1 off
    std::vector<engine::Handle<engine::Image>> QualityImage; ///< index = engine quality level
    /// The mixer layout holding "SfxVolume" and "MusicVolume" (the audio manager loads it into the
    /// game's one mixer, which is the one set here).
    std::string _mixer;
    engine::AudioClipRef _ac; ///< the click of the music switch, played on this object's audio source
    engine::Handle<engine::CanvasGroup> _cg; ///< the panel this sits on
    /// Close the panel after the first frame, once its settings are applied.
    bool turnOff = false;
    engine::Handle<engine::Image> musicFill, sfxFill, qualityFill; ///< not used by the code

    void SetQuality(int q);
    void SetSFX(bool sfx);
    void SetMusic(bool music);
    void SwithcSFX();
    void SwithcMusic();

    void onEnable() override;
    void start() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    void Highlight(const std::vector<engine::Handle<engine::Image>>& options, int chosen) const;
    void ApplyMixer() const;
    engine::Routine AfterFirstFrame();
};
