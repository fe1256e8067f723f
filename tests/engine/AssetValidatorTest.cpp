/*
 * Exercises the placement check against a small assets folder written to disk for each test. The
 * fixture points the global assets root at a scratch folder, fills a private registry and writes
 * scenes, templates and a catalogue that refer to one another. A test then writes the list of
 * excused types, runs the check on one scene and compares the collected errors and warnings as
 * text. The root must be set before any file is written, because paths are built from it, and it
 * is put back afterwards so that later tests see the old one.
 */
#include "engine/scene/AssetValidator.h"
#include "engine/core/Component.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

class Thing : public Component {};
// The pure virtual method makes the type impossible to construct, which the "cannot be made" row
// of the strict test depends on.
class AbstractThing : public Component {
    virtual void act() = 0;
};

// A scratch assets folder and a registry of its own: one engine type, and module types that the
// scene of the build places directly, through a nested template, through a catalogue named in a
// field, or not at all.
class PlacementCheck : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before the assertion below can end SetUp: TearDown still runs after a fatal
        // failure here and must have the real root to restore.
        previousRoot_ = Assets::root();
        // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string that
        // ends in them.
        std::string pattern = (fs::temp_directory_path() / "th-validator-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        Assets::setRoot(dir_ / "assets"); // errors name files as "assets/..."

        registry.add<Thing>("EngineThing"); // outside any module: never has to be placed
        {
            // Types added while this scope object lives belong to the module "game". The inner
            // braces end it, and EngineThing is registered before it opens, so it stays outside.
            const ComponentRegistry::ModuleScope game(registry, "game");
            for (const char* name : {"Placed", "Nested", "Pooled", "Unplaced", "DemoOnly", "Exempt", "Pending"})
                registry.add<Thing>(name);
            registry.add<AbstractThing>("AbstractBase"); // cannot be made, so cannot be placed either
        }

        // The single scene handed to the check. It places Placed itself, names the catalogue in a
        // plain string field of EngineThing, and pulls in the outer template.
        write("scenes/level.json", R"({"objects": [
            {"name": "A", "components": [{"type": "Placed"},
                                         {"type": "EngineThing", "fields": {"list": "data/pool.json"}}]},
            {"template": "templates/outer.json"}]})");
        // The reference to the inner template sits on a grandchild, so a walk that looked just at
        // top-level objects would miss Nested.
        write("templates/outer.json", R"({"objects": [{"name": "Outer", "children": [
            {"name": "Deep", "children": [{"template": "templates/inner.json"}]}]}]})");
        write("templates/inner.json", R"({"objects": [{"name": "Inner", "children": [
            {"name": "Part", "components": [{"type": "Nested"}]}]}]})");
        // A catalogue is followed for the template path in its entries, so Pooled is reached by
        // scene, field, catalogue and then template.
        write("data/pool.json", R"({"type": "SomeCatalogue", "Entries": [{"Template": "templates/pooled.json"}]})");
        write("templates/pooled.json", R"({"objects": [{"name": "P", "components": [{"type": "Pooled"}]}]})");
        // Reached by nothing the build holds.
        write("scenes/demo.json", R"({"objects": [{"name": "D", "components": [{"type": "DemoOnly"}]},
                                                  {"template": "templates/unused.json"}]})");
        // Unplaced does appear in a file, but the one reference to that file is in the demo scene,
        // which is not passed to the check.
        write("templates/unused.json", R"({"objects": [{"name": "U", "components": [{"type": "Unplaced"}]}]})");
    }
    void TearDown() override {
        Assets::setRoot(previousRoot_);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // The temporary stream closes at the end of its statement, so the text is on disk before a
    // check reads it. Writing the same name again replaces the earlier content.
    void write(const std::string& relative, const std::string& text) {
        const fs::path file = Assets::root() / relative;
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    void writeList(const std::string& text) { write(AssetValidator::kUnplacedList, text); }

    // Starts from an empty report and no warnings, so a test can call it repeatedly without seeing
    // earlier results. Logging is switched off after the reset, since the assignment replaces that
    // flag too.
    void check() {
        report = LoadReport{};
        report.logErrors = false;
        warnings.clear();
        AssetValidator::checkPlacement(registry, {Assets::root() / "scenes/level.json"}, report, warnings);
    }

    ComponentRegistry registry;
    LoadReport report;
    std::vector<std::string> warnings;

private:
    fs::path previousRoot_;
    fs::path dir_;
};

// Builds the whole expected message, so a change to its wording has to be made here as well.
std::string unplaced(const std::string& type) {
    return "unplaced component: " + type +
           " is registered but no scene of the build or template they reach places it (list it in "
           "data/UnplacedComponents.json with a reason, or place it)";
}

// Unplaced is registered before DemoOnly, yet DemoOnly is expected first, so the order of the
// errors is part of what is compared. Both listed types are excused, but the reason beginning with
// "pending:" still yields a warning.
TEST_F(PlacementCheck, ReportsModuleTypesNothingReachedPlacesUnlessListedWithAReason) {
    writeList(R"({"types": [{"type": "Exempt", "reason": "no behaviour: characters may leave it out"},
                            {"type": "Pending", "reason": "pending: being placed in the levels"}]})");
    check();
    EXPECT_EQ(report.errors, (std::vector<std::string>{unplaced("DemoOnly"), unplaced("Unplaced")}))
        << "only what the build reaches counts, however deep the template or catalogue";
    EXPECT_EQ(warnings, (std::vector<std::string>{"warning: assets/data/UnplacedComponents.json: /types/1: Pending "
                                                  "is not placed yet (\"pending: being placed in the levels\")"}));

    // Without the list every unplaced module type is an error.
    fs::remove(Assets::root() / AssetValidator::kUnplacedList);
    check();
    // Seven constructible module types less Placed, Nested and Pooled leave four; AbstractBase is
    // not counted.
    EXPECT_EQ(report.errors.size(), 4u) << ::testing::PrintToString(report.errors);
    EXPECT_TRUE(warnings.empty());
}

// Error positions are paths into the JSON, with array indexes from zero: /types/1/type is the type
// of the second entry.
TEST_F(PlacementCheck, TheUnplacedListIsCheckedStrictly) {
    const std::string file = "assets/data/UnplacedComponents.json: ";
    struct Row {
        const char* list;
        std::string error;
    } rows[] = {
        {R"({"types": [{"type": "Placed", "reason": "x"}]})",
         file + R"(/types/0/type: "Placed" is placed (in assets/scenes/level.json): drop this entry)"},
        {R"({"types": [{"type": "Nested", "reason": "x"}]})",
         file + R"(/types/0/type: "Nested" is placed (in assets/templates/inner.json): drop this entry)"},
        {R"({"types": [{"type": "Nope", "reason": "x"}]})",
         file + R"(/types/0/type: "Nope" is not a registered component type)"},
        {R"({"types": [{"type": "EngineThing", "reason": "x"}]})",
         file + R"(/types/0/type: "EngineThing" is the engine's own type, which need not be placed)"},
        {R"({"types": [{"type": "AbstractBase", "reason": "x"}]})",
         file + R"(/types/0/type: "AbstractBase" cannot be made, so it need not be placed)"},
        {R"({"types": [{"type": "Unplaced"}]})", file + R"(/types/0: missing key "reason")"},
        {R"({"types": [{"type": "Unplaced", "reason": " "}]})",
         file + "/types/0/reason: empty; say why nothing places the type"},
        {R"({"types": [{"type": "Unplaced", "reason": 3}]})",
         file + "/types/0/reason: expected a string, got number"},
        {R"({"types": [{"reason": "x"}]})", file + R"(/types/0: missing key "type")"},
        {R"({"types": [{"type": "Unplaced", "reason": "x", "why": 1}]})",
         file + R"(/types/0/why: unknown key "why")"},
        {R"({"types": [{"type": "Unplaced", "reason": "x"}, {"type": "Unplaced", "reason": "y"}]})",
         file + R"(/types/1/type: "Unplaced" is listed already, at /types/0)"},
        {R"({"types": ["Unplaced"]})",
         file + R"(/types/0: expected an object with "type" and "reason", got string)"},
        {R"({"types": [], "note": 1})", file + R"(/note: unknown key "note")"},
        {R"({"types": {}})", file + "/types: expected an array, got object"},
        {R"({})", "assets/data/UnplacedComponents.json: missing key \"types\""},
        {R"({"types": [)", file + "line 1, column"},
    };
    for (const Row& row : rows) {
        writeList(row.list);
        check();
        bool found = false;
        // The report also holds errors for types these lists do not excuse, so the expected one is
        // searched for. A prefix is enough, which leaves the parser's own column and wording open
        // in the malformed row.
        for (const auto& e : report.errors) found = found || e.starts_with(row.error);
        EXPECT_TRUE(found) << row.list << "\nexpected: " << row.error
                           << "\ngot: " << ::testing::PrintToString(report.errors);
    }
}

} // namespace
