/*
 * Keeps a tree of volume groups and turns it into the linear gain a source plays with. Groups live
 * in a vector and refer to their parents by index, and exposed parameters are names mapped to
 * indexes in that same vector, so the two are always replaced together. A new layout is parsed and
 * checked in local variables and takes over only when it is wholly valid. Volumes are stored in
 * decibels and converted when effectiveGain walks from a group up to Master.
 */
#include "engine/audio/AudioMixer.h"
#include "engine/core/DataFile.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneFile.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace engine {
namespace {

// Thrown and caught within apply(): the JSON path of the offending value, empty for the layout
// itself, and the reason.
struct LayoutError {
    std::string path;
    std::string message;
};

} // namespace

AudioMixer& AudioMixer::instance() {
    static AudioMixer mixer;
    return mixer;
}

AudioMixer::AudioMixer() {
    reset();
}

// The negated comparison also sends NaN to silence. For example, -6 dB gives 10^(-0.3), about
// 0.501.
float AudioMixer::decibelsToGain(float decibels) {
    if (!(decibels > kMinDecibels)) return 0.0f;
    return std::pow(10.0f, decibels / 20.0f);
}

// The numbers are positions in groups_: Sfx has parent 1 (SfxBus) and Music has parent 3
// (MusicBus). Inserting or reordering a group means renumbering both the parents and the
// parameters.
void AudioMixer::reset() {
    groups_ = {{"Master", -1, 0.0f},
               {"SfxBus", 0, 0.0f},
               {"Sfx", 1, 0.0f},
               {"MusicBus", 0, 0.0f},
               {"Music", 3, 0.0f}};
    parameters_ = {{"SfxVolume", 1}, {"Sfx", 2}, {"MusicVolume", 3}, {"Music", 4}};
}

bool AudioMixer::load(const nlohmann::json& layout, std::string_view label) {
    std::string error;
    if (apply(layout, &error)) return true;
    Log::error("Audio: " + std::string(label) + ": " + error + "; the mixer keeps its previous layout");
    return false;
}

// Runs the same code as load() on a throwaway mixer, so the check can't disagree with what loading
// accepts.
std::string AudioMixer::check(const nlohmann::json& layout) {
    AudioMixer scratch; // the live mixer keeps its layout
    std::string error;
    scratch.apply(layout, &error);
    return error;
}

// Works in passes: read the groups, link parents, look for loops, resolve the exposed names, then
// commit. A LayoutError in any pass leaves the members untouched.
bool AudioMixer::apply(const nlohmann::json& layout, std::string* error) {
    using Json = nlohmann::json;
    // groups, parents and parentPaths run in parallel. Slot 0 is Master, whose blank parent
    // entries just keep the indexes aligned; the linking loops start at 1.
    std::vector<Group> groups{{"Master", -1, 0.0f}};
    std::vector<std::string> parents{""};
    std::vector<std::string> parentPaths{""};
    std::map<std::string, int, std::less<>> parameters;
    try {
        if (!layout.is_object()) throw LayoutError{"", "expected an object with \"groups\" and \"exposed\""};
        // Unknown keys are errors, so a misspelling such as "group" is reported instead of
        // silently giving an empty layout.
        for (const auto& [key, value] : layout.items())
            if (key != "groups" && key != "exposed")
                throw LayoutError{"/" + key, "unknown key \"" + key + "\""};
        // The conditional yields a temporary copy of the array, and binding it to a const
        // reference keeps it alive for the rest of the block.
        const Json& list = layout.contains("groups") ? layout["groups"] : Json::array();
        if (!list.is_array()) throw LayoutError{"/groups", "expected an array of groups"};
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string at = "/groups/" + std::to_string(i);
            const Json& g = list[i];
            if (!g.is_object())
                throw LayoutError{at, "expected an object {\"name\", \"parent\", \"volume\"}"};
            for (const auto& [key, value] : g.items())
                if (key != "name" && key != "parent" && key != "volume")
                    throw LayoutError{at + "/" + key, "unknown key \"" + key + "\""};
            if (!g.contains("name") || !g["name"].is_string() || g["name"].get<std::string>().empty())
                throw LayoutError{at + "/name", "expected a group name"};
            const std::string name = g["name"];
            float volume = 0.0f;
            if (g.contains("volume")) {
                if (!g["volume"].is_number())
                    throw LayoutError{at + "/volume", "expected decibels (a number)"};
                volume = std::clamp(g["volume"].get<float>(), kMinDecibels, kMaxDecibels);
            }
            std::string parent = "Master";
            if (g.contains("parent")) {
                if (!g["parent"].is_string()) throw LayoutError{at + "/parent", "expected a group name"};
                parent = g["parent"];
            }
            // Master already has slot 0, so its entry just sets the start volume. Skipping the
            // rest keeps it from being reported as a duplicate or added a second time.
            if (name == "Master") {
                if (g.contains("parent")) throw LayoutError{at + "/parent", "Master has no parent"};
                groups[0].volume = volume;
                continue;
            }
            for (const auto& existing : groups)
                if (existing.name == name)
                    throw LayoutError{at + "/name", "a second group named \"" + name + "\""};
            // The parent index stays -1 until the linking pass; the wanted name and its JSON path
            // are kept for that pass and its errors.
            groups.push_back({name, -1, volume});
            parents.push_back(parent);
            parentPaths.push_back(at + "/parent");
        }
        // Parents may be listed after their children: link once every name is known.
        for (size_t i = 1; i < groups.size(); ++i) {
            auto it = std::find_if(groups.begin(), groups.end(),
                                   [&](const Group& g) { return g.name == parents[i]; });
            if (it == groups.end())
                throw LayoutError{parentPaths[i], "no group named \"" + parents[i] + "\""};
            groups[i].parent = static_cast<int>(it - groups.begin());
        }
        // effectiveGain follows parents until it passes Master, so a loop would make it run
        // forever. A sound chain reaches index 0 in fewer steps than there are groups. If A (1)
        // and B (2) name each other, the walk alternates between 1 and 2 until steps is 4, above
        // the 3 groups, and the layout is refused.
        for (size_t i = 1; i < groups.size(); ++i) {
            int at = static_cast<int>(i);
            for (size_t steps = 0; at > 0; ++steps) {
                if (steps > groups.size())
                    throw LayoutError{parentPaths[i],
                                      "the parents of \"" + groups[i].name + "\" form a loop"};
                at = groups[static_cast<size_t>(at)].parent;
            }
        }
        // Without this key the new layout exposes nothing; the previous parameters are not carried
        // over.
        if (layout.contains("exposed")) {
            const Json& exposed = layout["exposed"];
            if (!exposed.is_object()) throw LayoutError{"/exposed", "expected an object {parameter: group}"};
            for (const auto& [name, group] : exposed.items()) {
                const std::string at = "/exposed/" + name;
                if (!group.is_string()) throw LayoutError{at, "expected a group name"};
                const std::string wanted = group.get<std::string>();
                auto it = std::find_if(groups.begin(), groups.end(),
                                       [&](const Group& g) { return g.name == wanted; });
                if (it == groups.end()) throw LayoutError{at, "no group named \"" + wanted + "\""};
                parameters[name] = static_cast<int>(it - groups.begin());
            }
        }
    } catch (const LayoutError& e) {
        *error = (e.path.empty() ? "" : e.path + ": ") + e.message;
        return false;
    }
    // Nothing below can refuse the layout. Both members change here because the parameter indexes
    // are valid only for the groups they were resolved against.
    groups_ = std::move(groups);
    parameters_ = std::move(parameters);
    return true;
}

bool AudioMixer::loadFile(std::string_view relativePath) {
    const auto file = Assets::resolve(relativePath);
    const std::string label = file ? Assets::label(*file) : std::string(relativePath);
    // This text stands when the path does not resolve, as the file is then not read; otherwise
    // DataFile::read reports its own reason through the same string.
    std::string problem = "not a path inside the assets folder";
    const auto text = file ? DataFile::read(*file, problem) : std::nullopt;
    if (!text) {
        Log::error("Audio: " + label + ": cannot open the mixer layout (" + problem +
                   "); the mixer keeps its previous layout");
        return false;
    }
    nlohmann::json layout;
    try {
        layout = DataFile::parseJson(*text);
    } catch (const DataFile::Error& e) {
        Log::error("Audio: " + label + ": " + e.what() + "; the mixer keeps its previous layout");
        return false;
    }
    return load(layout, label);
}

bool AudioMixer::setFloat(std::string_view name, float decibels) {
    auto it = parameters_.find(name);
    if (it == parameters_.end()) {
        Log::warningOnce("mixer-param:" + std::string(name),
                         "Audio: the mixer has no exposed parameter \"" + std::string(name) + "\"");
        return false;
    }
    // std::clamp would let NaN through, since its comparisons with NaN are false. Infinities do
    // clamp to the limits.
    if (std::isnan(decibels)) return false;
    groups_[static_cast<size_t>(it->second)].volume = std::clamp(decibels, kMinDecibels, kMaxDecibels);
    return true;
}

// Reads the group's volume itself, so it also shows changes made through setGroupVolume or through
// another parameter for the same group.
bool AudioMixer::getFloat(std::string_view name, float& decibels) const {
    auto it = parameters_.find(name);
    if (it == parameters_.end()) return false;
    decibels = groups_[static_cast<size_t>(it->second)].volume;
    return true;
}

// An empty name means Master, index 0; -1 means no such group, which callers must test before
// indexing.
int AudioMixer::find(std::string_view group) const {
    if (group.empty()) return 0;
    for (size_t i = 0; i < groups_.size(); ++i)
        if (groups_[i].name == group) return static_cast<int>(i);
    return -1;
}

bool AudioMixer::hasGroup(std::string_view group) const {
    return find(group) >= 0;
}

// An unknown group reads the same as one at 0 dB; hasGroup tells them apart.
float AudioMixer::groupVolume(std::string_view group) const {
    const int i = find(group);
    return i < 0 ? 0.0f : groups_[static_cast<size_t>(i)].volume;
}

// Applies the same clamp and NaN refusal as setFloat, but reaches groups that no parameter
// exposes. An empty name sets Master.
bool AudioMixer::setGroupVolume(std::string_view group, float decibels) {
    const int i = find(group);
    if (i < 0 || std::isnan(decibels)) return false;
    groups_[static_cast<size_t>(i)].volume = std::clamp(decibels, kMinDecibels, kMaxDecibels);
    return true;
}

float AudioMixer::effectiveGain(std::string_view group) const {
    int i = find(group);
    if (i < 0) {
        Log::warningOnce("mixer-group:" + std::string(group), "Audio: the mixer has no group \"" +
                                                                  std::string(group) +
                                                                  "\"; playing through Master");
        // Falling back to Master keeps a source with a mistyped group audible and still under the
        // master volume.
        i = 0;
    }
    float gain = 1.0f;
    // Ends after Master, whose parent is -1. With Sfx and SfxBus at -6 dB and Master at 0 dB the
    // gain is 0.501 * 0.501 * 1, about 0.25. One group at the minimum gives 0 and so silences
    // everything below it.
    for (; i >= 0; i = groups_[static_cast<size_t>(i)].parent)
        gain *= decibelsToGain(groups_[static_cast<size_t>(i)].volume);
    return gain;
}

// Names come in index order, so Master is first and the others follow as the layout listed them.
std::vector<std::string> AudioMixer::groupNames() const {
    std::vector<std::string> out;
    for (const auto& g : groups_)
        out.push_back(g.name);
    return out;
}

// Names come in the map's sorted order, not in the order of the layout file.
std::vector<std::string> AudioMixer::parameterNames() const {
    std::vector<std::string> out;
    for (const auto& [name, group] : parameters_)
        out.push_back(name);
    return out;
}

} // namespace engine
