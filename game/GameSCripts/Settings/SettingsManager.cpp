/*
 * Keeps three things in step for each setting: the highlighted option, the engine's mixer or
 * quality level, and the stored value. Enabling the panel runs the stored values through the same
 * setters the buttons use. The mixer is then set once more after the first frame, and the panel
 * may switch itself off.
 */
#include "game/GameSCripts/Settings/SettingsManager.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/PrefsStore.h"
#include "engine/render/QualitySettings.h"

#include <algorithm>

using engine::Log;
using engine::PrefsStore;

namespace {

// Decibels are logarithmic: 0 leaves the level unchanged, and -80 is a ten-thousandth of the
// amplitude, in effect silence.
constexpr float kOnDecibels = 0.0f;
constexpr float kOffDecibels = -80.0f;

} // namespace

// The setters write back what they are given, so on a first run the defaults (quality 2, sound and
// music on) are stored too. Any number but 0 counts as on, so a stored 3 becomes 1.
void SettingsManager::onEnable() {
    const auto& store = PrefsStore::instance();
    SetQuality(store.getInt("Quality", 2));
    SetSFX(store.getInt("Sfx", 1) != 0);
    SetMusic(store.getInt("Music", 1) != 0);
}

void SettingsManager::start() {
    startRoutine(AfterFirstFrame());
}

engine::Routine SettingsManager::AfterFirstFrame() {
    co_await engine::EndOfFrame{};
    // An audio manager starting in the same load reloads the mixer after this panel set it.
    ApplyMixer();
    if (!turnOff) co_return;
    if (engine::CanvasGroup* g = _cg.get()) {
        // Restores the group before switching off, so the panel is visible and clickable the next
        // time it is activated; nothing else here touches the group.
        g->setAlpha(1.0f);
        g->interactable = true;
        g->blocksRaycasts = true;
    }
    gameObject().setActive(false);
}

// Sets every linked image, not just the chosen one, so the earlier choice loses its mark without
// being remembered.
void SettingsManager::Highlight(const std::vector<engine::Handle<engine::Image>>& options, int chosen) const {
    for (size_t i = 0; i < options.size(); ++i)
        if (engine::Image* image = options[i].get())
            image->setSprite(static_cast<int>(i) == chosen ? _OnBtnSprite : _OffBtnSprite);
}

// Reads the store instead of a member, so it applies the latest choice even if a switch was
// pressed in between. It does not write the store or change the highlights.
void SettingsManager::ApplyMixer() const {
    const auto& store = PrefsStore::instance();
    auto& mixer = engine::AudioMixer::instance();
    mixer.setFloat("SfxVolume", store.getInt("Sfx", 1) != 0 ? kOnDecibels : kOffDecibels);
    mixer.setFloat("MusicVolume", store.getInt("Music", 1) != 0 ? kOnDecibels : kOffDecibels);
}

void SettingsManager::SetQuality(int q) {
    // Limits the request to existing levels: -1 becomes 0. The corrected level is what gets
    // highlighted, applied and stored, so a bad stored number is repaired on the next enable.
    const int level = std::clamp(q, 0, engine::QualitySettings::kLevelCount - 1);
    if (level != q)
        Log::warning("SettingsManager: quality " + std::to_string(q) + " does not exist; using " +
                     std::to_string(level));
    Highlight(QualityImage, level);
    engine::QualitySettings::setQualityLevel(level);
    auto& store = PrefsStore::instance();
    store.setInt("Quality", level);
    store.flush();
}

void SettingsManager::SetSFX(bool sfx) {
    // Option 0 is the "on" picture and option 1 the "off" one, the reverse of the stored 1 and 0.
    Highlight(sfxImage, sfx ? 0 : 1);
    engine::AudioMixer::instance().setFloat("SfxVolume", sfx ? kOnDecibels : kOffDecibels);
    auto& store = PrefsStore::instance();
    store.setInt("Sfx", sfx ? 1 : 0);
    store.flush();
}

void SettingsManager::SetMusic(bool music) {
    Highlight(musicImage, music ? 0 : 1);
    engine::AudioMixer::instance().setFloat("MusicVolume", music ? kOnDecibels : kOffDecibels);
    auto& store = PrefsStore::instance();
    store.setInt("Music", music ? 1 : 0);
    store.flush();
    // The click is optional and comes last, so the setting is applied and stored whether or not a
    // clip or source exists.
    if (!_ac) return;
    if (auto* source = gameObject().getComponent<engine::AudioSource>())
        source->playOneShot(_ac);
    else
        Log::warningOnce("SettingsManager.source", "SettingsManager: no AudioSource on " + gameObject().path() +
                                                       " to play the music switch's click");
}

void SettingsManager::SwithcSFX() {
    // Any stored value but 1 (a settings-menu level, or off) switches sound on.
    const bool on = PrefsStore::instance().getInt("Sfx", 1) != 1;
    Log::info(std::string("SFX: ") + (on ? "True" : "False"));
    SetSFX(on);
}

void SettingsManager::SwithcMusic() {
    // The same test as for sound: a stored 1 turns music off, while 0 or 3 turns it on.
    const bool on = PrefsStore::instance().getInt("Music", 1) != 1;
    SetMusic(on);
    Log::info(std::string("Music: ") + (on ? "True" : "False"));
}

void SettingsManager::visitFields(engine::FieldVisitor& v) {
    engine::Behaviour::visitFields(v);
    v("_OnBtnSprite", _OnBtnSprite);
    v("_OffBtnSprite", _OffBtnSprite);
    v("sfxImage", sfxImage);
    v("musicImage", musicImage);
    v("QualityImage", QualityImage);
    v("_mixer", _mixer);
    v("_ac", _ac);
    v("_cg", _cg);
    v("turnOff", turnOff);
    v("musicFill", musicFill);
    v("sfxFill", sfxFill);
    v("qualityFill", qualityFill);
}
