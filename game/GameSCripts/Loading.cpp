/*
 * Loads a scene by build index behind a progress panel. LoadScene turns away a call made during a
 * load or on an inactive object, then starts LoadRoutine, which waits, runs the load with
 * activation held back and feeds ShowProgress once a frame. A failed load closes the panel and
 * clears _isLoading, so LoadScene can be called again.
 */
#include "game/GameSCripts/Loading.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <string>

using namespace engine;

void Loading::awake() {
    // Without its panel or bar the screen still loads the scene: a player must never be stuck here.
    if (!loadingPanel) Log::errorOnce("Loading.loadingPanel", "Loading: loadingPanel is not set");
    if (!sliderBar) Log::errorOnce("Loading.sliderBar", "Loading: sliderBar is not set");
}

void Loading::LoadScene(int sceneNum) {
    if (_isLoading) {
        Log::info("Loading: scene " + std::to_string(_targetScene) + " is already loading; scene " +
                  std::to_string(sceneNum) + " ignored");
        return;
    }
    // Tested before _isLoading is set, so a refused call does not block a later one.
    if (!gameObject().activeInHierarchy()) {
        Log::error("Loading: the loading screen is inactive; scene " + std::to_string(sceneNum) + " not loaded");
        return;
    }
    if (loadingPanel) loadingPanel->setActive(true);
    _isLoading = true;
    _targetScene = sceneNum;
    startRoutine(LoadRoutine(sceneNum));
}

Routine Loading::LoadRoutine(int sceneNum) {
    co_await WaitSeconds(waitTime);
    _operation = SceneManager::instance().loadSceneAsync(sceneNum);
    _operation->allowSceneActivation = false;
    while (!_operation->isDone()) {
        if (_operation->failed()) break;
        // The engine's progress stops at 0.9 while activation is held, so 0.9 reads as "ready".
        const float p = std::clamp(_operation->progress() / 0.9f, 0.0f, 1.0f);
        ShowProgress(p);
        // p is already scaled, so activation is let go from an engine progress of about 0.81 (0.81
        // / 0.9 = 0.9).
        if (p >= 0.9f) _operation->allowSceneActivation = true;
        co_await NextFrame{};
    }
    // After a success _isLoading stays true, so later LoadScene calls are still ignored.
    if (_operation->failed()) {
        Log::error("Loading: scene " + std::to_string(sceneNum) + " could not be loaded");
        if (loadingPanel) loadingPanel->setActive(false);
        _isLoading = false;
    }
}

void Loading::ShowProgress(float p) {
    _shownProgress = p;
    if (sliderBar) sliderBar->setFillAmount(p);
    // The cast drops the fraction: 0.456 shows as 45%.
    if (loadingText) loadingText->text = std::to_string(static_cast<int>(p * 100.0f)) + "%";
}

void Loading::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("loadingPanel", loadingPanel);
    v("sliderBar", sliderBar);
    v("loadingText", loadingText);
    v("waitTime", waitTime, rules::kSeconds);
    v("_isLoading", _isLoading);
    v("_targetScene", _targetScene);
    v("_shownProgress", _shownProgress);
}
