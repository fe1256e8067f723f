/*
 * Makes the sound, currency, caption, accessibility, pause and HUD components known to the
 * component registry by name, and adds the validator's check for audio files. registerLevelUi
 * leaves early if the registry already holds AudioManager; otherwise it adds the checker and then
 * the components, with the methods and static fields that can be reached by name. The checker is
 * handed over as a function and works on one file per call, choosing between three kinds of audio
 * document by their top-level keys.
 */
#include "game/GameSCripts/RegisterLevelUi.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSynth.h"
#include "engine/scene/AssetValidator.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneFile.h"
#include "game/GameSCripts/AudioManager.h"
#include "game/GameSCripts/CompletedPanelCo.h"
#include "game/GameSCripts/CurrencyManager.h"
#include "game/GameSCripts/CurrencyUi.h"
#include "game/GameSCripts/PauseOnInterruption.h"
#include "game/GameSCripts/PlayerSoundEvent.h"
#include "game/GameSCripts/StuckHelp.h"
#include "game/GameSCripts/AccessibilityLook.h"
#include "game/GameSCripts/AccessibilityPanel.h"
#include "game/GameSCripts/CaptionFeed.h"
#include "game/GameSCripts/UIManager.h"

namespace {

// --validate-assets: sound tables load record by record (every clip made), clip descriptions
// synthesise; the mixer layout is checked on a scratch mixer (loading it would replace the live one's).
void checkAudioFile(const std::filesystem::path& file, engine::LoadReport& report) {
    auto document = engine::Assets::readJson(file, report);
    // The reader has already put its error in the report, so nothing is added here.
    if (!document) return;
    const std::string label = engine::Assets::label(file);
    // This key is tested first, so a document with both "sounds" and "groups" is read as a sound
    // table.
    if (document->is_object() && document->contains("sounds")) {
        // The table is a scratch one, dropped on return; what counts is the error text.
        AudioManager::SoundTable table;
        std::string error;
        if (!AudioManager::ReadSoundTable(*document, table, error)) report.add(label + ": " + error);
        return;
    }
    // Either key is enough, so a layout that lacks one of them still gets the mixer's check
    // instead of being taken for a clip.
    if (document->is_object() && (document->contains("groups") || document->contains("exposed"))) {
        if (std::string error = engine::AudioMixer::check(*document); !error.empty()) report.add(label + ": " + error);
        return;
    }
    // Whatever is left is treated as a clip description, including a document that is not an
    // object; the synthesised clip is thrown away.
    engine::AudioSynth::Error error;
    if (!engine::AudioSynth::synthesize(*document, error)) report.add(label + ": " + error.text());
}

} // namespace

void registerLevelUi(engine::ComponentRegistry& r) {
    if (r.find("AudioManager")) return; // once per process
    // Placed after the guard, so a second call with the same registry does not add the checker
    // again.
    engine::AssetValidator::addChecker("audio", checkAudioFile);

    // The guard above looks for this name: change one without the other and a second call would
    // register everything again.
    r.add<AudioManager>("AudioManager")
        .method("PlaySound", &AudioManager::PlaySound)
        .method("StopSound", &AudioManager::StopSound)
        .method("PlayRandomSoundForKill", &AudioManager::PlayRandomSoundForKill)
        .method("PlayRandomWinSound", &AudioManager::PlayRandomWinSound)
        .method("PlayRandomGameStartSound", &AudioManager::PlayRandomGameStartSound)
        .method("PlayRandomBulletSound", &AudioManager::PlayRandomBulletSound)
        .staticField("instance", &AudioManager::instance);
    r.add<PlayerSoundEvent>("PlayerSoundEvent")
        .method("PlayerSpiderRunSound", &PlayerSoundEvent::PlayerSpiderRunSound);

    // The string is "instance" here and for AudioManager, but "Instance" for CaptionFeed and
    // UIManager; each follows the spelling of its own class's member.
    r.add<CurrencyManager>("CurrencyManager")
        .method("AddCoins", &CurrencyManager::AddCoins)
        .method("SubtractCoins", &CurrencyManager::SubtractCoins)
        .method("AddGems", &CurrencyManager::AddGems)
        .method("SubtractGems", &CurrencyManager::SubtractGems)
        .staticField("instance", &CurrencyManager::instance);
    r.add<CurrencyUi>("CurrencyUi").method("UpdateCoinsUi", &CurrencyUi::UpdateCoinsUi);

    r.add<CompletedPanelCo>("CompletedPanelCo");
    r.add<CaptionFeed>("CaptionFeed").staticField("Instance", &CaptionFeed::Instance);
    r.add<AccessibilityLook>("AccessibilityLook");
    using AP = AccessibilityPanel;
    r.add<AccessibilityPanel>("AccessibilityPanel")
        .method("Open", &AP::Open)
        .method("Close", &AP::Close)
        .method("SetCaptions", &AP::SetCaptions)
        .method("SetTextSize", &AP::SetTextSize)
        .method("SetHighContrast", &AP::SetHighContrast)
        .method("SetReducedMotion", &AP::SetReducedMotion);

    // No methods are listed: it is driven by interruption events and its own update, not by calls
    // bound by name.
    r.add<PauseOnInterruption>("PauseOnInterruption");
    r.add<StuckHelp>("StuckHelp").method("AcceptRelaxed", &StuckHelp::AcceptRelaxed);

    using Hud = UIManager;
    // The cast on UpdateCollectibleImage names the int signature, since the bare address of an
    // overloaded method gives the template nothing to choose by. The strings are separate from the
    // C++ names, so renaming a method in the class does not change the name it is bound under.
    r.add<UIManager>("UIManager")
        .method("UpdateCounter", &Hud::UpdateCounter)
        .method("UpdateDesCounter", &Hud::UpdateDesCounter)
        .method("UpdateGoatCounter", &Hud::UpdateGoatCounter)
        .method("UpdateCollectibleImage", static_cast<void (Hud::*)(int)>(&Hud::UpdateCollectibleImage))
        .method("ObjFun", &Hud::ObjFun)
        .method("BeachObjFun", &Hud::BeachObjFun)
        .method("FArmObjFun", &Hud::FArmObjFun)
        .method("HouseObjFun", &Hud::HouseObjFun)
        .method("HumanObj", &Hud::HumanObj)
        .method("DangerFun", &Hud::DangerFun)
        .method("NotDangerFun", &Hud::NotDangerFun)
        .method("LowTime", &Hud::LowTime)
        .method("PikupImage", &Hud::PikupImage)
        .method("Pausebtn", &Hud::Pausebtn)
        .method("resume", &Hud::resume)
        .method("RestartBtn", &Hud::RestartBtn)
        .method("NextBtn", &Hud::NextBtn)
        .method("HomeBtn", &Hud::HomeBtn)
        .method("ShowRewardedExtraLifeAd", &Hud::ShowRewardedExtraLifeAd)
        .method("ExtraLife", &Hud::ExtraLife)
        .method("ShowRewardedDoubleRewardAd", &Hud::ShowRewardedDoubleRewardAd)
        .method("DoubleRwrd", &Hud::DoubleRwrd)
        .method("ShowRewardedTrippleRewardAd", &Hud::ShowRewardedTrippleRewardAd)
        .method("TrippleRwrd", &Hud::TrippleRwrd)
        .staticField("Instance", &Hud::Instance);
}
