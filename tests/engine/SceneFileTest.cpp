/*
 * Drives scene loading, templates, cloning, dumping and asset validation through real JSON files
 * in a scratch assets folder, and checks the objects and the error text that come out. A test
 * usually writes its documents, loads them into the fixture's own world with a fresh report, then
 * compares fields, references or messages. Two small component types stand in for game code, and
 * the one with lifecycle hooks appends to a shared event list that proves the order of Awake,
 * Start and Update. That list, the log history, the assets root and the template cache are
 * process-wide, so they are reset around each test. Loops that run several documents in one test
 * also have to empty the world and the cache between cases.
 */
#include "engine/scene/SceneFile.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/AssetValidator.h"
#include "engine/scene/ComponentRegistry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Filled by the Probe hooks as "name:Hook" in call order. It outlives a single test, so SetUp
// empties it, and tests clear it again midway to look at one phase alone.
std::vector<std::string> g_events;

// A behaviour with a field of every kind the loader has to route: numbers, text, object and component
// references, and a list of references.
class Probe : public Behaviour {
public:
    // The defaults matter to the tests: a value the loader rejects must leave the field as it is
    // here, so speed stays 1.0 after "fast" is refused.
    float speed = 1.0f;
    int count = 0;
    std::string label;
    Handle<GameObject> target;
    Handle<Probe> partner;
    std::vector<Handle<GameObject>> items;
    // Not passed to visitFields, so no document can set it. It stays -1 until awake runs with a
    // partner that resolves, which tells "never saw a partner" apart from a partner whose count is
    // 0.
    int partnerCountAtAwake = -1;

    // Reads another object's field at the earliest moment game code runs. If the loader woke an
    // object before filling in the rest of the file, the copied count would be the partner's
    // default 0 instead of the value from the document.
    void awake() override {
        g_events.push_back(gameObject().name() + ":Awake");
        if (partner) partnerCountAtAwake = partner->count;
    }
    void start() override { g_events.push_back(gameObject().name() + ":Start"); }
    void update() override { g_events.push_back(gameObject().name() + ":Update"); }
    // The strings given here are the keys a document uses under "fields" and the last part of the
    // JSON path in an error, so renaming one breaks the documents and expected messages in the
    // tests below.
    void visitFields(FieldVisitor& v) override {
        Behaviour::visitFields(v);
        v("speed", speed);
        v("count", count);
        v("label", label);
        v("target", target);
        v("partner", partner);
        v("items", items);
    }
};

// Derives from Component directly, so it has one integer and no lifecycle hooks. Loading it adds
// nothing to g_events, and it serves as the second type wherever an object needs two components or
// a type-specific lookup must fail.
class Marker : public Component {
public:
    int value = 0;
    void visitFields(FieldVisitor& v) override { v("value", value); }
};

class Unlisted : public Component {}; // never registered: cannot be cloned

// SetUp calls this for each test, but the registry is a singleton that outlives them. The
// function-local static runs the lambda on the first call only, so the two names are added once
// per process.
void registerTestTypes() {
    static const bool once = [] {
        ComponentRegistry::instance().add<Probe>("TestProbe");
        ComponentRegistry::instance().add<Marker>("TestMarker");
        return true;
    }();
    (void)once;
}

// A scratch assets folder made current for one test; the previous root comes back afterwards.
class AssetsFixture : public ::testing::Test {
protected:
    // The old root is saved before the first step that can fail. A failed ASSERT leaves SetUp at
    // once, yet TearDown still runs and needs that value to put back.
    void SetUp() override {
        registerTestTypes();
        g_events.clear();
        Log::clearHistory();
        previousRoot_ = Assets::root();
        // mkdtemp replaces the trailing X characters in the buffer it is given, so the pattern has
        // to be a mutable string, and dir_ can be taken from it only after the call.
        std::string pattern = (fs::temp_directory_path() / "th-scenefile-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        fs::create_directories(dir_ / "assets");
        Assets::setRoot(dir_ / "assets");
        // Templates are kept in memory after the first read, and tests reuse file names:
        // templates/coin.json has different contents in two of them. Without this a test could
        // receive the template an earlier one wrote.
        Instantiate::clearTemplateCache();
    }
    // The root goes back and the cache is emptied before the folder is deleted, so later code sees
    // neither the scratch path nor its templates. The error_code overload keeps a failed delete
    // from throwing out of TearDown.
    void TearDown() override {
        Assets::setRoot(previousRoot_);
        Instantiate::clearTemplateCache();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Missing parent folders are created, so callers can name nested paths freely. The stream is a
    // temporary that closes at the end of its statement, which means the text is on disk before
    // the path is returned; writing the same name again replaces the old contents.
    fs::path write(const std::string& relative, const std::string& text) {
        fs::path file = dir_ / "assets" / relative;
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
        return file;
    }
    // Goes through a file on disk rather than an in-memory string, because the reported errors are
    // expected to begin with the file's path under the assets folder. The returned roots belong to
    // the fixture's world and must not be deleted by the test.
    std::vector<GameObject*> load(const std::string& relative, const std::string& text, LoadReport& report) {
        return SceneFile::loadNow(world, write(relative, text), 0, report);
    }

    // googletest constructs a new fixture object for each test, so each one starts with a new
    // World. As a member it is destroyed after TearDown, when the scratch folder is already gone.
    World world;

private:
    fs::path previousRoot_;
    fs::path dir_;
};

using SceneFileErrors = AssetsFixture;
using SceneFileReferences = AssetsFixture;
using SceneFileTemplates = AssetsFixture;
using SceneFileBuild = AssetsFixture;
using SceneFileDump = AssetsFixture;
using InstantiateTest = AssetsFixture;
using SceneAssets = AssetsFixture;

// Puts each line on its own row, which keeps failure output readable and lets one find search a
// whole report at once.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines)
        out += l + "\n";
    return out;
}

// --- Errors --------------------------------------------------------------------------------------

struct BadCase {
    // Passed to SCOPED_TRACE, so a failure inside the loop names the case that caused it.
    const char* what;
    std::string scene;                         // written to scenes/bad.json
    std::map<std::string, std::string> others; // more files under the assets folder
    std::string expected;                      // a fragment of one reported error
};

// Each case overwrites the same scene file and needs its fragment to appear somewhere in the
// report, so further errors from the same document are tolerated. The expectation covers both
// halves of a useful message: which file, and where in it.
TEST_F(SceneFileErrors, EachBadDocumentIsReportedWithFileAndJsonPath) {
    // The root is Coin and its child is Sprite. Override keys are relative to the root, so
    // "Sprite" matches and "Body/Sprite" does not.
    const std::string coin = R"({"objects": [{"name": "Coin", "children": [{"name": "Sprite"}]}]})";
    const std::vector<BadCase> cases = {
        {"malformed JSON",
         "{\n  \"objects\": [\n    {\"name\": \"A\",}\n  ]\n}",
         {},
         "assets/scenes/bad.json: line 3, column"},
        {"no object list",
         R"({"things": []})",
         {},
         R"(assets/scenes/bad.json: /things: unknown key "things")"},
        {"unknown key",
         R"({"objects": [{"name": "A", "colour": 1}]})",
         {},
         R"(assets/scenes/bad.json: /objects/0/colour: unknown key "colour")"},
        {"missing name",
         R"({"objects": [{"tag": "Player"}]})",
         {},
         R"(assets/scenes/bad.json: /objects/0: missing key "name")"},
        {"unknown component type",
         R"({"objects": [{"name": "A", "components": [{"type": "Foo"}]}]})",
         {},
         R"(assets/scenes/bad.json: /objects/0/components/0/type: unknown component type "Foo")"},
        {"unknown field",
         R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "fields": {"sped": 2}}]}]})",
         {},
         R"(assets/scenes/bad.json: /objects/0/components/0/fields/sped: unknown field "sped")"},
        {"wrong type deep in the tree",
         R"({"objects": [{"name": "A", "children": [{"name": "B"}, {"name": "C", "components": [
             {"type": "TestMarker"}, {"type": "TestProbe", "fields": {"speed": "fast"}}]}]}]})",
         {},
         "assets/scenes/bad.json: /objects/0/children/1/components/1/fields/speed: expected a number, got "
         "string"},
        {"wrong type inside a list",
         R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "fields": {"items": ["A", 3]}}]}]})",
         {},
         "/objects/0/components/0/fields/items/1: expected an object path or \"#id\", got number"},
        {"bad transform",
         R"({"objects": [{"name": "A", "position": [1, 2]}]})",
         {},
         "/objects/0/position: expected an array of 3 numbers, got array"},
        {"dangling path",
         R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "fields": {"target": "A/Nope"}}]}]})",
         {},
         R"(/objects/0/components/0/fields/target: no object "A/Nope" in this file or the running game)"},
        {"dangling id",
         R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "fields": {"target": "#9"}}]}]})",
         {},
         R"(/objects/0/components/0/fields/target: no object "#9" in this file)"},
        {"component reference to an object without it",
         R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "fields": {"partner": "B"}}]},
                         {"name": "B"}]})",
         {},
         "/objects/0/components/0/fields/partner: the object 'B' has no component of the referenced type"},
        {"duplicate id",
         R"({"objects": [{"name": "A", "id": 7}, {"name": "B", "id": 7}]})",
         {},
         "/objects/1/id: duplicate id 7 (already used at /objects/0)"},
        {"missing template",
         R"({"objects": [{"template": "templates/nope.json"}]})",
         {},
         R"(assets/scenes/bad.json: /objects/0/template: no template file "templates/nope.json")"},
        {"template path leaving the assets",
         R"({"objects": [{"template": "../outside.json"}]})",
         {},
         R"(/objects/0/template: path "../outside.json" leaves the assets folder)"},
        {"template instantiating itself",
         R"({"objects": [{"template": "templates/a.json"}]})",
         {{"templates/a.json",
           R"({"objects": [{"name": "A", "children": [{"template": "templates/b.json"}]}]})"},
          {"templates/b.json",
           R"({"objects": [{"name": "B", "children": [{"template": "templates/a.json"}]}]})"}},
         R"(assets/templates/b.json: /objects/0/children/0/template: template "templates/a.json" instantiates itself)"},
        {"malformed template",
         R"({"objects": [{"template": "templates/torn.json"}]})",
         {{"templates/torn.json", "{\"objects\": [\n  {\"name\": }]}"}},
         "assets/templates/torn.json: line 2, column"},
        {"template with two roots",
         R"({"objects": [{"template": "templates/two.json"}]})",
         {{"templates/two.json", R"({"objects": [{"name": "A"}, {"name": "B"}]})"}},
         "assets/templates/two.json: /objects: a template holds exactly one root object, found 2"},
        {"bad value inside a template",
         R"({"objects": [{"template": "templates/slow.json"}]})",
         {{"templates/slow.json",
           R"({"objects": [{"name": "S", "components": [{"type": "TestProbe", "fields": {"count": 1.5}}]}]})"}},
         "assets/templates/slow.json: /objects/0/components/0/fields/count: expected an integer, got number"},
        {"override of an object the template lacks",
         R"({"objects": [{"template": "templates/coin.json", "overrides": {"Body/Sprite": {}}}]})",
         {{"templates/coin.json", coin}},
         R"(/objects/0/overrides/Body~1Sprite: no object "Body/Sprite" in template "templates/coin.json")"},
        {"override of a component the object lacks",
         R"({"objects": [{"template": "templates/coin.json", "overrides": {"Sprite": {"TestMarker": {"value": 2}}}}]})",
         {{"templates/coin.json", coin}},
         R"(/objects/0/overrides/Sprite/TestMarker: no component "TestMarker" on "Coin/Sprite")"},
        {"children on an instance",
         R"({"objects": [{"template": "templates/coin.json", "children": []}]})",
         {{"templates/coin.json", coin}},
         R"(/objects/0/children: unknown key "children")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Templates must be on disk before the scene loads. Files from earlier cases stay in the
        // folder, so a case about a missing template needs a name that no case writes.
        for (const auto& [file, text] : c.others)
            write(file, text);
        // Without this, a message logged by an earlier case could satisfy the historyContains
        // check below.
        Log::clearHistory();
        LoadReport report;
        load("scenes/bad.json", c.scene, report);
        const std::string all = joined(report.errors);
        EXPECT_NE(all.find(c.expected), std::string::npos) << "reported:\n" << all;
        EXPECT_TRUE(Log::historyContains(c.expected)) << "every error is logged too";
        // A later case may write a template under a name already read, and the cache would go on
        // serving the old contents.
        Instantiate::clearTemplateCache();
        // A document with errors still builds what it can, and references fall back to objects in
        // the running world. A leftover "B" could therefore make a later dangling path resolve.
        // The list is read again on each pass because destroying a root shrinks it.
        while (!world.roots().empty())
            world.destroyImmediate(world.roots().back());
    }
}

// The reserve makes this one allocation even for the million-bracket case, so the input is cheap
// to make compared with loading it.
std::string repeated(const std::string& piece, size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// `depth` objects, each the only child of the one before.
std::string childChain(size_t depth) {
    // Opens depth - 1 objects, places the leaf, then closes them again: a depth of 3 gives two "N"
    // objects around one "Leaf". The depth must be at least 1, because the subtraction is unsigned
    // and would wrap at 0.
    return repeated(R"({"name": "N", "children": [)", depth - 1) + R"({"name": "Leaf"})" + repeated("]}", depth - 1);
}

// Unlike the table above, each document here must yield exactly one error. A loader that reported
// each level below the limit would return thousands of messages, and one that recursed without a
// limit could run out of stack.
TEST_F(SceneFileErrors, HostileDocumentsFailWithOneErrorAndBoundedCost) {
    // 60 templates, each instantiating the next: no file is deep, the tree they make is.
    std::map<std::string, std::string> templateChain;
    // Writes t0 to t59, where t0 instantiates t1 and so on up to t59 naming t60. Nesting inside
    // each file is two objects at most, so only a depth counted across template boundaries can
    // reach the limit of 48.
    for (int i = 0; i < 60; ++i)
        templateChain["templates/t" + std::to_string(i) + ".json"] =
            R"({"objects": [{"name": "T", "children": [{"template": "templates/t)" + std::to_string(i + 1) +
            R"(.json"}]}]})";
    // The chain ends in a template that exists, so a missing file cannot be the error that is
    // reported.
    templateChain["templates/t60.json"] = R"({"objects": [{"name": "End"}]})";
    const std::vector<BadCase> cases = {
        {"a chain of 20,000 children", R"({"objects": [)" + childChain(20000) + "]}", {},
         "assets/scenes/bad.json: /objects/0/children/0/children/0"},
        {"a template holding a chain of 20,000 children", R"({"objects": [{"template": "templates/deep.json"}]})",
         {{"templates/deep.json", R"({"objects": [)" + childChain(20000) + "]}"}},
         "assets/templates/deep.json: /objects/0/children/0"},
        {"an array nested a million deep in a field",
         R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "fields": {"items": )" +
             repeated("[", 1000000) + repeated("]", 1000000) + "}}]}]}",
         {}, "assets/scenes/bad.json: /objects/0/components/0/fields/items/0/0/0"},
        {"templates instantiating each other 60 deep", R"({"objects": [{"template": "templates/t0.json"}]})",
         templateChain, "objects nested deeper than 48 levels (counting through templates)"},
        {"objects nested deeper than allowed within one file", R"({"objects": [)" + childChain(50) + "]}", {},
         "objects nested deeper than 48 levels"},
        {"duplicate keys", R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "fields":
             {"speed": 1, "speed": 2}}]}]})",
         {}, R"(assets/scenes/bad.json: /objects/0/components/0/fields: duplicate key "speed")"},
        {"a NUL inside a name", R"({"objects": [{"name": "A\u0000B"}]})", {},
         "/objects/0/name: a name cannot contain a NUL character"},
        {"a very long name", R"({"objects": [{"name": ")" + std::string(300, 'n') + R"("}]})", {},
         "/objects/0/name: a name is at most 256 bytes long"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [file, text] : c.others) write(file, text);
        LoadReport report;
        // The errors are read from the report alone here, so they are kept out of the log.
        report.logErrors = false;
        load("scenes/bad.json", c.scene, report);
        // This has to be an ASSERT because errors[0] is read next. The messages are cut to 2000
        // characters since a path through a deep document can be enormous; substr from 0 is valid
        // on an empty string too.
        ASSERT_EQ(report.errors.size(), 1u) << joined(report.errors).substr(0, 2000);
        EXPECT_NE(report.errors[0].find(c.expected), std::string::npos) << report.errors[0].substr(0, 2000);
        // The same reset as in the table above: the cached templates and the partly built objects
        // must not reach the next document.
        Instantiate::clearTemplateCache();
        while (!world.roots().empty()) world.destroyImmediate(world.roots().back());
    }
}

TEST_F(SceneFileErrors, ManyBadFieldsCostLinearTime) {
    // Every key of the fields object is unknown: each is reported once, in one pass over them.
    constexpr int kFields = 40000;
    // The keys f0 to f39999 are all different, so the duplicate-key rule does not apply and each
    // one is an unknown field in its own right.
    std::string fields;
    // The comma goes in front of each entry but the first, which leaves no trailing comma; with
    // one, the document would fail as malformed JSON and give a single error.
    for (int i = 0; i < kFields; ++i) fields += (i ? ", \"f" : "\"f") + std::to_string(i) + "\": 1";
    LoadReport report;
    // Logging 40,000 lines would be counted in the measured time and hide the cost of the load
    // itself.
    report.logErrors = false;
    // A steady clock cannot jump when the system time is changed. The measured span includes
    // writing the file as well as loading it.
    const auto start = std::chrono::steady_clock::now();
    load("scenes/wide.json", R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "fields": {)" +
                                 fields + "}}]}]}",
         report);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // An exact count rules out both stopping early and reporting a field twice.
    EXPECT_EQ(report.errors.size(), static_cast<size_t>(kFields));
    // The limit is loose so that a slow machine passes. Comparing each error with those before it
    // would take about 800 million steps for 40,000 fields, while a single pass takes 40,000.
    EXPECT_LT(seconds, 10.0) << "retrying the load once per bad field, or searching every error before adding one, "
                                "is quadratic";
}

TEST_F(SceneFileErrors, OneRunReportsEveryErrorAndBuildsWhatItCould) {
    // The document mixes good and bad values at several levels, so the test shows that an error
    // skips just the value or component it belongs to.
    LoadReport report;
    auto roots = load("scenes/bad.json", R"({"objects": [
        {"name": "A", "layer": "x", "components": [
            {"type": "TestProbe", "fields": {"speed": "fast", "count": 4, "target": "Nope", "label": "kept"}},
            {"type": "Missing"},
            {"type": "TestMarker", "fields": {"value": 3}}]},
        {"name": "B", "id": "one", "position": [1, 2, 3]}]})",
                      report);
    // The five are the layer "x", the speed "fast", the target "Nope", the type "Missing" and the
    // id "one". They come from different stages, since "Nope" can be judged only by looking
    // objects up.
    EXPECT_EQ(report.errors.size(), 5u) << joined(report.errors);
    ASSERT_EQ(roots.size(), 2u) << "bad data never stops the objects from being built";
    auto* probe = roots[0]->getComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->speed, 1.0f) << "a bad value leaves the default";
    EXPECT_EQ(probe->count, 4) << "the fields after a bad one still load";
    EXPECT_EQ(probe->label, "kept");
    ASSERT_NE(roots[0]->getComponent<Marker>(), nullptr) << "the component after an unknown type is built";
    EXPECT_EQ(roots[0]->getComponent<Marker>()->value, 3);
    // The bad id on B costs it neither its place among the roots nor its transform.
    EXPECT_EQ(roots[1]->transform().localPosition(), glm::vec3(1, 2, 3));
}

// --- References ---------------------------------------------------------------------------------

TEST_F(SceneFileReferences, ResolveForwardByPathAndByIdAndFallBackToTheRunningGame) {
    // These three exist before the load. Slot is reachable only as "Keeper/Slot", which the file
    // does not define, so finding it proves the fallback to the world.
    GameObject* keeper = world.createObject("Keeper");
    GameObject* inWorld = world.createObject("Slot", &keeper->transform());
    GameObject* shadowed = world.createObject("Menu"); // the file has a "Menu" too: the file wins
    LoadReport report;
    // The probe on Menu refers to a child and to an object that come later in the text, so
    // references cannot be resolved while objects are still being read. The items list mixes a
    // world path, a file path, a null and an id to show that each entry is resolved separately.
    auto roots = load("scenes/refs.json", R"({"objects": [
        {"name": "Menu", "components": [{"type": "TestProbe", "fields": {
            "target": "Menu/Panel/Bar", "partner": "#12", "items": ["Keeper/Slot", "Menu", null, "#12"]}}],
         "children": [{"name": "Panel", "children": [{"name": "Bar"}]}]},
        {"name": "Late", "id": 12, "components": [{"type": "TestProbe", "fields": {"count": 3}}]}]})",
                      report);
    ASSERT_TRUE(report.ok()) << joined(report.errors);
    ASSERT_EQ(roots.size(), 2u);
    auto* probe = roots[0]->getComponent<Probe>();
    EXPECT_EQ(probe->target.get(), roots[0]->transform().find("Panel/Bar")->gameObject().handle().get());
    EXPECT_EQ(probe->partner.get(), roots[1]->getComponent<Probe>()) << "a forward reference by id";
    // Checked before indexing, and it also shows that the null entry keeps its place: dropping it
    // would give 3 items and shift "#12" to index 2.
    ASSERT_EQ(probe->items.size(), 4u);
    EXPECT_EQ(probe->items[0].get(), inWorld) << "not in the file: found in the running game";
    EXPECT_EQ(probe->items[1].get(), roots[0]);
    EXPECT_NE(probe->items[1].get(), shadowed);
    EXPECT_FALSE(probe->items[2]);
    EXPECT_EQ(probe->items[3].get(), roots[1]);
    EXPECT_EQ(probe->partnerCountAtAwake, 3) << "fields of the whole file are in before the first Awake";
}

// Old sits in the active scene, while Keeper has been marked to survive a load. Both are in the
// world at the time of the lookup, so the loader has to tell them apart by scene and not by mere
// existence.
TEST_F(SceneFileReferences, ALoadThatReplacesASceneNeverLatchesOntoItsObjects) {
    world.createObject("Old");
    world.dontDestroyOnLoad(world.createObject("Keeper"));
    LoadReport report;
    auto data = SceneFile::read(write("scenes/next.json", R"({"objects": [{"name": "N", "components": [
        {"type": "TestProbe", "fields": {"target": "Keeper", "items": ["Old"]}}]}]})"),
                                report);
    // The last argument names the scene being replaced. Its objects are left out of reference
    // lookup, because a handle to one of them would go dead once that scene is unloaded.
    auto build = SceneFile::beginBuild(world, data, 1, world.activeScene());
    // One object costs one step to create and one to fill in, so a budget of 100 finishes this
    // build in a single call.
    SceneFile::continueBuild(*build, 100, report);
    ASSERT_EQ(report.errors.size(), 1u);
    EXPECT_NE(report.errors[0].find(R"(fields/items/0: no object "Old" in this file or the running game)"),
              std::string::npos)
        << report.errors[0];
    EXPECT_EQ(SceneFile::builtRoots(*build)[0]->getComponent<Probe>()->target.get(), world.find("Keeper"))
        << "a surviving object is found";
}

// --- Templates ----------------------------------------------------------------------------------

TEST_F(SceneFileTemplates, InstancesAreRenamedOverriddenAndKeepTheirReferencesInside) {
    // The target is written with the template's own root name, "Coin/Sprite". Both instances below
    // are renamed, so resolving that text by the scene's names would fail; it has to be bound
    // within each copy.
    write("templates/coin.json", R"({"objects": [{"name": "Coin", "tag": "Pickup", "position": [9, 9, 9],
        "components": [{"type": "TestProbe", "fields": {"speed": 2, "target": "Coin/Sprite"}}],
        "children": [{"name": "Sprite", "components": [{"type": "TestMarker", "fields": {"value": 1}}]}]}]})");
    LoadReport report;
    // The override key "" means the root of the instance and "Sprite" a path below it. The value
    // "Shelf/Coin2/Sprite" is instead a path in the scene, and it points into the other instance,
    // which appears later in the file. The Picker refers to one instance by id and to the other by
    // its new name.
    auto roots = load("scenes/level.json", R"({"objects": [
        {"template": "templates/coin.json", "name": "Coin1", "position": [1, 0, 0], "active": false,
         "overrides": {"": {"TestProbe": {"target": "Shelf/Coin2/Sprite", "count": 5}},
                       "Sprite": {"TestMarker": {"value": 7}}}},
        {"name": "Shelf", "children": [{"template": "templates/coin.json", "id": 3, "name": "Coin2"}]},
        {"name": "Picker", "components": [{"type": "TestProbe", "fields": {"target": "#3", "partner": "Coin1"}}]}]})",
                      report);
    ASSERT_TRUE(report.ok()) << joined(report.errors);
    ASSERT_EQ(roots.size(), 3u);
    GameObject* coin1 = roots[0];
    // Coin2 gives no position, so it shows the template's (9, 9, 9), while Coin1 replaces it with
    // (1, 0, 0).
    GameObject* coin2 = &roots[1]->transform().child(0)->gameObject();
    EXPECT_EQ(coin1->name(), "Coin1");
    EXPECT_EQ(coin2->name(), "Coin2");
    EXPECT_EQ(coin1->tag(), "Pickup");
    EXPECT_EQ(coin1->transform().localPosition(), glm::vec3(1, 0, 0)) << "the instance's position wins";
    EXPECT_EQ(coin2->transform().localPosition(), glm::vec3(9, 9, 9));
    EXPECT_FALSE(coin1->activeSelf());

    auto* probe1 = coin1->getComponent<Probe>();
    auto* probe2 = coin2->getComponent<Probe>();
    GameObject* sprite2 = &coin2->transform().child(0)->gameObject();
    EXPECT_EQ(probe2->target.get(), sprite2) << "a reference inside the template points into its own copy";
    EXPECT_EQ(probe1->target.get(), sprite2) << "an override resolves in the scene, by the new names";
    EXPECT_EQ(probe1->count, 5);
    EXPECT_EQ(probe1->speed, 2.0f) << "fields not overridden keep the template's values";
    EXPECT_EQ(coin1->transform().child(0)->gameObject().getComponent<Marker>()->value, 7);
    // The two instances do not share components: the override put 7 into Coin1's marker and left
    // Coin2's at the template's 1.
    EXPECT_EQ(sprite2->getComponent<Marker>()->value, 1);

    // The partner field names an object, "Coin1", but holds a component handle, so the loader
    // looks up the Probe on that object.
    auto* picker = roots[2]->getComponent<Probe>();
    EXPECT_EQ(picker->target.get(), coin2) << "an instance's id belongs to the file that holds the instance";
    EXPECT_EQ(picker->partner.get(), probe1);
}

// --- Building -----------------------------------------------------------------------------------

TEST_F(SceneFileBuild, EveryAwakeOfALoadRunsBeforeAnyStartAndStartBeforeUpdate) {
    LoadReport report;
    // The parent A precedes its child A1, and B follows in document order. Off is placed between
    // them so that a wrongly woken inactive object would show up in the middle of the list.
    auto roots = load("scenes/order.json", R"({"objects": [
        {"name": "A", "components": [{"type": "TestProbe"}], "children": [{"name": "A1", "components": [{"type": "TestProbe"}]}]},
        {"name": "Off", "active": false, "components": [{"type": "TestProbe"}]},
        {"name": "B", "components": [{"type": "TestProbe"}]}]})",
                      report);
    ASSERT_TRUE(report.ok()) << joined(report.errors);
    EXPECT_EQ(g_events, (std::vector<std::string>{"A:Awake", "A1:Awake", "B:Awake"}))
        << "woken before loadNow returns; an inactive object does not awake";
    // Emptied so that the next comparison holds just what this one frame does.
    g_events.clear();
    world.frame(1.0f / 60.0f);
    // Grouped by phase and not by object: B's Start comes before A's first Update, so an Update
    // may rely on the Start of the whole load having run.
    EXPECT_EQ(g_events, (std::vector<std::string>{"A:Start", "A1:Start", "B:Start", "A:Update", "A1:Update",
                                                  "B:Update"}));
}

TEST_F(SceneFileBuild, SlicedBuildStaysDormantAndInItsSceneUntilWoken) {
    LoadReport report;
    // A refers to C, the last object in the file, and C's count of 2 is what A should see when it
    // wakes.
    auto data = SceneFile::read(write("scenes/s.json", R"({"objects": [
        {"name": "A", "components": [{"type": "TestProbe", "fields": {"partner": "C"}}], "children": [{"name": "A1"}]},
        {"name": "B"}, {"name": "C", "components": [{"type": "TestProbe", "fields": {"count": 2}}]}]})"),
                                report);
    ASSERT_TRUE(data && report.ok()) << joined(report.errors);
    // The active scene is 4 and the build targets 7, so a leak in either direction would be
    // visible.
    world.setActiveScene(4);
    auto build = SceneFile::beginBuild(world, data, 7);
    std::vector<float> progress;
    int calls = 0;
    // continueBuild returns true on the call that finishes, so the body runs only for unfinished
    // slices. The objects A, A1, B and C give 4 creations and 4 fills, 8 steps in all: the first
    // call ends at 3, the second at 6, and the third does the last 2 and leaves the loop.
    while (!SceneFile::continueBuild(*build, 3, report)) {
        progress.push_back(SceneFile::buildProgress(*build));
        ++calls;
        EXPECT_EQ(world.activeScene(), 4) << "the active scene is only borrowed while objects are created";
    }
    EXPECT_EQ(calls, 2) << "4 objects to create and 4 to fill in, 3 a call";
    // Comparing floats exactly is fine here because eighths have an exact binary form.
    EXPECT_EQ(progress, (std::vector<float>{3.0f / 8, 6.0f / 8}));
    EXPECT_EQ(SceneFile::buildProgress(*build), 1.0f);
    auto roots = SceneFile::builtRoots(*build);
    ASSERT_EQ(roots.size(), 3u);
    EXPECT_EQ(world.find("A/A1", true), nullptr) << "a dormant load is invisible to find";
    EXPECT_TRUE(g_events.empty());
    // Finishing the build wakes nothing; the caller wakes each root itself. A is woken first,
    // while C is still dormant, and its Awake nevertheless reads C's count, because the fields
    // were filled in during the build.
    for (auto* r : roots) {
        EXPECT_EQ(r->scene(), 7);
        world.wake(*r);
    }
    EXPECT_NE(world.find("A/A1"), nullptr);
    EXPECT_EQ(roots[0]->getComponent<Probe>()->partnerCountAtAwake, 2);
}

// --- Dump ---------------------------------------------------------------------------------------

TEST_F(SceneFileDump, LoadingADumpGivesTheSameDump) {
    // Lives in the world but not in the loaded file, so the dump has to write the reference to it
    // as a path.
    world.createObject("Keeper");
    LoadReport report;
    // Covers the awkward cases for a round trip: two siblings with the same name, an inactive
    // object, and rotations given as three numbers and as four.
    auto roots = load("scenes/full.json", R"({"objects": [
        {"name": "Rig", "tag": "Player", "layer": 3, "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
         "components": [{"type": "TestProbe", "fields": {"speed": 4.5, "label": "rig", "target": "#2",
                        "partner": "Other", "items": ["Rig/Item", "Other", "Keeper"]}}],
         "children": [{"name": "Item"}, {"name": "Item", "id": 2, "active": false, "rotation": [0.1, 0.2, 0.3, 0.9]}]},
        {"name": "Other", "components": [{"type": "TestProbe", "fields": {"count": 8}}, {"type": "TestMarker"}]}]})",
                      report);
    ASSERT_TRUE(report.ok()) << joined(report.errors);
    const Json first = SceneFile::dump(roots);
    const std::string text = first.dump();
    // The source file used id 2 for this object, so the dump does not carry ids over but numbers
    // the objects it needs to refer to itself.
    EXPECT_NE(text.find("\"#1\""), std::string::npos) << "the second of two equal names can only go by id";
    EXPECT_NE(text.find("\"Keeper\""), std::string::npos) << "a reference outside the dump stays a path";

    World second;
    // The dumped path "Keeper" has to resolve in this world as well; without an object of that
    // name the build would report a dangling reference.
    second.createObject("Keeper");
    LoadReport again;
    // prepare takes the Json directly, so this round trip needs no file.
    auto copies = SceneFile::build(second, SceneFile::prepare(first, "dump", again), 0, again);
    ASSERT_TRUE(again.ok()) << joined(again.errors);
    // Dumping the copies and comparing the results checks the whole tree at once, including names,
    // transforms, fields and references.
    EXPECT_EQ(SceneFile::dump(copies), first);
    auto* probe = copies[0]->getComponent<Probe>();
    // child(1) is the second "Item". Had the reference been written as the path "Rig/Item", it
    // could have landed on the first.
    EXPECT_EQ(probe->target.get(), &copies[0]->transform().child(1)->gameObject());
    // The second world is destroyed when the test body ends, so the fixture's world is made
    // current before that happens.
    world.makeCurrent();
}

// --- Instantiate --------------------------------------------------------------------------------

TEST_F(InstantiateTest, FromTemplateIsAwakeOnReturnStartsBeforeItsFirstUpdateAndIsCached) {
    write("templates/enemy.json", R"({"objects": [{"name": "Enemy", "components": [{"type": "TestProbe",
        "fields": {"target": "Enemy/Eye"}}], "children": [{"name": "Eye"}]}]})");
    GameObject* holder = world.createObject("Holder");
    // No report is passed in, so failures show up only as a null return and a logged message, as
    // the end of this test checks.
    GameObject* enemy = Instantiate::fromTemplate("templates/enemy.json", &holder->transform());
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->transform().parent(), &holder->transform());
    // The event is there before a frame has run, so the caller can use the new object at once,
    // while Start waits for the frame below.
    EXPECT_EQ(g_events, (std::vector<std::string>{"Enemy:Awake"}));
    EXPECT_EQ(enemy->getComponent<Probe>()->target.get(), &enemy->transform().child(0)->gameObject());
    g_events.clear();
    world.frame(1.0f / 60.0f);
    EXPECT_EQ(g_events, (std::vector<std::string>{"Enemy:Start", "Enemy:Update"}));

    // With the file gone, the second call can succeed only from the cached copy. SetUp emptied
    // that cache, so the first call did read the file.
    fs::remove(Assets::resolve("templates/enemy.json").value());
    GameObject* again = Instantiate::fromTemplate("templates/enemy.json");
    ASSERT_NE(again, nullptr) << "the template was read once and kept";
    EXPECT_NE(again, enemy);
    EXPECT_EQ(again->transform().parent(), nullptr);

    Log::clearHistory();
    EXPECT_EQ(Instantiate::fromTemplate("templates/ghost.json"), nullptr);
    EXPECT_TRUE(Log::historyContains(R"(/template: no template file "templates/ghost.json")"));
    // This path fails for another reason than the missing file above: it is refused for leaving
    // the folder, whether or not a file is there.
    EXPECT_EQ(Instantiate::fromTemplate("../ghost.json"), nullptr);
    EXPECT_TRUE(Log::historyContains("leaves the assets folder"));
}

TEST_F(InstantiateTest, CloneCopiesTheSubtreeRemapsInsideReferencesAndKeepsOutsideOnes) {
    GameObject* outside = world.createObject("Outside");
    auto* outsideProbe = outside->addComponent<Probe>();
    GameObject* root = world.createObject("Turret");
    root->setTag("Enemy");
    root->transform().setLocalPosition({5, 0, 0});
    GameObject* barrel = world.createObject("Barrel", &root->transform());
    barrel->setLayer(4);
    // The copy must come out inactive too; if it did not, "Barrel:Awake" would appear in the
    // events checked below.
    barrel->setActive(false);
    barrel->transform().setLocalScale({1, 3, 1});
    auto* probe = root->addComponent<Probe>();
    // The references go in the directions that matter: target points down into the subtree,
    // partner points out of it, and items mixes an inside object, an outside one and the root
    // itself. The barrel's partner points back up, so a copier that fixed references as it went
    // down could not rely on the target already existing.
    probe->speed = 6.0f;
    probe->target = barrel;
    probe->partner = outsideProbe;
    probe->items = {barrel, outside, root};
    auto* barrelProbe = barrel->addComponent<Probe>();
    barrelProbe->partner = probe;
    // A component that cannot be copied must be reported and left out without stopping the rest of
    // the clone.
    root->addComponent<Unlisted>();
    // Building the original by hand can record events of its own, so both records are emptied and
    // what follows belongs to the clone.
    g_events.clear();
    Log::clearHistory();

    // The given pose replaces the original's (5, 0, 0). glm::quat takes w first, so (1, 0, 0, 0)
    // is the identity rotation.
    GameObject* copy = Instantiate::clone(*root, glm::vec3(0, 1, 0), glm::quat(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(Log::historyContains("unregistered type")) << "the type is named in the error";
    EXPECT_TRUE(Log::historyContains("Unlisted"));
    EXPECT_EQ(copy->getComponent<Unlisted>(), nullptr);
    EXPECT_EQ(g_events, (std::vector<std::string>{"Turret:Awake"}))
        << "awake on return; the barrel is inactive";

    EXPECT_EQ(copy->name(), "Turret");
    EXPECT_EQ(copy->tag(), "Enemy");
    EXPECT_EQ(copy->transform().position(), glm::vec3(0, 1, 0));
    ASSERT_EQ(copy->transform().childCount(), 1u);
    GameObject* copyBarrel = &copy->transform().child(0)->gameObject();
    EXPECT_NE(copyBarrel, barrel);
    EXPECT_EQ(copyBarrel->layer(), 4);
    EXPECT_FALSE(copyBarrel->activeSelf());
    EXPECT_EQ(copyBarrel->transform().localScale(), glm::vec3(1, 3, 1));

    auto* copyProbe = copy->getComponent<Probe>();
    EXPECT_EQ(copyProbe->speed, 6.0f);
    EXPECT_EQ(copyProbe->target.get(), copyBarrel);
    EXPECT_EQ(copyProbe->partner.get(), outsideProbe);
    // The list keeps its length and order. The first and last entries now name the copies, and the
    // middle one still names the outside object.
    ASSERT_EQ(copyProbe->items.size(), 3u);
    EXPECT_EQ(copyProbe->items[0].get(), copyBarrel);
    EXPECT_EQ(copyProbe->items[1].get(), outside);
    EXPECT_EQ(copyProbe->items[2].get(), copy);
    EXPECT_EQ(copyBarrel->getComponent<Probe>()->partner.get(), copyProbe)
        << "a reference up to the root is remapped";
    // Remapping must write to the copy's fields only, not to the handles it read from.
    EXPECT_EQ(probe->target.get(), barrel) << "the original is untouched";
}

// --- Assets -------------------------------------------------------------------------------------

TEST_F(SceneAssets, ResolveStaysInsideTheAssetsFolder) {
    // No files are written in this test, so resolve has to judge the path itself and not whether
    // something exists there.
    const fs::path root = Assets::root();
    EXPECT_EQ(Assets::resolve("scenes/a.json"), root / "scenes/a.json");
    EXPECT_EQ(Assets::resolve("scenes/../a.json"), root / "a.json");
    // "scenes/../../a.json" enters one folder and leaves two, so it ends one level above the root,
    // unlike the accepted path before it. An absolute path needs its own refusal because joining
    // it to the root with fs::path would discard the root. "." names the assets folder itself and
    // no file in it.
    for (const char* bad : {"../a.json", "scenes/../../a.json", "/etc/passwd", "", "."})
        EXPECT_EQ(Assets::resolve(bad), std::nullopt) << bad;
}

TEST_F(SceneAssets, ValidatorChecksEveryFileAndRestoresTheCurrentWorld) {
    // Lists good, bad and gone. The last is not written, and scenes/unlisted.json is written but
    // not listed, so the list decides which scenes are checked.
    write("build.json", R"({"scenes": ["scenes/good.json", "scenes/bad.json", "scenes/gone.json"]})");
    write("scenes/good.json", R"({"objects": [{"template": "templates/ok.json"}]})");
    write("scenes/bad.json", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]},
                                             {"template": "templates/deep/broken.json"}]})");
    // Its unknown key would raise the error count to 6 if the validator looked at scenes outside
    // the list.
    write("scenes/unlisted.json", R"({"objects": [{"name": "NotChecked", "colour": 1}]})");
    write("templates/ok.json", R"({"objects": [{"name": "Ok"}]})");
    write("templates/deep/broken.json", R"({"objects": [{"name": "B", "components": [
        {"type": "TestMarker", "fields": {"value": "x"}}]}]})");
    // No scene uses this template, and it lies in a nested folder, so its error is found only if
    // the templates folder is searched recursively.
    write("templates/deep/loose.json",
          R"({"objects": [{"name": "L", "children": [{"name": "L2", "tag": 4}]}]})");
    // Cut off in the middle of an array, so it fails as JSON before its contents matter; its
    // neighbour is valid and must add no error.
    write("data/levels.json", "[1, 2,");
    write("data/fine.json", "{}");
    World* before = World::currentOrNull();

    std::ostringstream out;
    const int errors = AssetValidator::validateAll(out);
    const std::string text = out.str();
    EXPECT_EQ(World::currentOrNull(), before);
    // One each from gone.json, bad.json, broken.json, loose.json and levels.json. broken.json is
    // met twice, through bad.json and as a template file, and is counted once.
    EXPECT_EQ(errors, 5) << text;
    for (const char* expected :
         {R"(assets/build.json: /scenes/2: no scene file "scenes/gone.json")",
          R"(assets/scenes/bad.json: /objects/0/components/0/type: unknown component type "Nope")",
          "assets/templates/deep/broken.json: /objects/0/components/0/fields/value: expected an integer, got "
          "string",
          "assets/templates/deep/loose.json: /objects/0/children/0/tag: expected a string, got number",
          "assets/data/levels.json: line 1, column", "9 files checked, 5 errors"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\nin:\n" << text;
    // Searches for a second occurrence starting just past the first. The loop above has already
    // established that the name appears at least once.
    EXPECT_EQ(text.find("broken.json", text.find("broken.json") + 1), std::string::npos)
        << "an error found through a scene and again in its template is printed once";
    // Whatever the validator builds to check references must not be left behind in the world that
    // was current when it was called.
    EXPECT_EQ(world.objectCount(), 0u);
}

} // namespace
