#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "game/GameSCripts/Sound.h"

#include <glm/vec3.hpp>

#include <optional>
#include <string>
#include <vector>

/// Plays every sound of the game by name. Lives for the whole run: the first manager created stays
/// (its object survives scene loads), copies in later scenes remove themselves. At start it applies the
/// stored effect and music levels to the mixer once and gives every record of its table a source.
class AudioManager : public engine::Behaviour {
  public:
    /// A sound table asset: the six groups, in the order their records get sources.
    struct SoundTable {
        std::vector<Sound> sounds, _randomSoundsOnhit, _relodingRandomSound, _onWinSounds, _onGameStartSounds,
            _randomBulletSound;
        void visitFields(engine::FieldVisitor& v);
    };
    /// Reads a sound table document (clips are made as it loads); false with `error` set
    /// ("/sounds/3/clip/wave: unknown wave …") when it is not one.
    static bool ReadSoundTable(const engine::Json& document, SoundTable& table, std::string& error);

    static inline engine::Handle<AudioManager> instance;

    /// Mixer layout asset (groups and exposed parameters "Sfx", "Music", "SfxVolume", "MusicVolume"),
    /// loaded at start; empty keeps the mixer's built-in layout.
    std::string mixer = "audio/mixer.json";

    /// Plays the first record of the table named `_name` from its beginning; a name with no record
    /// logs one warning (once per name) and plays nothing.
    void PlaySound(const std::string& _name);
    /// PlaySound for a sound that comes from `where` in the world: its caption points there.
    void PlaySoundAt(const std::string& _name, const std::optional<glm::vec3>& where);
    /// Stops the first record named `_name`; an unknown name logs as PlaySound does.
    void StopSound(const std::string& _name);
    /// Plays a random member of the hit group (nothing when the group is empty).
    void PlayRandomSoundForKill();
    void PlayRandomWinSound();
    void PlayRandomGameStartSound();
    void PlayRandomBulletSound();
    /// True while the record named `_name` is playing (false for an unknown name; never logs).
    bool IsPlaying(const std::string& _name) const;

    /// The sound table asset ("audio/sounds.json"): setting it loads its groups into this manager;
    /// a file that cannot be read logs one error and leaves the tables empty.
    const std::string& soundTable() const { return _soundTable; }
    void setSoundTable(const std::string& path);
    void LoadSoundTable();

    /// The mixer level in decibels for a stored level 0-4: level × 25 − 80 (0 → −80, 3 → −5, 4 → +20).
    static float LevelToDecibels(int level) { return static_cast<float>(level) * 25.0f - 80.0f; }

    void awake() override;
    void start() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    void SetupSources();
    Sound* Find(const std::string& _name);
    const Sound* Find(const std::string& _name) const;
    static void PlayRandom(std::vector<Sound>& group);

    std::string _soundTable;
    std::vector<Sound> sounds;
    std::vector<Sound> _randomSoundsOnhit;
    std::vector<Sound> _relodingRandomSound;
    std::vector<Sound> _onWinSounds;
    std::vector<Sound> _onGameStartSounds;
    std::vector<Sound> _randomBulletSound;
    bool _sourcesMade = false;
    bool _isDuplicate = false;
};
