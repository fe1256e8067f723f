/*
 * Plays a text script of one-line commands against the live game: it steps frames, feeds input,
 * changes state and checks results. Building an Impl fills a table from command name to argument
 * limits and handler; run then splits the text into words, checks each line against that table,
 * and starts executing only when the whole text has passed. Handlers reach objects through the
 * loop's world, and fields, static or on a component, as JSON through their codecs. A handler ends
 * the run by throwing Stop, which run turns into one labelled error line and a status. Unrunnable
 * means the script could not be carried out, Failed that the game was not in the state the script
 * called for.
 */
#include "app/ScenarioRunner.h"

#include "app/Bot.h"
#include "app/StateHash.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/DataFile.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Interruptions.h"
#include "engine/input/KeyNames.h"
#include "engine/input/PadButtonNames.h"
#include "engine/packages/AdNetwork.h"
#include "engine/platform/LocalDateTime.h"
#include "engine/platform/PrefsStore.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/GameSCripts/AudioManager.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <sstream>
#include <variant>
#include <vector>

namespace app {

using engine::Json;

namespace {

// Absolute slack for comparisons of floating-point values. A float set to 0.3 reads back as about
// 0.3000000119, which still has to match the word 0.3. Two integers are compared exactly.
constexpr double kTolerance = 0.001;

// One word of a script line, with its quotes and escapes already removed.
struct Token {
    std::string text;
    // True if any part of the word stood in quotes. valueFor needs it to tell null, which clears a
    // string, from "null", which is text.
    bool quoted = false;
};

// A script line that has at least one word; blank and comment lines are dropped before they are
// stored.
struct Line {
    // Counted from 1 over all lines of the text, blank ones included, so an error points at the
    // right place in the file.
    int number = 0;
    std::vector<Token> words;
};

// Thrown by a command to end the run with `status`.
struct Stop {
    // Returned unchanged by run as the result of the whole scenario.
    int status;
    std::string message;
};

// For a script that cannot be carried out: a typo, a bad value, an object that is not there. Being
// noreturn lets callers use the checked value straight after, with no else branch.
[[noreturn]] void unrunnable(std::string message) { throw Stop{ScenarioRunner::Unrunnable, std::move(message)}; }
// For a well-formed command whose expectation or action did not hold in the running game.
[[noreturn]] void failed(std::string message) { throw Stop{ScenarioRunner::Failed, std::move(message)}; }

// Inner quotes are not escaped, so the result suits messages and not text that is parsed again.
std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Splits one line at blanks. Quotes may start in the middle of a word and join what touches them:
// a"b c"d is the single word ab cd. The line set A.b "x y" # note gives three words: set, A.b and
// x y.
std::vector<Token> tokenize(std::string_view line) {
    std::vector<Token> words;
    size_t i = 0;
    while (i < line.size()) {
        // Counting the carriage return as a blank makes files with Windows line ends read the same
        // as others.
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        // Tested only where a word would start, so a#b keeps its hash, and so does a hash inside
        // quotes.
        if (line[i] == '#') break;
        Token t;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            if (line[i] != '"') {
                t.text += line[i++];
                continue;
            }
            // Set even when nothing stands between the quotes, and the word is still pushed, so ""
            // passes an empty argument.
            t.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // A backslash escapes just a quote or another backslash. Before anything else it
                // stays as it is, so dir\name keeps its backslash and \n remains two characters.
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) c = line[i++];
                t.text += c;
            }
            // A line is tokenized on its own, so quoted text cannot run on to the next one.
            if (!closed) unrunnable("a quote is not closed");
        }
        words.push_back(std::move(t));
    }
    return words;
}

// Accepts a word only if all of it is a decimal 64-bit integer. -3 is taken; an empty word, +5,
// 1.0, 12x and 9223372036854775808, which is one past the largest value, give nullopt.
std::optional<int64_t> toInt(const std::string& text) {
    int64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

std::optional<double> toNumber(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // The end test refuses trailing text such as 2.5s. The finite test refuses inf and nan as well
    // as 1e999, which strtod turns into infinity.
    if (end != text.c_str() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// `what` is the noun for the error message, as in "expected a frame count (a whole number)". The
// full 64-bit range comes back, so a caller that needs an int checks the range before it casts.
int64_t intArg(const Token& t, const char* what) {
    auto v = toInt(t.text);
    if (!v) unrunnable(std::string("expected ") + what + " (a whole number), got " + inQuotes(t.text));
    return *v;
}

// The result is finite, so handlers can compare it with their limits without thinking of NaN.
double numberArg(const Token& t, const char* what) {
    auto v = toNumber(t.text);
    if (!v) unrunnable(std::string("expected ") + what + " (a number), got " + inQuotes(t.text));
    return *v;
}

// Only these two lower-case words count; 1, 0 and True end the run.
bool boolArg(const Token& t) {
    if (t.text == "true") return true;
    if (t.text == "false") return false;
    unrunnable("expected true or false, got " + inQuotes(t.text));
}

// Six significant digits hide the noise of a float widened to double: 0.3000000119 prints as 0.3.
// Large values lose digits, so 1234567 prints as 1.23457e+06.
std::string formatNumber(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", v);
    return buffer;
}

// A value as scenarios write it: see the rules in the header.
std::string show(const Json& j) {
    switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return j.get<bool>() ? "true" : "false";
    case Json::value_t::number_integer: return std::to_string(j.get<int64_t>());
    case Json::value_t::number_unsigned: return std::to_string(j.get<uint64_t>());
    case Json::value_t::number_float: return formatNumber(j.get<double>());
    // A string on its own is shown bare, the way a script would name it; inside a list or record
    // it gets quotes.
    case Json::value_t::string: return j.get<std::string>();
    case Json::value_t::array: {
        std::string s = "[";
        // The quotes keep item borders visible: a list holding the one string a, b prints as ["a,
        // b"], and one holding two strings as ["a", "b"].
        for (size_t i = 0; i < j.size(); ++i) s += (i ? ", " : "") + (j[i].is_string() ? j[i].dump() : show(j[i]));
        return s + "]";
    }
    case Json::value_t::object: {
        std::string s = "{";
        bool first = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            s += (first ? "" : ", ") + Json(it.key()).dump() + ": " + (it->is_string() ? it->dump() : show(*it));
            first = false;
        }
        return s + "}";
    }
    default: return j.dump();
    }
}

// Deep comparison for lists and records, with the float tolerance applied at every depth.
bool sameJson(const Json& a, const Json& b) {
    if (a.is_number() && b.is_number()) {
        // One float among the two is enough for the tolerance: 2 and 2.0005 count as the same, 2
        // and 2.002 do not.
        if (a.is_number_float() || b.is_number_float()) return std::abs(a.get<double>() - b.get<double>()) <= kTolerance;
        return a == b;
    }
    // This has to follow the number test. A 5 parsed from text is stored as unsigned while a saved
    // int may be signed, and comparing the types first would call them different.
    if (a.type() != b.type()) return false;
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!sameJson(a[i], b[i])) return false;
        return true;
    }
    if (a.is_object()) {
        // With equal sizes, finding each key of a in b proves that both have the same keys,
        // whatever their order.
        if (a.size() != b.size()) return false;
        for (auto it = a.begin(); it != a.end(); ++it) {
            auto other = b.find(it.key());
            if (other == b.end() || !sameJson(*it, *other)) return false;
        }
        return true;
    }
    return a == b;
}

// The type of the actual value decides how the expected word is read, so 5 is text against a
// string field and a number against an integer one. The quoted flag plays no part here.
bool matches(const Json& actual, const Token& expected) {
    const std::string& e = expected.text;
    switch (actual.type()) {
    case Json::value_t::null: return e == "null";
    case Json::value_t::boolean: return e == (actual.get<bool>() ? "true" : "false");
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: {
        // Compared exactly, and the word must itself be a whole number: 3.0 does not match an
        // integer 3.
        auto v = toInt(e);
        return v && Json(*v) == actual;
    }
    case Json::value_t::number_float: {
        auto v = toNumber(e);
        return v && std::abs(*v - actual.get<double>()) <= kTolerance;
    }
    case Json::value_t::string: return e == actual.get<std::string>();
    case Json::value_t::array:
    case Json::value_t::object: {
        // The last argument turns parse exceptions off, so text that is not JSON gives a discarded
        // value and counts as a mismatch.
        Json parsed = Json::parse(e, nullptr, false);
        return !parsed.is_discarded() && sameJson(actual, parsed);
    }
    default: return false;
    }
}

// The JSON that `set` writes where `current` is, shaped after it.
Json valueFor(const Json& current, const Token& value) {
    const std::string& v = value.text;
    // A bare null clears a string or keeps a null, while a quoted "null" writes those four
    // letters. For other types the word goes on to their own parsing below.
    if (v == "null" && !value.quoted && (current.is_null() || current.is_string())) return nullptr;
    switch (current.type()) {
    case Json::value_t::boolean: return boolArg(value);
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    {
        auto i = toInt(v);
        if (!i) unrunnable("expected a whole number, got " + inQuotes(v));
        return *i;
    }
    case Json::value_t::number_float: return numberArg(value, "a value");
    // A null shows no type to follow, so the word goes in as a string, and the codec that loads it
    // has the last word.
    case Json::value_t::null:
    case Json::value_t::string: return v;
    default: {
        // Lists and records are replaced whole, from JSON text that the script has to quote if it
        // contains blanks.
        Json parsed = Json::parse(v, nullptr, false);
        if (parsed.is_discarded()) unrunnable("expected JSON text for a " + std::string(current.type_name()) + ", got " + inQuotes(v));
        return parsed;
    }
    }
}

// TYPE.FIELD.sub[2].name split into its parts.
struct FieldPath {
    // The path as the script wrote it, kept for messages.
    std::string text;
    std::string type;
    std::string field;
    // The way down from the field: a string steps into a record, a number picks a list item.
    std::vector<std::variant<std::string, size_t>> steps;
};

// Spawner.waves[2].name gives the type Spawner, the field waves and the steps 2 and name. Just the
// form is checked here; whether these exist is found out when the path is used.
FieldPath parseFieldPath(const std::string& text) {
    FieldPath p;
    p.text = text;
    const size_t dot = text.find('.');
    // Position 0 is refused too, since it would leave the type name empty.
    if (dot == std::string::npos || dot == 0) unrunnable("expected TYPE.FIELD, got " + inQuotes(text));
    p.type = text.substr(0, dot);
    size_t i = dot + 1;
    // Reads from i to the next dot or bracket and leaves i there. An empty name, as in A..b or A.b
    // with a dot at its end, stops the run.
    auto name = [&] {
        size_t start = i;
        while (i < text.size() && text[i] != '.' && text[i] != '[') ++i;
        if (i == start) unrunnable("a field name is missing in " + inQuotes(text));
        return text.substr(start, i - start);
    };
    p.field = name();
    while (i < text.size()) {
        if (text[i] == '.') {
            ++i;
            p.steps.emplace_back(name());
        } else {
            const size_t close = text.find(']', i);
            // A missing bracket is caught before substr uses its position. toInt takes no blanks
            // or empty text, so [] and [ 2] are refused, and the test below adds negative numbers.
            auto index = close == std::string::npos ? std::nullopt : toInt(text.substr(i + 1, close - i - 1));
            if (!index || *index < 0) unrunnable("expected [INDEX] in " + inQuotes(text));
            p.steps.emplace_back(static_cast<size_t>(*index));
            i = close + 1;
        }
    }
    return p;
}

// Lets `use` work on one field while it is being visited: fields with accessors exist only then.
class FieldAccess : public engine::FieldVisitor {
public:
    // The name is kept as a view, so the string behind it must outlive the visit. withField passes
    // the field name of a path that lives until the visit is over.
    FieldAccess(std::string_view name, bool write, std::function<void(void*, const engine::FieldCodec&)> use)
        : name_(name), write_(write), use_(std::move(use)) {}
    void visit(const char* name, void* field, const engine::FieldCodec& codec) override {
        // visit is offered the component's fields one after another. The first with the wanted
        // name is used, and a later one of the same name is passed over.
        if (found || name_ != name) return;
        found = true;
        use_(field, codec);
    }
    // True when the visit comes from write, false when it comes from read, so the visited
    // component can tell a change from a look.
    bool writes() const override { return write_; }
    // Read by withField after the visit: still false means the component has no such field.
    bool found = false;

private:
    std::string_view name_;
    bool write_;
    std::function<void(void*, const engine::FieldCodec&)> use_;
};

using Args = std::vector<Token>;

// One entry of the command table. run checks the argument count against the limits before it calls
// a handler, so handlers index their required arguments without checking.
struct Command {
    // Counts the words after the command name, and both words of a name like expect text belong to
    // the name.
    size_t minArgs;
    size_t maxArgs;
    const char* usage;
    std::function<void(const Args&)> run;
    bool later = false; // recognised, served by a later part of the game
};

} // namespace

// Holds the state of one runText or check call: the command table and what the handlers share. It
// writes its counters and last error back to the runner.
struct ScenarioRunner::Impl {
    ScenarioRunner& r;
    // The folder that relative paths given to the assets command start from. Screenshot paths
    // start from the current directory instead.
    std::filesystem::path baseDir;
    // Keyed by the full name, with a single space between the words of a two-word command.
    std::map<std::string, Command, std::less<>> commands;
    // Handed to each codec save and load made here, so that reading and writing a field treat
    // references to world objects alike.
    engine::WorldReferences refs;

    // The handlers stored by define capture this, so an Impl has to stay at the address where it
    // was built.
    explicit Impl(ScenarioRunner& runner, std::filesystem::path base) : r(runner), baseDir(std::move(base)) {
        define();
    }

    engine::World& world() { return r.loop_.world(); }

    // --- look-ups -----------------------------------------------------------------------------

    engine::GameObject& target(const Token& name) {
        engine::GameObject* o = world().find(name.text, true);
        // Ending the run here lets the function return a reference, and no handler has to test for
        // a missing object.
        if (!o) unrunnable("no object " + inQuotes(name.text));
        return *o;
    }

    // Looks up the object, then its component of type T. typeName is used just for the message,
    // which gives the object's full path because the script may have named it in a shorter way.
    template <class T> T& componentOn(const Token& name, const char* typeName) {
        engine::GameObject& o = target(name);
        T* c = o.getComponent<T>();
        if (!c) unrunnable(inQuotes(o.path()) + " has no " + typeName);
        return *c;
    }

    const engine::ComponentType& type(const std::string& name) {
        const engine::ComponentType* t = engine::ComponentRegistry::instance().find(name);
        if (!t) unrunnable("unknown type " + inQuotes(name));
        return *t;
    }

    // Finds the component that a bare type name stands for, or null if the scene has none. With
    // several of the type, the first in hierarchy order wins.
    engine::Component* liveComponent(const engine::ComponentType& t) {
        auto& registry = engine::ComponentRegistry::instance();
        engine::Component* found = nullptr;
        // Two passes, so that a component on an active object is preferred to one on an inactive
        // object that comes earlier in the hierarchy.
        for (bool includeInactive : {false, true}) {
            world().forEachInHierarchy(
                [&](engine::GameObject& o) {
                    found = registry.firstOf(o, t);
                    // Returning false ends the walk at the first hit; going on would overwrite it
                    // with the next object's result.
                    return found == nullptr;
                },
                includeInactive);
            if (found) break;
        }
        return found;
    }

    engine::Component& requireLive(const engine::ComponentType& t) {
        engine::Component* c = liveComponent(t);
        if (!c) unrunnable("no " + t.name + " component in the scene");
        return *c;
    }

    // Runs `use` on the field TYPE.FIELD names (static first, then the live component's).
    void withField(const FieldPath& p, bool write, const std::function<void(void*, const engine::FieldCodec&)>& use) {
        auto& registry = engine::ComponentRegistry::instance();
        // Statics come first because they need no component: they can be read and set even when no
        // object of the type is in the scene.
        if (const engine::StaticField* s = registry.findStatic(p.type, p.field)) {
            use(s->field, *s->codec);
            return;
        }
        const engine::ComponentType* t = registry.find(p.type);
        if (!t) {
            // A type can be registered for its static fields alone. The message then blames the
            // field name, since the type itself is known.
            if (!registry.staticFieldNames(p.type).empty()) unrunnable(p.type + " has no static field " + inQuotes(p.field));
            unrunnable("unknown type " + inQuotes(p.type));
        }
        engine::Component* live = liveComponent(*t);
        if (!live) {
            // With statics registered, either the name is wrong or the component is absent, so the
            // message mentions both.
            if (!registry.staticFieldNames(p.type).empty())
                unrunnable(p.type + " has no static field " + inQuotes(p.field) + ", and no " + p.type +
                           " component is in the scene");
            unrunnable("no " + p.type + " component in the scene");
        }
        engine::Component& c = *live;
        FieldAccess access(p.field, write, use);
        // `use` is called from inside this visit, and whatever it throws, such as Stop, passes
        // through visitFields.
        c.visitFields(access);
        // An unknown name is answered with the names that do exist, which makes a typo easy to
        // correct.
        if (!access.found) {
            std::string names;
            for (const auto& [name, kind] : engine::listFields(c)) names += (names.empty() ? "" : ", ") + name;
            unrunnable(p.type + " has no field " + inQuotes(p.field) + " (it has: " + names + ")");
        }
    }

    // Walks the steps below the field. A missing list item comes back as nullptr with `missing`
    // describing it; a missing record field is a typo and stops the run.
    Json* walk(Json& root, const FieldPath& p, std::string& missing) {
        // The result points into root, so it may be used only as long as the caller's JSON is
        // alive and not restructured.
        Json* node = &root;
        // Grows with each step, so a message names the exact place, such as A.b[1], instead of the
        // whole path.
        std::string at = p.type + "." + p.field;
        for (const auto& step : p.steps) {
            if (const auto* key = std::get_if<std::string>(&step)) {
                // The key is tested first because operator[] adds a null member for an unknown
                // key, and write would then load that back into the game.
                if (!node->is_object() || !node->contains(*key)) unrunnable(at + " has no field " + inQuotes(*key));
                node = &(*node)[*key];
                at += "." + *key;
            } else {
                const size_t index = std::get<size_t>(step);
                if (!node->is_array()) unrunnable(at + " is not a list");
                // Not an error here, because lists grow and shrink during play: wait-until goes on
                // polling, while expect field reports a plain failure.
                if (index >= node->size()) {
                    missing = "no item " + std::to_string(index) + " (" + at + " has " + std::to_string(node->size()) + ")";
                    return nullptr;
                }
                node = &(*node)[index];
                at += "[" + std::to_string(index) + "]";
            }
        }
        return node;
    }

    // The value at the path, or nullopt with `missing` set when a list is too short.
    std::optional<Json> read(const FieldPath& p, std::string& missing) {
        // The field pointer is good only within the callback, so the value has to leave it as a
        // copy.
        std::optional<Json> out;
        withField(p, false, [&](void* field, const engine::FieldCodec& codec) {
            Json whole = codec.save(field, refs);
            // Copies the node, since `whole` is gone once the callback returns.
            if (Json* node = walk(whole, p, missing)) out = *node;
        });
        return out;
    }

    // Saves the whole field, changes one node and loads everything back, so the neighbours keep
    // their values. With b holding [{c:1},{c:2}], set A.b[1].c 5 loads [{c:1},{c:5}].
    void write(const FieldPath& p, const Token& value) {
        withField(p, true, [&](void* field, const engine::FieldCodec& codec) {
            Json whole = codec.save(field, refs);
            std::string missing;
            Json* node = walk(whole, p, missing);
            // set cannot extend a list item by item. To make it longer, the script sets the whole
            // list from JSON text.
            if (!node) unrunnable("cannot set " + p.text + ": " + missing);
            *node = valueFor(*node, value);
            try {
                // The codec may still refuse a value of the right JSON type. Its DataError becomes
                // a message with the path inside the value, if the error carries one.
                codec.load(field, whole, refs);
            } catch (const engine::DataError& e) {
                unrunnable("cannot set " + p.text + " to " + inQuotes(value.text) + ": " + e.what() +
                           (e.path.empty() ? "" : " at " + e.path));
            }
        });
    }

    // Writes an int to a registered static field without looking at its present value, unlike
    // write, which shapes the new value after the old one.
    void setStatic(const char* owner, const char* field, int value) {
        const engine::StaticField* s = engine::ComponentRegistry::instance().findStatic(owner, field);
        if (!s) unrunnable(std::string(owner) + "." + field + " is not registered");
        s->codec->load(s->field, Json(value), refs);
    }

    // The one way commands let time pass. Fewer frames than asked may run, because the loop stops
    // as soon as a quit is requested.
    void runFrames(int64_t count) {
        r.loop_.runFrames(count, static_cast<float>(r.frameTime_));
        // Tested after the frames, so a quit during the last one fails the scenario as well. With
        // a count of 0 it still reports a quit asked for earlier.
        if (r.loop_.quitRequested()) failed("the game quit before the scenario ended");
    }

    // --- commands -----------------------------------------------------------------------------

    void add(const std::string& name, size_t minArgs, size_t maxArgs, const char* usage,
             std::function<void(const Args&)> run) {
        // A second add under the same name would replace the first.
        commands[name] = Command{minArgs, maxArgs, usage, std::move(run)};
    }

    // Shared by the checks on true or false. The expected word is parsed first, so a bad word is
    // reported as unrunnable and not as a failed check.
    void expectFlag(const char* what, const Token& name, bool actual, const Token& expected) {
        const bool want = boolArg(expected);
        if (actual != want)
            failed("expected " + std::string(what) + " " + inQuotes(name.text) + " " + expected.text + ", got " +
                   (actual ? "true" : "false"));
    }

    // Fills the command table. The first pass of run checks just names and argument counts; what
    // the arguments mean is checked by the handlers, when their line is reached.
    void define() {
        add("seed", 1, 1, "seed N", [](const Args& a) {
            auto v = toInt(a[0].text);
            // Negative numbers are refused because the cast would wrap them: -1 would become
            // 18446744073709551615.
            if (!v || *v < 0) unrunnable("expected a seed (a whole number, 0 or more), got " + inQuotes(a[0].text));
            engine::Random::seed(static_cast<uint64_t>(*v));
        });
        add("fake-now", 1, 1, "fake-now \"yyyy/MM/dd HH:mm:ss\"", [](const Args& a) {
            auto start = engine::LocalDateTime::parseFakeNowArgument(a[0].text);
            if (!start) unrunnable("expected a date and time \"yyyy/MM/dd HH:mm:ss\", got " + inQuotes(a[0].text));
            // Taken when the command runs, so the fake clock starts at the given time and then
            // follows unscaled game time. If that time is 12 s now and 15 s later on, the function
            // reports 3 s passed.
            const double base = engine::Time::unscaledTime();
            engine::LocalDateTime::setFakeNow(*start, [base] { return engine::Time::unscaledTime() - base; });
        });
        add("prefs clear", 0, 0, "prefs clear", [](const Args&) { engine::PrefsStore::instance().deleteAll(); });
        add("prefs set-int", 2, 2, "prefs set-int KEY N", [](const Args& a) {
            const int64_t v = intArg(a[1], "a value");
            // Checked as 64-bit before the cast, so 2147483648 is refused instead of turning
            // negative.
            if (v < INT32_MIN || v > INT32_MAX) unrunnable("prefs hold 32-bit ints; " + a[1].text + " does not fit");
            engine::PrefsStore::instance().setInt(a[0].text, static_cast<int>(v));
        });
        add("prefs set-string", 2, 2, "prefs set-string KEY \"TEXT\"",
            [](const Args& a) { engine::PrefsStore::instance().setString(a[0].text, a[1].text); });
        // Takes one to three pairs in any order; a key given twice keeps its last value. It just
        // writes the static selection fields, and loading a scene takes a separate command.
        add("select", 1, 3, "select map=E level=L player=P", [this](const Args& a) {
            for (const Token& t : a) {
                const size_t eq = t.text.find('=');
                // Without an equals sign the key is the whole word and the value stays empty,
                // which the next test refuses.
                const std::string key = t.text.substr(0, eq);
                const auto value = eq == std::string::npos ? std::nullopt : toInt(t.text.substr(eq + 1));
                if (!value || *value < INT32_MIN || *value > INT32_MAX)
                    unrunnable("expected map=N, level=N or player=N, got " + inQuotes(t.text));
                const int v = static_cast<int>(*value);
                if (key == "map")
                    setStatic("AppController", "SelectedEnvironment", v);
                else if (key == "level")
                    setStatic("AppController", "SelectedLevelId", v);
                else if (key == "player")
                    setStatic("PlayerSelManager", "SelectedPlayerNum", v);
                else
                    unrunnable("expected map=N, level=N or player=N, got " + inQuotes(t.text));
            }
        });
        add("load", 1, 1, "load N", [](const Args& a) {
            const int64_t index = intArg(a[0], "a build index");
            auto& scenes = engine::SceneManager::instance();
            // Compared before the cast to int, so an index like 4294967296 is refused and cannot
            // wrap round to scene 0.
            if (index < 0 || index >= scenes.sceneCount())
                unrunnable("no scene " + a[0].text + " in the build list (" + std::to_string(scenes.sceneCount()) + " scenes)");
            if (!scenes.loadSceneNow(static_cast<int>(index))) unrunnable("scene " + a[0].text + " could not be loaded");
        });
        add("advance", 1, 1, "advance SECONDS", [this](const Args& a) {
            const double seconds = numberArg(a[0], "seconds");
            if (seconds < 0) unrunnable("cannot advance by a negative time");
            // Past this the frame count would not fit (or would never end): refused, not run as 0 frames.
            if (seconds > ScenarioRunner::kMaxAdvanceSeconds)
                unrunnable("cannot advance by more than " + formatNumber(ScenarioRunner::kMaxAdvanceSeconds) + " seconds at once");
            // Rounds to the nearest whole frame: at 1/60 s, advance 0.1 runs 6 frames, while
            // advance 0.005 is 0.3 of a frame and runs none.
            runFrames(std::llround(seconds / r.frameTime_));
        });
        // Runs frame by frame until a field reads VALUE: intros and loads vary in length, and a
        // check right at the moment play starts is the one that matters.
        add("wait-until", 3, 3, "wait-until TYPE.FIELD VALUE SECONDS", [this](const Args& a) {
            const FieldPath p = parseFieldPath(a[0].text);
            const double seconds = numberArg(a[2], "seconds");
            if (!(seconds >= 0)) unrunnable("cannot wait a negative time");
            // The limit is counted in frames of the fixed frame time, so it does not depend on how
            // fast the machine is.
            const int64_t limit = std::llround(seconds / r.frameTime_);
            std::string missing;
            // Looks before it steps: a value that already fits costs no frame, and the result of
            // the last frame is still checked. One second at 1/60 s allows 60 frames and 61 looks;
            // 0 seconds means a single look.
            for (int64_t frame = 0;; ++frame) {
                // The component is looked up afresh each time, so it may be replaced while
                // waiting. If there is none at all, read ends the run as unrunnable; only a list
                // that is too short is waited for.
                auto actual = read(p, missing);
                if (actual && matches(*actual, a[1])) return;
                if (frame >= limit)
                    failed("expected " + p.text + " = " + a[1].text + " within " + a[2].text + " s, got " +
                           (actual ? show(*actual) : missing));
                runFrames(1);
            }
        });
        // The game's clock rate, as a pause sets it (0) or a slow-down does; real-time waits ignore it.
        add("time-scale", 1, 1, "time-scale V", [](const Args& a) {
            const double scale = numberArg(a[0], "a time scale");
            if (!(scale >= 0.0 && scale <= 100.0)) unrunnable("expected a time scale from 0 to 100, got " + a[0].text);
            engine::Time::setTimeScale(static_cast<float>(scale));
        });
        // A picture of what the player sees now, for a person to look at (needs the window).
        add("screenshot", 1, 1, "screenshot FILE.png", [this](const Args& a) {
            if (!r.loop_.windowed()) unrunnable("screenshot needs the window (run without --headless)");
            std::filesystem::path file = a[0].text;
            // Starts from the current directory, not from the script's folder.
            if (file.is_relative()) file = std::filesystem::current_path() / file;
            // The request has to come before the frame, as it is served at the end of the next
            // one. A screenshot therefore moves the game on by one frame.
            r.loop_.requestScreenshot(file);
            runFrames(1);
        });
        add("frames", 1, 1, "frames N", [this](const Args& a) {
            const int64_t n = intArg(a[0], "a frame count");
            if (n < 0) unrunnable("cannot run a negative number of frames");
            runFrames(n);
        });
        // Refuses what a player could not do. A missing object or Button makes the script
        // unrunnable, while a button that is there but cannot be pressed now is a failure.
        add("press", 1, 1, "press TARGET", [this](const Args& a) {
            auto& button = componentOn<engine::Button>(a[0], "Button");
            const std::string name = inQuotes(a[0].text);
            // Looks at the whole chain of parents, so a button under a closed panel counts as
            // inactive.
            if (!button.gameObject().activeInHierarchy()) failed("cannot press " + name + ": the object is inactive");
            if (!button.enabled()) failed("cannot press " + name + ": the button is disabled");
            if (!button.interactable) failed("cannot press " + name + ": the button is not interactable");
            if (auto* ui = world().findSystem<engine::UiSystem>())
                if (const engine::Graphic* cover = ui->coveringTarget(button))
                    failed("cannot press " + name + ": " + inQuotes(cover->gameObject().path()) + " covers it");
            // Clicks directly, with no pointer input and no frame. What the click sets going for
            // later frames shows only after the script lets time pass.
            button.click();
        });
        add("call", 1, 2, "call TYPE.METHOD [ARG]", [this](const Args& a) {
            const size_t dot = a[0].text.find('.');
            if (dot == std::string::npos) unrunnable("expected TYPE.METHOD, got " + inQuotes(a[0].text));
            const engine::ComponentType& t = type(a[0].text.substr(0, dot));
            const std::string method = a[0].text.substr(dot + 1);
            const engine::MethodBinding* m = engine::ComponentRegistry::instance().findMethod(t, method);
            if (!m) unrunnable(t.name + " has no method " + inQuotes(method));
            using Arg = engine::MethodBinding::Arg;
            // The table allows one or two words for any method, so whether an argument belongs
            // there is settled here, from the binding.
            if (m->arg == Arg::None && a.size() > 1) unrunnable(a[0].text + " takes no argument");
            if (m->arg != Arg::None && a.size() < 2) unrunnable(a[0].text + " needs an argument");
            engine::Component& c = requireLive(t);
            try {
                // The argument goes over as text for the binding to convert, and text it cannot
                // take comes back as DataError. A method without an argument gets an empty string.
                m->call(c, a.size() > 1 ? a[1].text : std::string());
            } catch (const engine::DataError& e) {
                unrunnable(a[0].text + ": " + e.what());
            }
        });
        add("set", 2, 2, "set TYPE.FIELD VALUE", [this](const Args& a) { write(parseFieldPath(a[0].text), a[1]); });
        // A tester's hand: puts an object (a character, say) at a world position and heading, so that
        // what follows (keys, the bot) starts from a known spot. A body goes there at once.
        add("place", 4, 5, "place TARGET X Y Z [YAW]", [this](const Args& a) {
            engine::GameObject& o = target(a[0]);
            const glm::vec3 at(numberArg(a[1], "X"), numberArg(a[2], "Y"), numberArg(a[3], "Z"));
            o.transform().setPosition(at);
            // Sets all three angles, so pitch and roll become 0. Without YAW the object keeps its
            // rotation.
            if (a.size() > 4) o.transform().setEulerAngles(glm::vec3(0.0f, numberArg(a[4], "YAW"), 0.0f));
        });
        add("expect near", 4, 4, "expect near TARGET X Z METRES", [this](const Args& a) {
            const glm::vec3 p = target(a[0]).transform().position();
            const double dx = p.x - numberArg(a[1], "X"), dz = p.z - numberArg(a[2], "Z");
            // Distance on the ground, with the height left out. An object at X 3 and Z 4 is 5 m
            // from 0 0, so it passes with METRES 5 and fails with 4.9.
            const double d = std::sqrt(dx * dx + dz * dz);
            if (d > numberArg(a[3], "METRES"))
                failed("expected " + inQuotes(a[0].text) + " within " + a[3].text + " m of (" + a[1].text + ", " +
                       a[2].text + "), got (" + std::to_string(p.x) + ", " + std::to_string(p.z) + "), " +
                       std::to_string(d) + " m away");
        });
        add("assets", 1, 1, "assets DIR", [this](const Args& a) {
            std::filesystem::path dir = a[0].text;
            // Starts from the script's own folder, so a script and its assets can be moved
            // together.
            if (dir.is_relative()) dir = baseDir / dir;
            std::error_code ec;
            // The overload with an error code gives false for a path that cannot be examined,
            // where the other one would throw.
            if (!std::filesystem::is_directory(dir, ec)) unrunnable("no assets folder " + inQuotes(dir.string()));
            // The order matters: the new root first, then the cached templates of the old one are
            // dropped, and last the build list is read from the new root, so that load N counts in
            // the new list.
            engine::Assets::setRoot(dir);
            engine::Instantiate::clearTemplateCache();
            if (!engine::SceneManager::instance().loadBuildList())
                unrunnable("the build list under " + inQuotes(dir.string()) + " could not be read");
        });

        add("expect active", 2, 2, "expect active TARGET true|false", [this](const Args& a) {
            // Asks for the state in the hierarchy, so an object that is switched on under an
            // inactive parent counts as false.
            expectFlag("active", a[0], target(a[0]).activeInHierarchy(), a[1]);
        });
        add("expect text", 2, 2, "expect text TARGET \"TEXT\"", [this](const Args& a) {
            const std::string& actual = componentOn<engine::Text>(a[0], "Text").text;
            // Compared exactly, including case and blanks.
            if (actual != a[1].text)
                failed("expected text of " + inQuotes(a[0].text) + " " + inQuotes(a[1].text) + ", got " + inQuotes(actual));
        });
        add("expect fill", 2, 2, "expect fill TARGET V", [this](const Args& a) {
            const float actual = componentOn<engine::Image>(a[0], "Image").fillAmount;
            const double want = numberArg(a[1], "a fill amount");
            if (std::abs(actual - want) > kTolerance)
                failed("expected fill of " + inQuotes(a[0].text) + " " + a[1].text + ", got " + formatNumber(actual));
        });
        add("expect interactable", 2, 2, "expect interactable TARGET true|false", [this](const Args& a) {
            // Reads just this flag; a disabled or inactive button can still be interactable. press
            // tests all three.
            expectFlag("interactable", a[0], componentOn<engine::Button>(a[0], "Button").interactable, a[1]);
        });
        add("expect field", 2, 2, "expect field TYPE.FIELD VALUE", [this](const Args& a) {
            const FieldPath p = parseFieldPath(a[0].text);
            std::string missing;
            auto actual = read(p, missing);
            // A list item that does not exist is a failed expectation, not a broken script.
            if (!actual) failed("expected " + p.text + " = " + a[1].text + ", got " + missing);
            if (!matches(*actual, a[1])) failed("expected " + p.text + " = " + a[1].text + ", got " + show(*actual));
        });
        add("expect between", 3, 3, "expect between TYPE.FIELD LOW HIGH", [this](const Args& a) {
            const FieldPath p = parseFieldPath(a[0].text);
            const double low = numberArg(a[1], "LOW");
            const double high = numberArg(a[2], "HIGH");
            std::string missing;
            auto actual = read(p, missing);
            const std::string want = p.text + " between " + a[1].text + " and " + a[2].text;
            if (!actual) failed("expected " + want + ", got " + missing);
            if (!actual->is_number()) unrunnable(p.text + " is not a number (it is " + show(*actual) + ")");
            const double v = actual->get<double>();
            // Both ends are included and widened by the tolerance, so between 1 and 2 accepts
            // 0.9995 and 2.0005.
            if (v < low - kTolerance || v > high + kTolerance) failed("expected " + want + ", got " + show(*actual));
        });
        add("expect prefs-int", 2, 2, "expect prefs-int KEY N", [](const Args& a) {
            const int64_t want = intArg(a[1], "a value");
            auto& prefs = engine::PrefsStore::instance();
            const std::string head = "expected prefs-int " + a[0].text + " = " + a[1].text + ", got ";
            // Asked first because getInt answers a missing key with its default, which could pass
            // for a stored number.
            if (!prefs.hasKey(a[0].text)) failed(head + "no such key");
            // Both defaults come back only when the key holds a string.
            if (prefs.getInt(a[0].text, 0) != prefs.getInt(a[0].text, 1))
                failed(head + "the string " + inQuotes(prefs.getString(a[0].text)));
            const int actual = prefs.getInt(a[0].text);
            if (actual != want) failed(head + std::to_string(actual));
        });
        add("expect prefs-string", 2, 2, "expect prefs-string KEY \"TEXT\"", [](const Args& a) {
            auto& prefs = engine::PrefsStore::instance();
            const std::string head = "expected prefs-string " + a[0].text + " = " + inQuotes(a[1].text) + ", got ";
            if (!prefs.hasKey(a[0].text)) failed(head + "no such key");
            // A stored string comes back the same whatever the default is, even if it is itself a
            // or b. Two different answers mean the defaults came through, so the key holds an int.
            if (prefs.getString(a[0].text, "a") != prefs.getString(a[0].text, "b"))
                failed(head + "the int " + std::to_string(prefs.getInt(a[0].text)));
            const std::string actual = prefs.getString(a[0].text);
            if (actual != a[1].text) failed(head + inQuotes(actual));
        });
        add("expect prefs-absent", 1, 1, "expect prefs-absent KEY", [](const Args& a) {
            auto& prefs = engine::PrefsStore::instance();
            if (!prefs.hasKey(a[0].text)) return;
            std::string value;
            // dump gives ints and strings alike as text, so the message can show the value without
            // knowing its type.
            for (const auto& [key, text] : prefs.dump())
                if (key == a[0].text) value = text;
            failed("expected no prefs key " + a[0].text + ", got " + value);
        });
        add("expect log", 1, 1, "expect log \"TEXT\"", [](const Args& a) {
            // Finds the text anywhere in a line, and case counts.
            if (!engine::Log::historyContains(a[0].text))
                failed("expected a log line containing " + inQuotes(a[0].text) + ", got none");
        });
        add("expect no-log", 1, 1, "expect no-log \"TEXT\"", [](const Args& a) {
            // Goes through all of the kept history, so a line logged before this command, or
            // before the scenario, counts too.
            for (const auto& line : engine::Log::history())
                if (line.find(a[0].text) != std::string::npos)
                    failed("expected no log line containing " + inQuotes(a[0].text) + ", got " + inQuotes(line));
        });
        add("expect scene", 1, 1, "expect scene N", [](const Args& a) {
            const int64_t want = intArg(a[0], "a build index");
            const int actual = engine::SceneManager::instance().activeSceneIndex();
            if (actual != want) failed("expected scene " + a[0].text + ", got " + std::to_string(actual));
        });
        add("expect time-scale", 1, 1, "expect time-scale V", [](const Args& a) {
            const double want = numberArg(a[0], "a time scale");
            const float actual = engine::Time::timeScale();
            if (std::abs(actual - want) > kTolerance)
                failed("expected time-scale " + a[0].text + ", got " + formatNumber(actual));
        });

        add("print tree", 0, 0, "print tree", [this](const Args&) { printTree(); });
        add("print prefs", 0, 0, "print prefs", [this](const Args&) {
            auto rows = engine::PrefsStore::instance().dump();
            if (rows.empty()) r.out_ << "(no prefs)\n";
            for (const auto& [key, value] : rows) r.out_ << key << " = " << value << '\n';
        });
        add("print log", 0, 0, "print log", [this](const Args&) {
            for (const auto& line : engine::Log::history()) r.out_ << line << '\n';
        });
        add("print fields", 1, 1, "print fields TYPE", [this](const Args& a) { printFields(a[0].text); });
        // Prints the hash of the world as it stands at this line, so two runs can be compared at
        // the same point of a script.
        add("print state-hash", 0, 0, "print state-hash",
            [this](const Args&) { r.out_ << StateHash::line(StateHash::of(world())) << '\n'; });

        // Held input: scripted values replace the devices for that name until the run ends.
        auto downOrUp = [](const Token& t) {
            if (t.text != "down" && t.text != "up") unrunnable("expected down or up, got " + inQuotes(t.text));
            return t.text == "down";
        };
        // This helper and downOrUp are locals of define, while the handlers outlive it. They are
        // therefore captured by value.
        auto listed = [](const std::vector<std::string>& names) {
            std::string s;
            for (const auto& n : names) s += (s.empty() ? "" : ", ") + n;
            return s;
        };
        add("axis", 2, 2, "axis NAME VALUE", [this, listed](const Args& a) {
            // An unknown name ends the run with the list of known ones; otherwise a typo would
            // look like input the game ignores.
            if (!engine::Input::hasAxis(a[0].text))
                unrunnable("unknown axis " + inQuotes(a[0].text) + " (axes: " + listed(engine::Input::axisNames()) + ")");
            const double value = numberArg(a[1], "an axis value");
            world().system<engine::InputSystem>(); // edges are taken at step 1 of each frame
            engine::Input::setScriptedAxis(a[0].text, static_cast<float>(value));
        });
        add("button", 2, 2, "button NAME down|up", [this, downOrUp, listed](const Args& a) {
            if (!engine::Input::hasButton(a[0].text))
                unrunnable("unknown button " + inQuotes(a[0].text) + " (buttons: " + listed(engine::Input::buttonNames()) +
                           ")");
            const bool down = downOrUp(a[1]);
            world().system<engine::InputSystem>();
            engine::Input::setScriptedButton(a[0].text, down);
        });
        // The key stays down until the script lifts it. A tap is key space down, frames 1, key
        // space up: without a frame in between, the game never sees the key held.
        add("key", 2, 2, "key NAME down|up", [this, downOrUp](const Args& a) {
            if (!engine::scancodeFromKeyName(a[0].text))
                unrunnable("unknown key " + inQuotes(a[0].text) + " (keys are named like \"space\", \"w\", \"left shift\")");
            const bool down = downOrUp(a[1]);
            world().system<engine::InputSystem>();
            engine::Input::setScriptedKey(a[0].text, down);
        });
        // The device the player "used last", which the hints and on-screen controls follow. Scripted
        // key, axis and button input stands for no device (the autopilot uses it too), so a scenario
        // says the device on its own line, and may then drive the named input as that device would.
        add("device", 1, 1, "device keyboard|mouse|gamepad|touch", [](const Args& a) {
            const auto device = engine::inputDeviceFromName(a[0].text);
            if (!device) unrunnable("expected keyboard, mouse, gamepad or touch, got " + inQuotes(a[0].text));
            engine::Input::setLastDevice(*device);
        });

        // What takes the player away from the game: the window's focus, minimising, a pad going away.
        add("interrupt", 1, 1, "interrupt focus|minimize|pad", [](const Args& a) {
            const auto why = engine::Interruptions::fromName(a[0].text);
            if (!why) unrunnable("expected focus, minimize or pad, got " + inQuotes(a[0].text));
            engine::Interruptions::raise(*why);
        });
        add("pad", 2, 2, "pad BUTTON down|up", [this, downOrUp, listed](const Args& a) {
            if (!engine::padButtonFromName(a[0].text))
                unrunnable("unknown gamepad button " + inQuotes(a[0].text) +
                           " (buttons: " + listed(engine::padButtonNames()) + ")");
            const bool down = downOrUp(a[1]);
            world().system<engine::InputSystem>();
            engine::Input::setScriptedPadButton(a[0].text, down);
        });

        // The full-screen ad on show, answered as the player would (the local ad network).
        add("ad", 1, 1, "ad reward|close|fail", [this](const Args& a) {
            using Answer = engine::AdNetwork::Answer;
            const std::string& how = a[0].text;
            if (how != "reward" && how != "close" && how != "fail")
                unrunnable("expected reward, close or fail, got " + inQuotes(how));
            // The words were checked above, so the last branch can only mean fail.
            const Answer answer = how == "reward" ? Answer::Reward : how == "close" ? Answer::Close : Answer::Fail;
            // answer gives an empty text when it worked and the reason when it did not. That is a
            // failure, as the script is sound but the ad was not in a state to be answered so.
            if (std::string why = world().system<engine::AdNetwork>().answer(answer); !why.empty())
                failed("cannot answer the ad with " + how + ": " + why);
        });

        add("expect playing", 2, 2, "expect playing SOUND true|false", [](const Args& a) {
            const bool want = boolArg(a[1]);
            AudioManager* audio = AudioManager::instance.get();
            // Without the manager even an expected false is refused, since the check could not
            // tell silence from a missing sound system.
            if (!audio) unrunnable("there is no AudioManager");
            const bool actual = audio->IsPlaying(a[0].text);
            if (actual != want)
                failed("expected playing " + a[0].text + " " + a[1].text + ", got " + (actual ? "true" : "false"));
        });
        add("expect mixer", 2, 2, "expect mixer PARAM DB", [](const Args& a) {
            const double want = numberArg(a[1], "decibels");
            float actual = 0.0f;
            // A false result means the name is unknown, and `actual` must not be compared then.
            if (!engine::AudioMixer::instance().getFloat(a[0].text, actual))
                unrunnable("the mixer has no exposed parameter " + inQuotes(a[0].text));
            if (std::abs(actual - want) > kTolerance)
                failed("expected mixer " + a[0].text + " " + a[1].text + " dB, got " + formatNumber(actual));
        });

        // The autopilot plays from the next frame on; off hands the held input back to the devices.
        add("bot", 1, 1, "bot on|off", [this](const Args& a) {
            if (a[0].text != "on" && a[0].text != "off") unrunnable("expected on or off, got " + inQuotes(a[0].text));
            world().system<engine::InputSystem>(); // input reads its picture before the bot writes
            world().system<Bot>().setEnabled(a[0].text == "on");
        });
    }

    // Writes one line per object, with the inactive ones included, in the order of the hierarchy
    // walk.
    void printTree() {
        auto& registry = engine::ComponentRegistry::instance();
        world().forEachInHierarchy(
            [&](engine::GameObject& o) {
                int depth = 0;
                // Counts the ancestors: a root has depth 0, and a grandchild has depth 2 and is
                // indented by four spaces.
                for (auto* p = o.transform().parent(); p; p = p->parent()) ++depth;
                // The state tells an object switched off itself from one that is off only because
                // of a parent, which shows where to look when something is not visible.
                r.out_ << std::string(static_cast<size_t>(depth) * 2, ' ') << o.name() << " ["
                       << (!o.activeSelf() ? "inactive" : o.activeInHierarchy() ? "active" : "active, parent inactive")
                       << "]";
                // A colon before the first component and commas after it, so an object with none
                // to show ends at its bracket.
                const char* sep = ": ";
                for (const auto& c : o.components()) {
                    // A component marked for destruction stays in the list for a while, but no
                    // longer counts as part of the object.
                    if (c->isPendingDestroy()) continue;
                    r.out_ << sep << registry.typeName(*c);
                    sep = ", ";
                }
                r.out_ << '\n';
                // true keeps the walk going to the next object.
                return true;
            },
            true);
    }

    // Prints the fields of the live component, if there is one, and after them the type's static
    // fields.
    void printFields(const std::string& typeName) {
        auto& registry = engine::ComponentRegistry::instance();
        const auto statics = registry.staticFieldNames(typeName);
        const engine::ComponentType* t = registry.find(typeName);
        // A name registered for static fields alone is valid too, so both look-ups have to come up
        // empty before it is called unknown.
        if (!t && statics.empty()) unrunnable("unknown type " + inQuotes(typeName));
        if (engine::Component* c = t ? liveComponent(*t) : nullptr) {
            r.out_ << typeName << " on " << c->gameObject().path() << ":\n";
            // The values come from one snapshot, and listFields gives the order they are printed
            // in.
            const Json fields = engine::saveFields(*c, refs);
            for (const auto& [name, kind] : engine::listFields(*c)) r.out_ << "  " << name << " = " << show(fields[name]) << '\n';
        } else if (t) {
            r.out_ << typeName << ": no component in the scene\n";
        }
        for (const auto& name : statics) {
            const engine::StaticField* s = registry.findStatic(typeName, name);
            r.out_ << "  " << name << " (static) = " << show(s->codec->save(s->field, refs)) << '\n';
        }
    }

    // --- running ------------------------------------------------------------------------------

    // The command a line names and where its arguments start.
    const Command* lookup(const Line& line, std::string& name, size_t& argStart) {
        // The line must have at least one word, which holds for the lines run keeps.
        name = line.words[0].text;
        argStart = 1;
        // These three words begin two-word names: expect text Score 3 gives the name expect text
        // and argStart 2. Alone on a line such a word is not joined and matches no command.
        if ((name == "expect" || name == "prefs" || name == "print") && line.words.size() > 1) {
            name += " " + line.words[1].text;
            argStart = 2;
        }
        auto it = commands.find(name);
        // The pointer goes into the table, which is not changed after define.
        return it == commands.end() ? nullptr : &it->second;
    }

    // Returns Passed or the status of the first line that stops the run; no later line is
    // executed. label stands before the line number in messages, as in intro.txt:12.
    int run(std::string_view text, const std::string& label, bool checkOnly = false) {
        auto report = [&](int number, const Stop& stop) {
            r.lastError_ = label + ":" + std::to_string(number) + ": " + stop.message;
            r.err_ << r.lastError_ << std::endl;
            return stop.status;
        };

        // Read and check every line first: a typo near the end should not cost a long run.
        std::vector<Line> lines;
        int number = 0;
        size_t pos = 0;
        // A position equal to the size is still a line, an empty one, so empty text and a newline
        // at the end are handled without a special case. After it pos becomes size plus 1 and the
        // loop ends.
        while (pos <= text.size()) {
            size_t end = text.find('\n', pos);
            if (end == std::string_view::npos) end = text.size();
            ++number;
            try {
                // Inside the try, so that an unclosed quote is reported with its line number like
                // any other mistake.
                Line line{number, tokenize(text.substr(pos, end - pos))};
                if (!line.words.empty()) {
                    std::string name;
                    size_t argStart = 0;
                    const Command* c = lookup(line, name, argStart);
                    if (!c) unrunnable("unknown command " + inQuotes(name));
                    if (c->later) unrunnable(name + " is not available yet");
                    // Leaves out the name words: for expect text Score 3 it is 4 minus 2, so 2,
                    // which fits that command's limits.
                    const size_t count = line.words.size() - argStart;
                    if (count < c->minArgs || count > c->maxArgs)
                        unrunnable(name + ": wrong number of arguments; usage: " + c->usage);
                    lines.push_back(std::move(line));
                }
            } catch (const Stop& stop) {
                // Nothing has been executed at this point, so a mistake anywhere in the text
                // leaves the game as it was.
                return report(number, stop);
            }
            pos = end + 1;
        }
        if (checkOnly) return Passed;

        for (const Line& line : lines) {
            try {
                std::string name;
                size_t argStart = 0;
                // Cannot be null here, because the first pass accepted the same words against the
                // same table.
                const Command* c = lookup(line, name, argStart);
                c->run(Args(line.words.begin() + static_cast<std::ptrdiff_t>(argStart), line.words.end()));
                // Counts finished commands, so the one that ends the run is not included.
                ++r.commandsRun_;
            } catch (const Stop& stop) {
                // Stop does not derive from std::exception, which is why it has a catch of its own
                // here and in the first pass.
                return report(line.number, stop);
            } catch (const std::exception& e) {
                // Whatever a handler did not translate itself ends the run with its line number
                // instead of leaving run as an exception.
                return report(line.number, Stop{Unrunnable, std::string("the command threw: ") + e.what()});
            }
        }
        r.out_ << "scenario passed: " << r.commandsRun_ << " commands" << std::endl;
        return Passed;
    }
};

// Keeps references to the loop and both streams, so they must outlive the runner. advance and
// wait-until divide by frameTime, so it has to be above zero.
ScenarioRunner::ScenarioRunner(GameLoop& loop, double frameTime, std::ostream& out, std::ostream& err)
    : loop_(loop), frameTime_(frameTime), out_(out), err_(err) {}

int ScenarioRunner::runFile(const std::filesystem::path& file) {
    std::string problem;
    // Reads no more than the size limit allows; `problem` then holds the reason for the message.
    const auto text = engine::DataFile::read(file, problem, kMaxFileBytes);
    if (!text) {
        lastError_ = file.string() + ": cannot read the scenario file (" + problem + ")";
        err_ << lastError_ << std::endl;
        return Unrunnable;
    }
    // A bare file name has an empty parent path, which runText takes as the current directory.
    return runText(*text, file.string(), file.parent_path());
}

// Runs just the first pass: quotes, command names and argument counts. Values, objects and fields
// are not looked at, so a script that passes here can still turn out unrunnable.
int ScenarioRunner::check(std::string_view text, const std::string& label) {
    lastError_.clear();
    commandsRun_ = 0;
    // The folder has no effect here, as no command is executed.
    Impl impl(*this, std::filesystem::current_path());
    return impl.run(text, label, true);
}

// Each call gets a fresh command table and counters, but works on the loop's world as it stands,
// with whatever an earlier run left in it.
int ScenarioRunner::runText(std::string_view text, const std::string& label, const std::filesystem::path& baseDir) {
    lastError_.clear();
    commandsRun_ = 0;
    Impl impl(*this, baseDir.empty() ? std::filesystem::current_path() : baseDir);
    return impl.run(text, label);
}

} // namespace app
