/*
 * Plays sounds by name or at random from a group and tells the caption feed what was played. The
 * first manager to wake becomes `instance`, survives scene changes and reads its sound table; a
 * later copy marks itself a duplicate and is destroyed. The audio sources are made once, either in
 * start() or by an earlier call to play or stop something. The saved volumes are applied in
 * start().
 */
#include "game/GameSCripts/AudioManager.h"

#include "game/GameSCripts/CaptionFeed.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/platform/PrefsStore.h"
#include "engine/scene/SceneFile.h"

using namespace engine;

void AudioManager::SoundTable::visitFields(FieldVisitor& v) {
    v("sounds", sounds);
    v("_randomSoundsOnhit", _randomSoundsOnhit);
    v("_relodingRandomSound", _relodingRandomSound);
    v("_onWinSounds", _onWinSounds);
    v("_onGameStartSounds", _onGameStartSounds);
    v("_randomBulletSound", _randomBulletSound);
}

// Turns a parsed document into a table, giving false and a message that begins with the path of
// the bad entry, if there is one.
bool AudioManager::ReadSoundTable(const Json& document, SoundTable& table, std::string& error) {
    try {
        WorldReferences refs; // a table holds no references; sources are made at start
        FieldTraits<SoundTable>::load(table, document, refs);
        return true;
    } catch (const DataError& e) {
        error = (e.path.empty() ? "" : e.path + ": ") + e.what();
        // Whatever was read before the error is dropped, so the caller gets an empty table and not
        // half of one.
        table = SoundTable{};
        return false;
    }
}

void AudioManager::awake() {
    if (AudioManager* existing = instance.get(); existing && existing != this) {
        // The first manager keeps playing across scenes; this scene's own copy goes before its start.
        _isDuplicate = true;
        // The flag keeps start(), SetupSources() and setSoundTable() from doing any work for this
        // copy while it still exists.
        gameObject().world().destroy(&gameObject());
        return;
    }
    instance = this;
    // The root is kept, not just this object, so everything else under the same root survives
    // scene changes too.
    gameObject().world().dontDestroyOnLoad(&transform().root().gameObject());
    LoadSoundTable();
}

void AudioManager::start() {
    if (_isDuplicate) return;
    AudioMixer& m = AudioMixer::instance();
    if (!mixer.empty()) m.loadFile(mixer);
    const PrefsStore& prefs = PrefsStore::instance();
    // The saved levels are set after the mixer file is loaded, so they are the last values
    // written. A level of 3 is used until one has been saved.
    m.setFloat("Sfx", LevelToDecibels(prefs.getInt("Sfx", 3)));
    m.setFloat("Music", LevelToDecibels(prefs.getInt("Music", 3)));
    SetupSources();
}

// Gives each sound its own child object with an AudioSource. The flag lets this run once, so the
// tables have to be filled before the first call: only the sounds present then get a source.
void AudioManager::SetupSources() {
    if (_sourcesMade || _isDuplicate) return;
    _sourcesMade = true;
    struct Group {
        std::vector<Sound>* table;
        const char* prefix;
    };
    // The groups point at the member vectors, so SetSource() below reaches the manager's own
    // sounds and not copies. The prefix only helps to name the children, such as "Sound_0_Jump"
    // for a first sound called Jump; four groups share "Sound2_", so a child's name does not tell
    // its group.
    const Group groups[] = {
        {&sounds, "Sound_"},        {&_randomSoundsOnhit, "Sound1_"}, {&_relodingRandomSound, "Sound2_"},
        {&_onWinSounds, "Sound2_"}, {&_onGameStartSounds, "Sound2_"}, {&_randomBulletSound, "Sound2_"}};
    World& world = gameObject().world();
    for (const Group& g : groups) {
        for (size_t i = 0; i < g.table->size(); ++i) {
            Sound& s = (*g.table)[i];
            GameObject* child = world.createObject(g.prefix + std::to_string(i) + "_" + s.name, &transform());
            s.SetSource(child->addComponent<AudioSource>());
        }
    }
    // New children are made in the active scene; mark them as surviving with their manager.
    if (instance.get() == this) world.dontDestroyOnLoad(&transform().root().gameObject());
}

// Searches `sounds` alone, so a sound of a random group cannot be played or stopped by name. Of
// two sounds with the same name the first one wins.
Sound* AudioManager::Find(const std::string& _name) {
    for (Sound& s : sounds)
        if (s.name == _name) return &s;
    return nullptr;
}

// Borrows the other overload so that there is one search to maintain; the cast is sound because
// that search changes nothing.
const Sound* AudioManager::Find(const std::string& _name) const {
    return const_cast<AudioManager*>(this)->Find(_name);
}

void AudioManager::PlaySound(const std::string& _name) { PlaySoundAt(_name, std::nullopt); }

void AudioManager::PlaySoundAt(const std::string& _name, const std::optional<glm::vec3>& where) {
    // A caller that runs before this manager's start (same scene, same frame) still gets its sound.
    SetupSources();
    // The caption follows only when the sound was found, so an unknown name leaves no caption.
    // StopSound() shares the warning key, so a wrong name is logged once, whichever call meets it
    // first.
    if (Sound* s = Find(_name)) {
        s->Play();
        CaptionFeed::Heard(_name, where);
        return;
    }
    Log::warningOnce("AudioManager.unknown:" + _name, "AudioManager: no sound named \"" + _name + "\"");
}

void AudioManager::StopSound(const std::string& _name) {
    SetupSources();
    if (Sound* s = Find(_name)) {
        s->Stop();
        return;
    }
    Log::warningOnce("AudioManager.unknown:" + _name, "AudioManager: no sound named \"" + _name + "\"");
}

// An unknown name is simply not playing and is not logged. Being const, this makes no sources,
// unlike the calls that play or stop.
bool AudioManager::IsPlaying(const std::string& _name) const {
    const Sound* s = Find(_name);
    return s && s->IsPlaying();
}

// Callers run SetupSources() first, since this does not. An empty group is silent, without a
// warning.
void AudioManager::PlayRandom(std::vector<Sound>& group) {
    if (group.empty()) return;
    // Relies on the integer range leaving out its upper bound: a group of three draws 0, 1 or 2.
    Sound& s = group[static_cast<size_t>(Random::range(0, static_cast<int>(group.size())))];
    s.Play();
    CaptionFeed::Heard(s.name, std::nullopt);
}

void AudioManager::PlayRandomSoundForKill() {
    SetupSources();
    PlayRandom(_randomSoundsOnhit);
}

void AudioManager::PlayRandomWinSound() {
    SetupSources();
    PlayRandom(_onWinSounds);
}

void AudioManager::PlayRandomGameStartSound() {
    SetupSources();
    PlayRandom(_onGameStartSounds);
}

void AudioManager::PlayRandomBulletSound() {
    SetupSources();
    PlayRandom(_randomBulletSound);
}

// Before awake() this only stores the path, and awake() then loads it if this manager stays.
// Setting the same path again does not reload the table.
void AudioManager::setSoundTable(const std::string& path) {
    if (path == _soundTable) return;
    _soundTable = path;
    // Read (and synthesise) the table only once this manager is known to be the one that stays: every
    // scene carries a copy, and a copy's table would be thrown away with it.
    if (isAwake() && !_isDuplicate) LoadSoundTable();
}

void AudioManager::LoadSoundTable() {
    const std::string& path = _soundTable;
    // Without a path the sounds already held in the fields stay as they are.
    if (path.empty()) return;
    SoundTable table;
    LoadReport report; // logs its own line when the file is missing or not JSON
    const auto file = Assets::resolve(path);
    std::shared_ptr<const Json> document;
    if (!file)
        Log::error("AudioManager: sound table path \"" + path + "\" leaves the assets folder");
    else
        document = Assets::readJson(*file, report);
    std::string error;
    if (document && !ReadSoundTable(*document, table, error)) Log::error(Assets::label(*file) + ": " + error);
    // All six groups are replaced together, even after a failed read, when the table is empty: the
    // old sounds never stay on under a new path.
    sounds = std::move(table.sounds);
    _randomSoundsOnhit = std::move(table._randomSoundsOnhit);
    _relodingRandomSound = std::move(table._relodingRandomSound);
    _onWinSounds = std::move(table._onWinSounds);
    _onGameStartSounds = std::move(table._onGameStartSounds);
    _randomBulletSound = std::move(table._randomBulletSound);
}

void AudioManager::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("mixer", mixer);
    // Goes through the setter, so a new path given by way of the fields loads its table under the
    // same conditions as a direct call.
    v.property<std::string>(
        "soundTable", [this] { return _soundTable; }, [this](const std::string& p) { setSoundTable(p); });
    v("sounds", sounds);
    v("_randomSoundsOnhit", _randomSoundsOnhit);
    v("_relodingRandomSound", _relodingRandomSound);
    v("_onWinSounds", _onWinSounds);
    v("_onGameStartSounds", _onGameStartSounds);
    v("_randomBulletSound", _randomBulletSound);
    v("_sourcesMade", _sourcesMade);
    v("_isDuplicate", _isDuplicate);
}
