#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/input/InputPlayback.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputRecording.h"
#include "game/GameSCripts/Loading.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

/// Records every run of a level (the input after mapping, the seed, the saved state it started
/// from, the player's path per fixed step), keeps the best one of each level (won, then shortest
/// time) in <data-dir>/replays/, plays it back on "WATCH REPLAY" (the player's controls ignored,
/// a "REPLAY" badge; Escape, B, Start or the pause button end it) and races its ghost on "RACE
/// GHOST". Its object is the gameplay scene's first, so it sets the seed before anything draws.
class ReplayManager : public engine::Behaviour {
public:
    enum class Mode { Play, Watch, Race };

    static inline engine::Handle<ReplayManager> Instance;
    /// What the next gameplay scene does; back to Play once it started.
    static inline Mode PendingMode = Mode::Play;
    /// The whole game state as one number (set by the app): kept with each run, so a playback can
    /// tell it ended exactly as the run did.
    static inline std::function<uint64_t()> StateHasher;
    /// The seed the game was started with (set by the app), kept with a run loaded at once.
    static inline std::optional<uint64_t> SessionSeed;

    engine::Handle<engine::GameObject> ReplayBadge;
    engine::Handle<engine::GameObject> Ghost; ///< carries the GhostRunner
    engine::Handle<Loading> _loading;
    /// The panels' WATCH REPLAY and RACE GHOST buttons: shown once this level has a kept run.
    std::vector<engine::Handle<engine::GameObject>> _replayButtons;

    /// Buttons of the result panels.
    void WatchReplay();
    void RaceGhost();
    /// Ends a playback early: back to the level selection.
    void EndReplay();

    /// The next gameplay scene plays `recording` back with nothing shown for it (the headless check).
    static void PrepareCheck(engine::InputRecording recording);
    /// Sets the selection the recording was made with (before its scene loads).
    static void ApplySelection(const engine::InputRecording& recording);
    /// HUD methods a run's recording must carry call this first: true when a playback swallows the
    /// call (the player asked to pause it, which ends it).
    static bool Intercepted(const char* command);
    /// True while a recording feeds the level.
    static bool Playing();

    /// <data-dir>/replays/best-<map>-<level>-<player>.thr for the current selection.
    static std::filesystem::path BestFile();
    /// The build a recording must come from to be played.
    static std::string GameStamp();
    /// The kept run of the current selection, or nullopt with a logged reason.
    static std::optional<engine::InputRecording> LoadBest(bool quietIfMissing);

    ReplayManager();

    void awake() override;
    void fixedUpdate() override;
    void update() override;
    void lateUpdate() override;
    void onDestroy() override;
    void visitFields(engine::FieldVisitor& v) override;

private:
    static void ApplySelectionText(const std::string& text);
    void StartRecording();
    void StartPlayback(engine::InputRecording recording, bool showBadge);
    void RunCommand(const std::string& command);
    void FinishRecording(bool won);
    void Keep(engine::InputRecording recording);
    void StopPlayback();
    void ShowReplayButtons();
    void Reload(Mode mode, int scene);
    bool ResultShowing(bool& won) const;

    // Not fields: a playback must hash exactly as the run it plays, whatever the mode.
    std::unique_ptr<engine::InputRecorder> recorder_;
    std::unique_ptr<engine::InputPlayback> playback_;
    bool issuing_ = false;
    bool done_ = false;
    double runSeconds_ = 0.0;
    bool sandboxed_ = false;
    std::string liveSelection_;
    int64_t builtFrame_ = 0; ///< the frame its scene was built in
    static inline std::optional<engine::InputRecording> pendingCheck_;
};
