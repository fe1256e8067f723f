// Scene and template files from arbitrary bytes: read, checked and built dormant (as the asset
// validator does), first as a scene and then as a template that a scene instantiates.
#include "engine/core/DataFile.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/EngineComponents.h"
#include "engine/scene/SceneFile.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Instances reach templates through files, so the input is also written into a scratch assets folder.
fs::path setUp() {
    engine::registerEngineComponents();
    engine::Log::setStderrLevel(engine::LogLevel::Error);
    const fs::path root = fs::temp_directory_path() / ("th-scene-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(root / "templates");
    engine::Assets::setRoot(root);
    return root;
}

void buildDormant(engine::World& world, std::shared_ptr<const engine::SceneFile::Data> data,
                  engine::LoadReport& report) {
    if (!data) return;
    auto build = engine::SceneFile::beginBuild(world, std::move(data), 0);
    engine::SceneFile::continueBuild(*build, SIZE_MAX, report);
    for (engine::GameObject* root : engine::SceneFile::builtRoots(*build)) world.destroyImmediate(root);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fs::path root = setUp();
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::World world;
    world.makeCurrent();
    engine::LoadReport report;
    report.logErrors = false;

    try {
        buildDormant(world, engine::SceneFile::prepare(engine::DataFile::parseJson(text), "fuzz.json", report), report);
    } catch (const engine::DataFile::Error&) {
        // Not JSON the loader would take; the template path below reports it the way files do.
    }

    std::ofstream(root / "templates" / "input.json", std::ios::binary | std::ios::trunc) << text;
    engine::Instantiate::clearTemplateCache();
    engine::Json instance = {{"objects", engine::Json::array({{{"template", "templates/input.json"}}})}};
    buildDormant(world, engine::SceneFile::prepare(std::move(instance), "fuzz-instance.json", report), report);

    engine::Log::clearHistory();
    return 0;
}
