#include "game/GameSCripts/Splash.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"

using namespace engine;

void Splash::start() { startRoutine(WaitThenLoad()); }

Routine Splash::WaitThenLoad() {
    co_await WaitSeconds(waitTime);
    if (_loading) {
        _loading->LoadScene(1);
    } else {
        // No loading screen in the scene: still go on to the main menu rather than stay here.
        Log::errorOnce("Splash._loading", "Splash: _loading is not set; switching to the main menu directly");
        SceneManager::instance().loadScene(1);
    }
}

void Splash::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("waitTime", waitTime, rules::kSeconds);
    v("_loading", _loading);
}
