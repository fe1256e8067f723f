// Animator controller files from arbitrary bytes: parsed as the loader does, then the controller is
// looked up the way an animator uses it.
#include "engine/animation/AnimatorController.h"
#include "engine/core/DataFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> errors;
    engine::Json document;
    try {
        document = engine::DataFile::parseJson(text);
    } catch (const engine::DataFile::Error&) {
        return 0;
    }
    auto controller = engine::AnimatorController::parse(document, "fuzz.json", errors);
    if (controller) {
        controller->findState("Idle");
        controller->findParameter("Jump");
    }
    return 0;
}
