#include "game/GameSCripts/ReplayManager.h"

#include "engine/animation/AnimationSystem.h"
#include "engine/core/DataFile.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/LocalDateTime.h"
#include "engine/platform/PrefsStore.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "game/Cutscenes/IntroSkip.h"
#include "game/GameSCripts/AppController.h"
#include "game/GameSCripts/AudioManager.h"
#include "game/GameSCripts/GameManager.h"
#include "game/GameSCripts/GhostRunner.h"
#include "game/GameSCripts/Mainmenu/PlayerSelManager.h"
#include "game/GameSCripts/UIManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <sstream>

using namespace engine;

namespace {

constexpr int kGameplayScene = 3;
constexpr int kLevelSelectionScene = 2;

// The store as one JSON object, ints as numbers and strings as strings.
std::string PrefsSnapshot() {
    PrefsStore& store = PrefsStore::instance();
    nlohmann::json out = nlohmann::json::object();
    const std::string absent = "\x01";
    for (const auto& [key, text] : store.dump()) {
        const std::string s = store.getString(key, absent);
        if (s == absent)
            out[key] = store.getInt(key);
        else
            out[key] = s;
    }
    return out.dump();
}

// Replaces every value of the store (in memory: the caller closed the file) with a snapshot's.
bool RestorePrefs(const std::string& snapshot) {
    nlohmann::json in;
    try {
        in = DataFile::parseJson(snapshot);
    } catch (const std::exception& e) {
        Log::error(std::string("ReplayManager: the recording's saved state is unreadable: ") + e.what());
        return false;
    }
    if (!in.is_object()) return false;
    PrefsStore& store = PrefsStore::instance();
    store.deleteAll();
    for (const auto& [key, value] : in.items()) {
        if (value.is_number_integer())
            store.setInt(key, value.get<int>());
        else if (value.is_string())
            store.setString(key, value.get<std::string>());
    }
    return true;
}

// While a recording plays, its wins and coins must not reach the player's saves: the store file is
// closed (writes stay in memory) and opened again afterwards, which reloads what it held.
struct Sandbox {
    std::filesystem::path file;
    std::string live;
};
Sandbox& LiveStore() {
    static Sandbox sandbox;
    return sandbox;
}

void EnterSandbox(const std::string& recorded) {
    PrefsStore& store = PrefsStore::instance();
    LiveStore().file = store.path();
    LiveStore().live = PrefsSnapshot();
    store.flush();
    store.close();
    RestorePrefs(recorded);
}

void LeaveSandbox() {
    PrefsStore& store = PrefsStore::instance();
    if (LiveStore().file.empty()) {
        RestorePrefs(LiveStore().live);
    } else {
        store.deleteAll();
        store.open(LiveStore().file);
    }
    LiveStore() = {};
}

std::string SelectionText() {
    std::ostringstream s;
    s << AppController::SelectedEnvironment << ' ' << AppController::SelectedLevelId << ' '
      << AppController::SelectedChapter << ' ' << AppController::selectedcharacter << ' '
      << AppController::selectedchar << ' ' << AppController::mode << ' ' << PlayerSelManager::SelectedPlayerNum;
    return s.str();
}

std::string HashText(uint64_t hash) {
    std::ostringstream s;
    s << std::hex << hash;
    return s.str();
}

double Seconds(const InputRecording& r) {
    try {
        return std::stod(r.metaOr("seconds", "1e30"));
    } catch (const std::exception&) {
        return 1e30;
    }
}

void StopSound(const char* name) {
    if (AudioManager* audio = AudioManager::instance.get()) audio->StopSound(name);
}

} // namespace

// ---- where runs are kept -------------------------------------------------------------------------

std::filesystem::path ReplayManager::BestFile() {
    return DataDirectory::get() / "replays" /
           ("best-" + std::to_string(AppController::SelectedEnvironment) + "-" +
            std::to_string(AppController::SelectedLevelId) + "-" + std::to_string(PlayerSelManager::SelectedPlayerNum) +
            ".thr");
}

// The levels live in the gameplay scene: a run replays only on the scene it was played on.
std::string ReplayManager::GameStamp() {
    static const std::string stamp = [] {
        std::string error;
        const auto file = Assets::resolve(SceneManager::instance().scenePath(kGameplayScene));
        const auto bytes = file ? DataFile::read(*file, error) : std::nullopt;
        uint64_t h = 0xcbf29ce484222325ull;
        for (unsigned char c : bytes.value_or(std::string())) h = (h ^ c) * 0x100000001b3ull;
        return "gameplay " + HashText(h);
    }();
    return stamp;
}

std::optional<InputRecording> ReplayManager::LoadBest(bool quietIfMissing) {
    const auto file = BestFile();
    std::error_code ec;
    if (quietIfMissing && !std::filesystem::exists(file, ec)) return std::nullopt;
    std::string error;
    auto recording = InputRecording::load(file, error, GameStamp());
    if (!recording) Log::warning("ReplayManager: the kept run cannot be played: " + error);
    return recording;
}

void ReplayManager::ApplySelection(const InputRecording& recording) { ApplySelectionText(recording.metaOr("selection")); }

void ReplayManager::ApplySelectionText(const std::string& text) {
    std::istringstream s(text);
    int values[7] = {};
    for (int& v : values) s >> v;
    if (!s) {
        Log::warning("ReplayManager: the recording does not say its level; the current one is used");
        return;
    }
    AppController::SelectedEnvironment = values[0];
    AppController::SelectedLevelId = values[1];
    AppController::SelectedChapter = values[2];
    AppController::selectedcharacter = values[3];
    AppController::selectedchar = values[4];
    AppController::mode = values[5];
    PlayerSelManager::SelectedPlayerNum = values[6];
}

void ReplayManager::PrepareCheck(InputRecording recording) {
    ApplySelection(recording);
    pendingCheck_ = std::move(recording);
    PendingMode = Mode::Watch;
}

// ---- the scene's run -----------------------------------------------------------------------------

ReplayManager::ReplayManager() : builtFrame_(Time::frameCount()) {}

void ReplayManager::awake() {
    Instance = Handle<ReplayManager>(this);
    const Mode mode = std::exchange(PendingMode, Mode::Play);
    std::optional<InputRecording> check = std::exchange(pendingCheck_, std::nullopt);
    if (mode == Mode::Watch) {
        std::optional<InputRecording> recording = check ? std::move(check) : LoadBest(false);
        if (recording) {
            StartPlayback(std::move(*recording), !check);
            return;
        }
    }
    if (mode == Mode::Race)
        if (auto best = LoadBest(false); best && Ghost.get())
            if (auto* runner = Ghost.get()->getComponent<GhostRunner>()) {
                Ghost.get()->setActive(true);
                runner->Follow(best->track);
            }
    StartRecording();
}

void ReplayManager::StartRecording() {
    recorder_ = std::make_unique<InputRecorder>();
    InputRecording& r = recorder_->data();
    r.gameStamp = GameStamp();
    // A level the game's menus and panels open (built in the background, frames before it wakes)
    // starts from a seed of its own, drawn from the game's numbers, so that watching it later starts
    // from the very same numbers. A level loaded at once (--map, a scenario) keeps the numbers as they
    // are: its run replays exactly in a fresh run of the game started the same way (--replay).
    if (builtFrame_ != Time::frameCount()) {
        const uint64_t seed = (static_cast<uint64_t>(Random::range(0, INT32_MAX)) << 31) ^
                              static_cast<uint64_t>(Random::range(0, INT32_MAX));
        Random::seed(seed);
        r.meta["seed"] = std::to_string(seed);
    } else if (SessionSeed) {
        r.meta["session-seed"] = std::to_string(*SessionSeed);
    }
    r.meta["selection"] = SelectionText();
    r.meta["retry"] = IntroSkip::RetryPending ? "1" : "0";
    r.meta["prefs"] = PrefsSnapshot();
    r.meta["now"] = LocalDateTime::now().format();
    std::ostringstream phase;
    phase.precision(17); // every bit of it: a step falls on a frame or the next by a hair
    phase << World::current().fixedPhase();
    r.meta["fixed-phase"] = phase.str();
    // Runs without pictures leave the characters' parts unposed, which the end state shows.
    r.meta["posed"] = World::current().system<AnimationSystem>().posesParts() ? "1" : "0";
    recorder_->start();
}

void ReplayManager::StartPlayback(InputRecording recording, bool showBadge) {
    liveSelection_ = SelectionText(); // the player's own choice (a character picked since) comes back after
    ApplySelection(recording);
    if (const std::string seed = recording.metaOr("seed"); !seed.empty()) try {
            Random::seed(std::stoull(seed));
        } catch (const std::exception&) {
            Log::warning("ReplayManager: the recording's seed is unreadable; it may play out otherwise");
        }
    if (const std::string phase = recording.metaOr("fixed-phase"); !phase.empty()) try {
            World::current().setFixedPhase(std::clamp(std::stod(phase), 0.0, 1.0));
        } catch (const std::exception&) {
            Log::warning("ReplayManager: the recording's fixed-step phase is unreadable; it may play out otherwise");
        }
    IntroSkip::RetryPending = recording.metaOr("retry") == "1";
    EnterSandbox(recording.metaOr("prefs", "{}"));
    sandboxed_ = true;
    playback_ = std::make_unique<InputPlayback>(std::move(recording));
    // The menu buttons stay the player's: the recorded ones come back as the HUD commands they gave.
    playback_->keepFromDevices({"Cancel", "Submit"});
    Handle<ReplayManager> self(this);
    playback_->setCommandHandler([self](const std::string& command) {
        if (ReplayManager* m = self.get()) m->RunCommand(command);
    });
    playback_->start();
    if (GameObject* badge = ReplayBadge.get()) badge->setActive(showBadge);
    Log::info("ReplayManager: playing a recorded run of " + std::to_string(playback_->recording().frames.size()) +
              " frames");
}

void ReplayManager::RunCommand(const std::string& command) {
    UIManager* hud = UIManager::Instance.get();
    if (!hud) return;
    issuing_ = true;
    if (command == "Pausebtn")
        hud->Pausebtn();
    else if (command == "resume")
        hud->resume();
    else if (command == "ExtraLife")
        hud->ExtraLife();
    else
        Log::warning("ReplayManager: the recording gives an unknown command \"" + command + "\"");
    issuing_ = false;
}

bool ReplayManager::Playing() {
    ReplayManager* m = Instance.get();
    return m && m->playback_ && m->playback_->playing();
}

bool ReplayManager::Intercepted(const char* command) {
    ReplayManager* m = Instance.get();
    if (!m) return false;
    if (m->playback_ && m->playback_->playing()) {
        if (m->issuing_) return false;
        m->EndReplay();
        return true;
    }
    if (m->recorder_ && m->recorder_->recording()) m->recorder_->noteCommand(command);
    return false;
}

void ReplayManager::fixedUpdate() {
    if (!recorder_ || !recorder_->recording()) return;
    const GameManager* game = GameManager::Instance.get();
    if (!game || !game->_isGameRunning) return;
    runSeconds_ += Time::fixedDeltaTime();
    if (const GameObject* player = game->ActivePlayer.get()) {
        const Transform& t = player->transform();
        recorder_->addSample({t.position(), t.eulerAngles().y});
    }
}

void ReplayManager::update() {
    // The player's own Escape, B or Start (these buttons stay theirs during a playback) ends it.
    if (Playing() && Input::getButtonDown("Cancel")) EndReplay();
}

bool ReplayManager::ResultShowing(bool& won) const {
    const UIManager* hud = UIManager::Instance.get();
    if (!hud) return false;
    const GameObject* complete = hud->LevelCompletePanel.get();
    const GameObject* failed = hud->LevelFailedPanel.get();
    won = complete && complete->activeInHierarchy();
    return won || (failed && failed->activeInHierarchy());
}

// A run ends where its result panel opens; what comes after (ads, the prize doubled) is not play.
void ReplayManager::lateUpdate() {
    if (done_) return;
    bool won = false;
    const bool ended = ResultShowing(won);
    if (playback_) {
        if (ended || playback_->finished()) {
            if (!ended) Log::warning("ReplayManager: the recording ran out before its run ended");
            done_ = true;
            StopPlayback();
            ShowReplayButtons();
        }
        return;
    }
    if (ended && recorder_) FinishRecording(won);
}

void ReplayManager::FinishRecording(bool won) {
    done_ = true;
    recorder_->stop();
    InputRecording recording = std::move(recorder_->data());
    recorder_.reset();
    recording.meta["won"] = won ? "1" : "0";
    std::ostringstream seconds;
    seconds.precision(9);
    seconds << runSeconds_;
    recording.meta["seconds"] = seconds.str();
    // The hash is taken once this frame is over, where a playback's check takes its own.
    Handle<ReplayManager> self(this);
    auto shared = std::make_shared<InputRecording>(std::move(recording));
    World::current().atEndOfFrame([self, shared] {
        if (StateHasher) shared->meta["hash"] = HashText(StateHasher());
        if (ReplayManager* m = self.get()) {
            m->Keep(std::move(*shared));
            m->ShowReplayButtons();
        }
    });
}

// The best run: a win before any loss, a shorter win before a longer one; a loss stands in until
// the level has a win.
void ReplayManager::Keep(InputRecording recording) {
    const auto file = BestFile();
    std::string error;
    const bool won = recording.metaOr("won") == "1";
    if (auto kept = InputRecording::load(file, error, GameStamp())) {
        const bool keptWon = kept->metaOr("won") == "1";
        if (keptWon && (!won || Seconds(*kept) <= Seconds(recording))) return;
    }
    if (!recording.save(file, error)) {
        Log::error("ReplayManager: the run cannot be kept: " + error);
        return;
    }
    Log::info("ReplayManager: kept the run (" + std::string(won ? "won" : "lost") + ", " +
              recording.metaOr("seconds") + " s) in " + file.string());
}

void ReplayManager::StopPlayback() {
    if (playback_) playback_->stop();
}

void ReplayManager::ShowReplayButtons() {
    // Only a run this build can play: one of an older build is refused here, once, with the reason.
    const bool kept = LoadBest(true).has_value();
    for (const auto& button : _replayButtons)
        if (GameObject* b = button.get()) b->setActive(kept);
}

void ReplayManager::Reload(Mode mode, int scene) {
    PendingMode = mode;
    StopSound("YouWin");
    StopSound("YouLose");
    Time::setTimeScale(1.0f);
    if (Loading* loading = _loading.get())
        loading->LoadScene(scene);
    else
        SceneManager::instance().loadScene(scene);
}

void ReplayManager::WatchReplay() {
    if (!LoadBest(false)) return; // logged why
    Reload(Mode::Watch, kGameplayScene);
}

void ReplayManager::RaceGhost() {
    if (!LoadBest(false)) return;
    Reload(Mode::Race, kGameplayScene);
}

void ReplayManager::EndReplay() {
    if (!playback_ || done_) return;
    done_ = true;
    StopPlayback();
    Log::info("ReplayManager: the replay was ended");
    Reload(Mode::Play, kLevelSelectionScene);
}

void ReplayManager::onDestroy() {
    if (recorder_) recorder_->stop();
    StopPlayback();
    if (sandboxed_) {
        LeaveSandbox();
        ApplySelectionText(liveSelection_);
    }
    sandboxed_ = false;
    if (Instance.get() == this) Instance = {};
}

void ReplayManager::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("ReplayBadge", ReplayBadge);
    v("Ghost", Ghost);
    v("_loading", _loading);
    v("_replayButtons", _replayButtons);
}
