/*
 * Builds AnimatorController objects from JSON files and shares one per path through a cache
 * guarded by a mutex. load() looks in the cache, then goes through resolve(), readFile() and
 * parse(); there ControllerParser fills the lists and finish() derives the indices and part slots
 * from them. Problems in a document are collected as text instead of stopping the parse: a broken
 * entry is dropped or keeps a default, and a document without a usable state gets a single "Idle"
 * state, so a result has at least one state. finish() stores positions in the lists, so it must
 * run after they are complete.
 */
#include "engine/animation/AnimatorController.h"

#include "engine/animation/PosePresets.h"
#include "engine/core/DataFile.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneFile.h"

#include <charconv>
#include <fstream>
#include <initializer_list>
#include <mutex>
#include <sstream>

namespace engine {

// 32-bit FNV-1a over the name's bytes. The work is done unsigned because the multiplication is
// meant to wrap, which would be undefined for a signed int; reading unsigned char keeps bytes
// above 127 from being sign-extended.
int32_t animatorHash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int32_t>(h);
}

// The index is filled by finish(), so while parsing the ControllerParser searches the list itself.
int AnimatorController::findParameter(std::string_view name) const {
    auto it = parameterIndex_.find(name);
    return it == parameterIndex_.end() ? -1 : it->second;
}

int AnimatorController::findState(std::string_view name) const {
    auto it = stateIndex_.find(name);
    return it == stateIndex_.end() ? -1 : it->second;
}

namespace {

// How a file spells the source; in memory it becomes the number AnimatorTransition::kAnyState. It
// is tested before state names, so a state called this could be a target but not a source.
const char* const kAnyState = "Any State";


std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string presetList() {
    std::string out;
    for (const auto& n : PosePresets::names()) out += (out.empty() ? "" : ", ") + n;
    return out;
}

const char* typeName(AnimatorParameterType t) {
    switch (t) {
    case AnimatorParameterType::Float: return "float";
    case AnimatorParameterType::Int: return "int";
    case AnimatorParameterType::Bool: return "bool";
    case AnimatorParameterType::Trigger: return "trigger";
    }
    return "?";
}

// Callers pass strings, booleans and numbers only. Integers keep their exact digits: 3 gives "3".
std::string argumentText(const Json& j) {
    if (j.is_string()) return j.get<std::string>();
    if (j.is_boolean()) return j.get<bool>() ? "true" : "false";
    if (j.is_number_integer()) return std::to_string(j.get<long long>());
    char buf[32];
    // Prints the shortest text that reads back as the same float, whatever the locale: 0.1 gives
    // "0.1", where a double made from that float would show extra digits.
    auto r = std::to_chars(buf, buf + sizeof buf, j.get<float>());
    return std::string(buf, r.ptr);
}

// Reads the document, collecting "<label>: <path>: <message>" lines instead of stopping at the first.
class Reader {
public:
    // Holds a reference to the caller's error list, which must outlive the reader.
    Reader(std::string_view label, std::vector<std::string>& errors) : label_(label), errors_(errors) {}

    void error(const std::string& path, const std::string& message) {
        // Paths are built as JSON pointers such as /states/2/length; the empty path stands for the
        // whole document and is shown as "/".
        errors_.push_back(label_ + ": " + (path.empty() ? std::string("/") : path) + ": " + message);
    }

    bool object(const Json& j, const std::string& path) {
        if (j.is_object()) return true;
        error(path, std::string("expected an object, got ") + j.type_name());
        return false;
    }

    // Reports unknown keys, which catches misspelt ones that would otherwise be silently ignored.
    // The object is still read.
    void checkKeys(const Json& obj, const std::string& path, std::initializer_list<std::string_view> known) {
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            bool ok = false;
            for (auto k : known) ok = ok || it.key() == k;
            if (!ok) error(path + "/" + jsonPointerToken(it.key()), "unknown key " + inQuotes(it.key()));
        }
    }

    // Optional fields: a missing key leaves `out` alone; a wrong type is an error and leaves it too.
    bool string(const Json& obj, const char* key, const std::string& path, std::string& out) {
        // Returns true only when `out` was written. A wrong type has been reported by then but a
        // missing key has not, so callers that require a key test contains() before adding their
        // own error.
        auto it = obj.find(key);
        if (it == obj.end()) return false;
        if (!it->is_string()) {
            error(path + "/" + key, std::string("expected a string, got ") + it->type_name());
            return false;
        }
        out = it->get<std::string>();
        return true;
    }
    bool number(const Json& obj, const char* key, const std::string& path, float& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return false;
        if (!it->is_number()) {
            error(path + "/" + key, std::string("expected a number, got ") + it->type_name());
            return false;
        }
        out = it->get<float>();
        return true;
    }
    bool boolean(const Json& obj, const char* key, const std::string& path, bool& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return false;
        if (!it->is_boolean()) {
            error(path + "/" + key, std::string("expected true or false, got ") + it->type_name());
            return false;
        }
        out = it->get<bool>();
        return true;
    }
    // A number that must lie in [lo, hi]; out of range is an error and keeps the default.
    void ranged(const Json& obj, const char* key, const std::string& path, float& out, float lo, float hi,
                const char* range) {
        // Reads into a copy, so a value out of range does not reach `out`. Both ends of the range
        // are allowed.
        float v = out;
        if (!number(obj, key, path, v)) return;
        if (v < lo || v > hi) {
            error(path + "/" + key, std::string("must be ") + range + ", got " + argumentText(Json(v)));
            return;
        }
        out = v;
    }

private:
    std::string label_;
    std::vector<std::string>& errors_;
};

// Fills the controller's lists from the document. A bad entry is reported and skipped, and reading
// goes on, so one run lists the problems of the whole file.
class ControllerParser {
public:
    ControllerParser(AnimatorController& c, Reader& r) : c_(c), r_(r) {}

    void run(const Json& doc) {
        // A document that isn't an object leaves the states empty, and parse() then puts in the
        // "Idle" state.
        if (!r_.object(doc, "")) return;
        r_.checkKeys(doc, "", {"parameters", "states", "default", "transitions"});
        // The order matters, whatever the order of keys in the file: states refer to parameters by
        // name, transitions refer to both, and the default names a state.
        if (auto it = doc.find("parameters"); it != doc.end()) parameters(*it);
        if (auto it = doc.find("states"); it != doc.end()) states(*it);
        if (auto it = doc.find("transitions"); it != doc.end()) transitions(*it);
        if (auto it = doc.find("default"); it != doc.end()) {
            if (!it->is_string())
                r_.error("/default", std::string("expected a state name, got ") + it->type_name());
            else if (int s = stateIndex(it->get<std::string>()); s >= 0)
                c_.defaultState = s;
            else
                r_.error("/default", "unknown state " + inQuotes(it->get<std::string>()));
        }
    }

private:
    bool array(const Json& j, const std::string& path) {
        if (j.is_array()) return true;
        r_.error(path, std::string("expected an array, got ") + j.type_name());
        return false;
    }

    // A linear search, as finish() has not built the maps yet. It also serves as the duplicate
    // check.
    int stateIndex(const std::string& name) const {
        for (size_t i = 0; i < c_.states.size(); ++i)
            if (c_.states[i].name == name) return static_cast<int>(i);
        return -1;
    }
    int parameterIndex(const std::string& name) const {
        for (size_t i = 0; i < c_.parameters.size(); ++i)
            if (c_.parameters[i].name == name) return static_cast<int>(i);
        return -1;
    }
    // A float parameter named at `path`, or -1 (with an error).
    int floatParameter(const std::string& name, const std::string& path) {
        // On failure the -1 is stored as it is and means "no parameter", so a state with a bad
        // speedParameter is kept and plays at its plain speed.
        int p = parameterIndex(name);
        if (p < 0)
            r_.error(path, "unknown parameter " + inQuotes(name));
        else if (c_.parameters[static_cast<size_t>(p)].type != AnimatorParameterType::Float)
            r_.error(path, inQuotes(name) + " is a " + typeName(c_.parameters[static_cast<size_t>(p)].type) +
                               " parameter; a float is needed here");
        else
            return p;
        return -1;
    }

    void parameters(const Json& list) {
        if (!array(list, "/parameters")) return;
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string path = "/parameters/" + std::to_string(i);
            const Json& j = list[i];
            if (!r_.object(j, path)) continue;
            r_.checkKeys(j, path, {"name", "type", "default"});
            AnimatorParameter p;
            if (!r_.string(j, "name", path, p.name) || p.name.empty()) {
                // A value of the wrong type was already reported by string(), so only a missing
                // key needs an error here.
                if (!j.contains("name")) r_.error(path + "/name", "a parameter needs a name");
                continue;
            }
            std::string type;
            if (!r_.string(j, "type", path, type)) {
                if (!j.contains("type")) r_.error(path + "/type", "a parameter needs a type (float, int, bool or trigger)");
                continue;
            }
            if (type == "float")
                p.type = AnimatorParameterType::Float;
            else if (type == "int")
                p.type = AnimatorParameterType::Int;
            else if (type == "bool")
                p.type = AnimatorParameterType::Bool;
            else if (type == "trigger")
                p.type = AnimatorParameterType::Trigger;
            else {
                r_.error(path + "/type", "unknown parameter type " + inQuotes(type) + " (float, int, bool or trigger)");
                continue;
            }
            // The first declaration wins; later ones of the same name are dropped.
            if (parameterIndex(p.name) >= 0) {
                r_.error(path + "/name", "duplicate parameter " + inQuotes(p.name));
                continue;
            }
            // A default of the wrong type is reported, but the parameter stays and keeps the value
            // it was constructed with. Dropping it would raise further errors wherever it is used.
            if (auto d = j.find("default"); d != j.end()) {
                const std::string dp = path + "/default";
                switch (p.type) {
                case AnimatorParameterType::Float:
                    if (d->is_number())
                        p.defaultFloat = d->get<float>();
                    else
                        r_.error(dp, std::string("expected a number, got ") + d->type_name());
                    break;
                case AnimatorParameterType::Int:
                    // Only a JSON integer will do: 2 is accepted, 2.0 is not.
                    if (d->is_number_integer())
                        p.defaultInt = d->get<int>();
                    else
                        r_.error(dp, std::string("expected an integer, got ") + d->type_name());
                    break;
                case AnimatorParameterType::Bool:
                case AnimatorParameterType::Trigger:
                    if (d->is_boolean())
                        p.defaultBool = d->get<bool>();
                    else
                        r_.error(dp, std::string("expected true or false, got ") + d->type_name());
                    break;
                }
            }
            // A parameter's index is its position in this list, not in the file: if entry 0 is
            // rejected, entry 1 becomes parameter 0.
            c_.parameters.push_back(std::move(p));
        }
    }

    void states(const Json& list) {
        if (!array(list, "/states")) return;
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string path = "/states/" + std::to_string(i);
            const Json& j = list[i];
            if (!r_.object(j, path)) continue;
            r_.checkKeys(j, path, {"name", "tag", "length", "loop", "speed", "speedParameter", "pose", "events"});
            AnimatorState s;
            if (!r_.string(j, "name", path, s.name) || s.name.empty()) {
                if (!j.contains("name")) r_.error(path + "/name", "a state needs a name");
                continue;
            }
            if (stateIndex(s.name) >= 0) {
                r_.error(path + "/name", "duplicate state " + inQuotes(s.name));
                continue;
            }
            r_.string(j, "tag", path, s.tag);
            // The lower bound keeps zero out, because Animator::step() divides by the length.
            r_.ranged(j, "length", path, s.length, 1e-4f, 1e6f, "a positive number of seconds");
            r_.boolean(j, "loop", path, s.loop);
            r_.number(j, "speed", path, s.speed);
            std::string speedParameter;
            // An empty string counts as no speed parameter and is not an error.
            if (r_.string(j, "speedParameter", path, speedParameter) && !speedParameter.empty())
                s.speedParameter = floatParameter(speedParameter, path + "/speedParameter");
            if (auto p = j.find("pose"); p != j.end()) pose(*p, path + "/pose", s.pose);
            if (auto e = j.find("events"); e != j.end()) events(*e, path + "/events", s.events);
            c_.states.push_back(std::move(s));
        }
    }

    // Takes either a bare preset name or an object that may start from a preset and change it part
    // by part.
    void pose(const Json& j, const std::string& path, Pose& out) {
        if (j.is_string()) {
            const Pose* preset = PosePresets::find(j.get<std::string>());
            if (preset)
                out = *preset;
            else
                r_.error(path, "unknown pose preset " + inQuotes(j.get<std::string>()) + " (" + presetList() + ")");
            return;
        }
        if (!j.is_object()) {
            r_.error(path, std::string("expected a preset name or an object, got ") + j.type_name());
            return;
        }
        r_.checkKeys(j, path, {"preset", "scale", "amplitude", "parts"});
        std::string presetName;
        if (r_.string(j, "preset", path, presetName)) {
            // The preset is copied before the parts are read, so the changes below affect this
            // state's pose and not the shared preset.
            if (const Pose* preset = PosePresets::find(presetName))
                out = *preset;
            else
                r_.error(path + "/preset", "unknown pose preset " + inQuotes(presetName) + " (" + presetList() + ")");
        }
        if (auto parts = j.find("parts"); parts != j.end()) {
            if (!r_.object(*parts, path + "/parts")) return;
            for (auto it = parts->begin(); it != parts->end(); ++it) {
                const std::string pp = path + "/parts/" + jsonPointerToken(it.key());
                if (it.key().empty()) {
                    r_.error(pp, "a part needs a name");
                    continue;
                }
                // null takes a part out again, so a state can use a preset without one of its
                // parts.
                if (it->is_null()) {
                    out.remove(it.key());
                    continue;
                }
                PartPose part;
                // A part that fails to load throws with a path relative to itself; joining that to
                // pp points at the exact field. The catch sits inside the loop, so the remaining
                // parts are still read.
                try {
                    WorldReferences refs;
                    FieldTraits<PartPose>::load(part, *it, refs);
                } catch (const DataError& e) {
                    r_.error(pp + e.path, e.what());
                    continue;
                }
                // The name comes from the key and is set after loading, so it replaces whatever
                // the load left in path.
                part.path = it.key();
                for (size_t k = 0; k < part.oscillate.size(); ++k)
                    if (part.oscillate[k].frequency < 0.0f)
                        r_.error(pp + "/oscillate/" + std::to_string(k) + "/frequency", "must not be negative");
                out.set(std::move(part));
            }
        }
        float amplitude = 1.0f;
        r_.number(j, "amplitude", path, amplitude);
        std::string scale;
        r_.string(j, "scale", path, scale);
        // Runs after the parts are merged, so it sees the preset's oscillations and the file's own
        // alike. Without the two keys it gets 1 and an empty name.
        out.scaleOscillations(amplitude, scale);
        // Resolve every oscillation's scale parameter.
        for (size_t p = 0; p < out.parts.size(); ++p)
            for (size_t k = 0; k < out.parts[p].oscillate.size(); ++k) {
                Oscillation& o = out.parts[p].oscillate[k];
                if (o.scale.empty()) continue;
                // Picks where to report a bad name: one that matches the pose-wide "scale" is
                // blamed on that key, another on the oscillation holding it.
                const std::string sp = o.scale == scale && !scale.empty()
                                           ? path + "/scale"
                                           : path + "/parts/" + jsonPointerToken(out.parts[p].path) + "/oscillate/" +
                                                 std::to_string(k) + "/scale";
                // The index is one into the animator's float values, which samplePlayback() hands
                // to the pose; that is why only float parameters pass.
                o.scaleIndex = floatParameter(o.scale, sp);
            }
    }

    void events(const Json& list, const std::string& path, std::vector<AnimatorEvent>& out) {
        if (!array(list, path)) return;
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string ep = path + "/" + std::to_string(i);
            const Json& j = list[i];
            if (!r_.object(j, ep)) continue;
            r_.checkKeys(j, ep, {"time", "method", "argument"});
            AnimatorEvent e;
            if (!j.contains("time")) {
                r_.error(ep + "/time", "an event needs a normalised time (0 to 1)");
                continue;
            }
            // -1 lies outside the allowed range, so if it is still there after ranged() the value
            // was rejected and reported.
            float time = -1.0f;
            r_.ranged(j, "time", ep, time, 0.0f, 1.0f, "from 0 to 1");
            if (time < 0.0f) continue;
            e.time = time;
            if (!r_.string(j, "method", ep, e.method) || e.method.empty()) {
                if (!j.contains("method")) r_.error(ep + "/method", "an event needs a method name");
                continue;
            }
            if (auto a = j.find("argument"); a != j.end()) {
                // Arguments are kept as text whatever their JSON type, since the method binding is
                // called with a string: 5 becomes "5" and true becomes "true". null is the same as
                // leaving the key out.
                if (a->is_string() || a->is_number() || a->is_boolean())
                    e.argument = argumentText(*a);
                else if (!a->is_null()) {
                    r_.error(ep + "/argument", std::string("expected a string, number or boolean, got ") + a->type_name());
                    continue;
                }
            }
            // Events stay in file order, which is also the order in which the animator fires those
            // crossed in one frame.
            out.push_back(std::move(e));
        }
    }

    // Reads either a bare parameter name or an object such as {"param": "speed", "greater": 0.5}.
    // Returns false after reporting an error, and the caller then drops the whole transition.
    bool condition(const Json& j, const std::string& path, AnimatorCondition& out) {
        std::string name;
        if (j.is_string()) {
            name = j.get<std::string>();
        } else if (j.is_object()) {
            r_.checkKeys(j, path, {"param", "is", "greater", "less", "equals", "notEqual"});
            if (!r_.string(j, "param", path, name)) {
                if (!j.contains("param")) r_.error(path + "/param", "a condition needs a parameter");
                return false;
            }
        } else {
            r_.error(path, std::string("expected a parameter name or an object, got ") + j.type_name());
            return false;
        }
        // For the bare form the name is the condition itself, so the error path has no "/param" at
        // its end.
        const std::string namePath = j.is_string() ? path : path + "/param";
        const int p = parameterIndex(name);
        if (p < 0) {
            r_.error(namePath, "unknown parameter " + inQuotes(name));
            return false;
        }
        out.parameter = p;
        const AnimatorParameterType type = c_.parameters[static_cast<size_t>(p)].type;
        const bool numeric = type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;

        static const std::pair<const char*, AnimatorCondition::Mode> comparisons[] = {
            {"greater", AnimatorCondition::Mode::Greater},
            {"less", AnimatorCondition::Mode::Less},
            {"equals", AnimatorCondition::Mode::Equals},
            {"notEqual", AnimatorCondition::Mode::NotEqual},
        };
        // Counts the comparisons given. A second one overwrites mode and threshold, which does no
        // harm because more than one is rejected below.
        int found = 0;
        if (j.is_object()) {
            for (const auto& [key, mode] : comparisons) {
                auto it = j.find(key);
                if (it == j.end()) continue;
                ++found;
                if (!numeric) {
                    r_.error(path + "/" + key, inQuotes(name) + " is a " + typeName(type) + " parameter; use \"is\"");
                    return false;
                }
                if (!it->is_number()) {
                    r_.error(path + "/" + key, std::string("expected a number, got ") + it->type_name());
                    return false;
                }
                out.mode = mode;
                out.threshold = it->get<float>();
            }
            if (auto is = j.find("is"); is != j.end()) {
                ++found;
                if (numeric) {
                    r_.error(path + "/is", inQuotes(name) + " is a " + typeName(type) +
                                               " parameter; use greater, less, equals or notEqual");
                    return false;
                }
                if (!is->is_boolean()) {
                    r_.error(path + "/is", std::string("expected true or false, got ") + is->type_name());
                    return false;
                }
                // Animators clear a trigger once a transition has used it, so "not set" is its
                // normal condition and is not accepted as a test.
                if (!is->get<bool>() && type == AnimatorParameterType::Trigger) {
                    r_.error(path + "/is", "a trigger condition fires when the trigger is set; it cannot be false");
                    return false;
                }
                out.mode = is->get<bool>() ? AnimatorCondition::Mode::If : AnimatorCondition::Mode::IfNot;
            }
        }
        if (found > 1) {
            r_.error(path, "a condition has one comparison");
            return false;
        }
        // Naming a bool or trigger alone means "is set". A number has no such plain reading, so it
        // must come with a comparison.
        if (found == 0) {
            if (numeric) {
                r_.error(path, inQuotes(name) + " is a " + typeName(type) +
                                   " parameter; say greater, less, equals or notEqual");
                return false;
            }
            out.mode = AnimatorCondition::Mode::If;
        }
        return true;
    }

    void transitions(const Json& list) {
        if (!array(list, "/transitions")) return;
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string path = "/transitions/" + std::to_string(i);
            const Json& j = list[i];
            if (!r_.object(j, path)) continue;
            r_.checkKeys(j, path,
                         {"from", "to", "conditions", "hasExitTime", "exitTime", "duration", "offset",
                          "canTransitionToSelf"});
            AnimatorTransition t;
            std::string from, to;
            // Collects failures instead of leaving at the first, so a transition with both a bad
            // source and a bad target reports both before it is skipped.
            bool ok = true;
            if (!r_.string(j, "from", path, from)) {
                if (!j.contains("from")) r_.error(path + "/from", "a transition needs \"from\" (a state or \"Any State\")");
                ok = false;
            } else if (from == kAnyState) {
                t.from = AnimatorTransition::kAnyState;
            } else if ((t.from = stateIndex(from)) < 0) {
                r_.error(path + "/from", "unknown state " + inQuotes(from));
                ok = false;
            }
            if (!r_.string(j, "to", path, to)) {
                if (!j.contains("to")) r_.error(path + "/to", "a transition needs \"to\"");
                ok = false;
            } else if ((t.to = stateIndex(to)) < 0) {
                r_.error(path + "/to", "unknown state " + inQuotes(to));
                ok = false;
            }
            if (auto cs = j.find("conditions"); cs != j.end()) {
                if (!array(*cs, path + "/conditions"))
                    ok = false;
                else
                    for (size_t k = 0; k < cs->size(); ++k) {
                        AnimatorCondition c;
                        if (condition((*cs)[k], path + "/conditions/" + std::to_string(k), c))
                            t.conditions.push_back(c);
                        else
                            ok = false; // a transition missing one of its conditions would fire too soon
                    }
            }
            r_.boolean(j, "hasExitTime", path, t.hasExitTime);
            // Counted in loops, so values above 1 are valid: 2.5 means halfway through the third
            // loop. The offset below is a place within one loop and stops at 1.
            r_.ranged(j, "exitTime", path, t.exitTime, 0.0f, 1e6f, "zero or more");
            r_.ranged(j, "duration", path, t.duration, 0.0f, 1e6f, "zero or more seconds");
            r_.ranged(j, "offset", path, t.offset, 0.0f, 1.0f, "from 0 to 1");
            r_.boolean(j, "canTransitionToSelf", path, t.canTransitionToSelf);
            if (!ok) continue;
            // With neither, conditionsHold() would have nothing to fail on and the transition
            // would fire in the first frame it is looked at.
            if (t.conditions.empty() && !t.hasExitTime) {
                r_.error(path, "a transition needs a condition or an exit time");
                continue;
            }
            // What gets here has a valid target index, and a source that is either a state index
            // or kAnyState; finish() indexes states with it unchecked.
            c_.transitions.push_back(std::move(t));
        }
    }

    AnimatorController& c_;
    Reader& r_;
};

// A static inside a function is built on first use and that is thread-safe, so loading works even
// while other statics are still being set up.
std::mutex& cacheMutex() {
    static std::mutex m;
    return m;
}
// Touch this only while holding cacheMutex(). std::less<> allows a lookup by string_view without
// building a std::string.
std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>>& cache() {
    static std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> c;
    return c;
}

// If the "idle" preset isn't found, the state keeps its default pose and is still playable.
AnimatorState idleState() {
    AnimatorState s;
    s.name = "Idle";
    if (const Pose* idle = PosePresets::find("idle")) s.pose = *idle;
    return s;
}

} // namespace

// Derives the name maps, hashes, transition lists and part slots from the plain lists. The
// containers it appends to are cleared first, so it can run again after the lists change.
void AnimatorController::finish() {
    parameterIndex_.clear();
    stateIndex_.clear();
    for (size_t i = 0; i < parameters.size(); ++i) parameterIndex_.emplace(parameters[i].name, static_cast<int>(i));
    for (size_t i = 0; i < states.size(); ++i) {
        AnimatorState& s = states[i];
        stateIndex_.emplace(s.name, static_cast<int>(i));
        s.nameHash = animatorHash(s.name);
        s.tagHash = animatorHash(s.tag);
        s.transitions.clear();
    }
    anyStateTransitions.clear();
    for (size_t i = 0; i < transitions.size(); ++i) {
        const int from = transitions[i].from;
        // Sorts transitions into one list for Any State and one per source state, both as indices
        // in file order; chooseTransition() takes the first that holds, so this order is the
        // priority.
        if (from == AnimatorTransition::kAnyState)
            anyStateTransitions.push_back(static_cast<int>(i));
        else
            states[static_cast<size_t>(from)].transitions.push_back(static_cast<int>(i));
    }
    partPaths.clear();
    // The states share one partPaths list, so a slot means the same part in each pose and the
    // animator can blend two states by index.
    for (auto& s : states) s.pose.prepare(partPaths);
    // Starts by assuming each part comes from a preset; one pose in which the file defines the
    // part itself is enough to clear the flag. The animator uses it to decide whether a missing
    // part deserves a warning.
    partFromPreset.assign(partPaths.size(), true);
    for (const auto& s : states)
        for (const auto& p : s.pose.parts)
            if (!p.fromPreset) partFromPreset[static_cast<size_t>(p.slot)] = false;
    // An index out of range falls back to the first state, so later code can use defaultState
    // directly when there is a state.
    if (defaultState < 0 || static_cast<size_t>(defaultState) >= states.size()) defaultState = 0;
}

std::shared_ptr<AnimatorController> AnimatorController::parse(const Json& document, std::string_view label,
                                                              std::vector<std::string>& errors) {
    auto c = std::make_shared<AnimatorController>();
    c->label = std::string(label);
    Reader reader(label, errors);
    ControllerParser(*c, reader).run(document);
    if (c->states.empty()) {
        reader.error("/states", "no usable state; using a single \"Idle\" state");
        // Transitions hold indices into the state list, so they are cleared together with its
        // replacement. Parameters stay, so game code that sets them gets no warnings.
        c->transitions.clear();
        c->states.push_back(idleState());
        c->defaultState = 0;
    }
    c->finish();
    return c;
}

// Has no parameters, so setting one on an animator that uses it logs the unknown parameter
// warning.
std::shared_ptr<AnimatorController> AnimatorController::fallback(std::string_view label) {
    auto c = std::make_shared<AnimatorController>();
    c->label = std::string(label);
    c->states.push_back(idleState());
    c->finish();
    return c;
}

std::shared_ptr<AnimatorController> AnimatorController::readFile(const std::filesystem::path& file,
                                                                 std::string_view label,
                                                                 std::vector<std::string>& errors) {
    std::string problem;
    const auto text = DataFile::read(file, problem);
    // Failing to read and failing to parse as JSON both add a line to `errors` and return a
    // playable controller, so the caller needs no null check.
    if (!text) {
        errors.push_back(std::string(label) + ": cannot read the file (" + problem + "); using a single \"Idle\" state");
        return fallback(label);
    }
    Json doc;
    try {
        doc = DataFile::parseJson(*text);
    } catch (const DataFile::Error& e) {
        errors.push_back(std::string(label) + ": not valid JSON: " + e.what() + "; using a single \"Idle\" state");
        return fallback(label);
    }
    return parse(doc, label, errors);
}

std::optional<std::filesystem::path> AnimatorController::resolve(std::string_view path) {
    return Assets::resolve(path);
}

std::shared_ptr<const AnimatorController> AnimatorController::load(std::string_view path) {
    {
        // The lock covers only the lookup and is released before the file is read, so a slow load
        // doesn't block animators whose controllers are already cached.
        std::lock_guard lock(cacheMutex());
        auto it = cache().find(path);
        if (it != cache().end()) return it->second;
    }
    std::vector<std::string> errors;
    std::shared_ptr<const AnimatorController> c;
    if (const auto file = resolve(path)) {
        c = readFile(*file, Assets::label(*file), errors);
    } else {
        errors.push_back(std::string(path) + ": not a path under the assets folder; using a single \"Idle\" state");
        c = fallback(path);
    }
    // The result is cached even when it is the fallback, so these lines are logged at the load and
    // not again for each animator using the path.
    for (const auto& e : errors) Log::error(e);
    std::lock_guard lock(cacheMutex());
    // Two threads may have read the same file meanwhile. emplace() keeps the entry already there
    // and both return it, so the later copy is dropped and animators still share one controller.
    return cache().emplace(std::string(path), std::move(c)).first->second;
}

// Animators hold their own shared_ptr and go on playing the controller they have; the next load()
// of a path reads the file again.
void AnimatorController::clearCache() {
    std::lock_guard lock(cacheMutex());
    cache().clear();
}

} // namespace engine
