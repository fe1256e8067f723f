/*
 * Keeps three setting levels in step across the fields, the sliders, the preference store and, for
 * the two sounds, the audio mixer. Enabling the menu loads them through default1, and the button
 * handlers then step from the loaded fields, so a load has to come before a step. The graphics
 * level goes no further than its slider and the store.
 */
#include "game/GameSCripts/Settings/SettingsMenu.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/platform/PrefsStore.h"

#include <algorithm>

using engine::PrefsStore;

namespace {

constexpr int kTopLevel = 4;

// Steps past either end stay at the end: level 4 with +1 gives 4, and 0 with -1 gives 0.
int clampLevel(int level) {
    return std::clamp(level, 0, kTopLevel);
}

// An unset slider is skipped, so the level is still stored and applied without it.
void show(const engine::Handle<engine::Slider>& slider, int level) {
    if (engine::Slider* s = slider.get()) s->setValueWithoutNotify(static_cast<float>(level));
}

} // namespace

void SettingsMenu::onEnable() {
    default1();
}

void SettingsMenu::default1() {
    auto& store = PrefsStore::instance();
    // Another screen may have stored a value of its own encoding; this one shows and keeps 0-4.
    sfx = clampLevel(store.getInt("Sfx", 2));
    music = clampLevel(store.getInt("Music", 2));
    GraphicsLevel = clampLevel(store.getInt("GraphicsLevel", 2));
    show(SfxSlider, sfx);
    show(MusicSlider, music);
    show(GraphicsSlider, GraphicsLevel);
    // Writing back replaces an out-of-range value: a stored 7 becomes 4. A missing key is stored
    // as 2, which the mixer gets as -20 dB.
    store.setInt("Sfx", sfx);
    store.setInt("Music", music);
    store.setInt("GraphicsLevel", GraphicsLevel);
    auto& mixer = engine::AudioMixer::instance();
    mixer.setFloat("Sfx", LevelToDecibels(sfx));
    mixer.setFloat("Music", LevelToDecibels(music));
}

void SettingsMenu::Sfx(int Add) {
    sfx = clampLevel(sfx + Add);
    show(SfxSlider, sfx);
    PrefsStore::instance().setInt("Sfx", sfx);
    engine::AudioMixer::instance().setFloat("Sfx", LevelToDecibels(sfx));
}

void SettingsMenu::Music(int Add) {
    music = clampLevel(music + Add);
    engine::Log::info("Music" + std::to_string(music));
    show(MusicSlider, music);
    PrefsStore::instance().setInt("Music", music);
    engine::AudioMixer::instance().setFloat("Music", LevelToDecibels(music));
}

void SettingsMenu::Set_Graphics(int Add) {
    GraphicsLevel = clampLevel(GraphicsLevel + Add);
    show(GraphicsSlider, GraphicsLevel);
    PrefsStore::instance().setInt("GraphicsLevel", GraphicsLevel);
}

void SettingsMenu::visitFields(engine::FieldVisitor& v) {
    engine::Behaviour::visitFields(v);
    v("m_Audio", m_Audio);
    v("SfxSlider", SfxSlider);
    v("MusicSlider", MusicSlider);
    v("GraphicsSlider", GraphicsSlider);
    v("_cg", _cg);
    v("sfx", sfx);
    v("music", music);
    v("GraphicsLevel", GraphicsLevel);
}
