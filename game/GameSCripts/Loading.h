#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <memory>

/// The loading screen every scene carries: shows a panel with a progress bar and a percentage,
/// loads the target scene in the background and lets it replace this one once it is ready.
class Loading : public engine::Behaviour {
public:
    engine::Handle<engine::GameObject> loadingPanel;
    engine::Handle<engine::Image> sliderBar;
    engine::Handle<engine::Text> loadingText; ///< may be absent
    float waitTime = 0.2f;                    ///< seconds between showing the panel and starting the load

    /// Shows the loading panel and starts loading scene build index `sceneNum`. A second call while a
    /// load runs is ignored: the first press wins, so two loads never race to replace the scene.
    void LoadScene(int sceneNum);
    bool isLoading() const { return _isLoading; }
    /// The background load in progress, or null before it starts.
    const std::shared_ptr<engine::AsyncLoad>& operation() const { return _operation; }

    void awake() override;
    void visitFields(engine::FieldVisitor& v) override;

private:
    engine::Routine LoadRoutine(int sceneNum);
    void ShowProgress(float p);

    bool _isLoading = false;
    int _targetScene = -1;
    float _shownProgress = 0.0f;
    std::shared_ptr<engine::AsyncLoad> _operation;
};
