#pragma once

#include "engine/animation/Pose.h"
#include "engine/core/Fields.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// An animator controller file (JSON, e.g. assets/animators/baby.json):
//   { "parameters": [ {"name": "vertical", "type": "float", "default": 0},       float|int|bool|trigger
//                     {"name": "Jump", "type": "trigger"} ],
//     "default": "Idle",                                                        else the first state
//     "states": [ {"name": "Idle", "tag": "", "length": 1.0, "loop": true, "speed": 1,
//                  "speedParameter": "SpeedMultipliers",                        optional float parameter
//                  "pose": "idle"                                               a preset, or:
//                  "pose": {"preset": "run", "scale": "vertical", "amplitude": 1,
//                           "parts": {"Tail": {"rotation": [0, 0, 0], "position": [0, 0, 0],
//                                              "oscillate": [{"channel": "rotation", "axis": [0, 1, 0],
//                                                             "amplitude": 20, "frequency": 2, "rate": "loop",
//                                                             "phase": 0, "wave": "sine", "scale": ""}]},
//                                     "ArmL": null}},                       null drops a preset's part
//                  "events": [ {"time": 0.5, "method": "PlayFootSound", "argument": "left"} ] } ],
//     "transitions": [ {"from": "Idle", "to": "Run",                        "from": "Any State" too
//                       "conditions": [ {"param": "vertical", "greater": 0.1} ],
//                       "hasExitTime": false, "exitTime": 0.9, "duration": 0.1, "offset": 0,
//                       "canTransitionToSelf": false } ] }
// Conditions: "Jump" or {"param": "Jump"} (a trigger, or a bool that is true), {"param": p, "is": false},
// {"param": p, "greater"|"less"|"equals"|"notEqual": n} on float and int parameters.
// Times: length and duration in seconds; exitTime, offset and event times normalised (0..1 of a loop).

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

struct AnimatorCondition {
    enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };
    int parameter = -1;
    Mode mode = Mode::If;
    float threshold = 0.0f;
};

struct AnimatorTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;  ///< normalised; below 1 it is checked in every loop
    float duration = 0.1f;  ///< blend seconds
    float offset = 0.0f;    ///< normalised time at which the destination starts
    bool canTransitionToSelf = false; ///< Any State only: may restart the state it is already in
};

/// A call made when a state's normalised time passes `time` (once per loop).
struct AnimatorEvent {
    float time = 0.0f;
    std::string method;
    std::string argument; ///< as text; parsed by the method's binding
};

struct AnimatorState {
    std::string name;
    std::string tag;
    int32_t nameHash = 0;
    int32_t tagHash = 0;
    float length = 1.0f;      ///< seconds of one loop at speed 1
    bool loop = true;
    float speed = 1.0f;
    int speedParameter = -1;  ///< float parameter multiplying `speed`, or -1
    Pose pose;
    std::vector<AnimatorEvent> events;
    std::vector<int> transitions; ///< indices into AnimatorController::transitions, in file order
};

/// A parsed controller: parameters, states, transitions. Shared by every animator that names the file.
class AnimatorController {
public:
    std::string label; ///< the file as messages name it ("assets/animators/baby.json")
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::vector<int> anyStateTransitions; ///< indices into `transitions`, in file order
    int defaultState = 0;
    std::vector<std::string> partPaths;   ///< every part some state poses, in slot order
    std::vector<bool> partFromPreset;     ///< per slot: only presets name it (a missing part is fine)

    /// Parameter index by name, or -1.
    int findParameter(std::string_view name) const;
    /// State index by name, or -1.
    int findState(std::string_view name) const;

    /// The controller in `path` (relative to the assets folder), parsed once and cached.
    /// Errors are logged with the file and the JSON path; a file that cannot be read or has no usable
    /// state gives a controller with the single looping state "Idle" (idle pose). Never null.
    static std::shared_ptr<const AnimatorController> load(std::string_view path);
    /// Builds a controller from a parsed document; every problem is appended to `errors` as
    /// "<label>: <json path>: <message>" and what can be used is kept.
    static std::shared_ptr<AnimatorController> parse(const Json& document, std::string_view label,
                                                     std::vector<std::string>& errors);
    /// Reads and parses a file without caching or logging.
    static std::shared_ptr<AnimatorController> readFile(const std::filesystem::path& file, std::string_view label,
                                                        std::vector<std::string>& errors);
    /// A controller with the single looping state "Idle".
    static std::shared_ptr<AnimatorController> fallback(std::string_view label);
    /// Forgets cached files (tests and asset reloads).
    static void clearCache();
    /// Where a controller path points: under Assets::root, as Assets::resolve (nullopt for an
    /// absolute path or one that would leave the folder).
    static std::optional<std::filesystem::path> resolve(std::string_view path);

private:
    void finish();
    std::map<std::string, int, std::less<>> parameterIndex_;
    std::map<std::string, int, std::less<>> stateIndex_;
};

/// A stable 32-bit hash of a state or tag name (FNV-1a), for comparing names cheaply.
int32_t animatorHash(std::string_view name);

} // namespace engine
