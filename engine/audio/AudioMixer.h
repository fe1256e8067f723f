#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The process-wide mixer (it outlives scene loads, like the game's audio manager): a tree of groups
/// under "Master", each with a volume in decibels, and exposed parameters that name a group's volume.
/// A source's gain is its own volume times the gains of its output group and every group above it.
///
/// Until a layout is loaded the mixer has: Master; SfxBus and MusicBus under Master; Sfx under SfxBus
/// and Music under MusicBus; exposed "SfxVolume" → SfxBus, "Sfx" → Sfx, "MusicVolume" → MusicBus,
/// "Music" → Music. So two settings screens that set different parameters multiply, not overwrite.
///
/// A layout file (JSON):
///   { "groups": [ {"name": "SfxBus"},                      under Master when "parent" is left out
///                 {"name": "Sfx", "parent": "SfxBus", "volume": 0}, …],   volume: the start value, dB
///     "exposed": { "SfxVolume": "SfxBus", "Sfx": "Sfx", … } }          parameter name → group name
/// "Master" is always there (list it only to give it a start volume).
class AudioMixer {
public:
    static constexpr float kMinDecibels = -80.0f; ///< and below: silence
    static constexpr float kMaxDecibels = 20.0f;  ///< values above are clamped

    static AudioMixer& instance();

    /// 10^(dB/20): 0 dB = 1, −6 dB ≈ 0.5, +20 dB = 10; −80 dB and below = 0.
    static float decibelsToGain(float decibels);

    /// Back to the built-in layout, every group at 0 dB.
    void reset();
    /// Replaces the layout (every group at its start volume). On an error the layout stays as it was and
    /// false comes back, with one logged line naming `label` and the JSON path.
    bool load(const nlohmann::json& layout, std::string_view label);
    /// Why load() would refuse `layout` ("/groups/0/parent: no group named ..."), or empty; the
    /// mixer is left alone (the asset validator uses it).
    static std::string check(const nlohmann::json& layout);
    /// load() from an asset file under Assets::root ("audio/mixer.json").
    bool loadFile(std::string_view relativePath);

    /// Sets exposed parameter `name` to `decibels` (clamped to −80..+20). False, with one logged
    /// warning per name, when no parameter has that name.
    bool setFloat(std::string_view name, float decibels);
    /// Reads exposed parameter `name` into `decibels`; false (and `decibels` untouched) when there is none.
    bool getFloat(std::string_view name, float& decibels) const;

    bool hasGroup(std::string_view group) const;
    /// Volume of `group` itself, dB (0 for an unknown group).
    float groupVolume(std::string_view group) const;
    bool setGroupVolume(std::string_view group, float decibels);
    /// Linear gain of `group`: the product of its own and every parent's gain. An empty name is Master;
    /// an unknown name logs one warning and reads as Master.
    float effectiveGain(std::string_view group) const;

    std::vector<std::string> groupNames() const;
    std::vector<std::string> parameterNames() const;

private:
    struct Group {
        std::string name;
        int parent = -1; // index; -1 for Master
        float volume = 0.0f;
    };
    AudioMixer();
    int find(std::string_view group) const;
    bool apply(const nlohmann::json& layout, std::string* error);

    std::vector<Group> groups_; // groups_[0] is Master
    std::map<std::string, int, std::less<>> parameters_;
};

} // namespace engine
