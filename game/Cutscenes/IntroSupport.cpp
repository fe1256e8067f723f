/*
 * Holds the steps that the intros share and the two routines that chain them into a hand-over.
 * Ending plays the full sequence with the fade, SkipToCountIn the short one, and both go through
 * CountIn and StartPlay. The helpers look up the HUD and the managers anew on each call and
 * tolerate their absence, so a missing piece costs its own step and not the rest of the sequence.
 */
#include "game/Cutscenes/IntroSupport.h"

#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "game/GameSCripts/AppController.h"
#include "game/GameSCripts/AudioManager.h"
#include "game/GameSCripts/GameManager.h"
#include "game/GameSCripts/UIManager.h"

namespace IntroSupport {

namespace {
// The log key joins caller and field, as in "FarmcutScene.MaleAnim", so each missing field of each
// intro is reported separately.
void Missing(const std::string& who, const char* field) {
    engine::Log::errorOnce(who + "." + field, who + ": " + field + " is not set; that step is skipped");
}
void HudPart(const engine::Handle<engine::GameObject>& part, bool active, const std::string& who,
             const char* field) {
    if (engine::GameObject* o = part.get())
        o->setActive(active);
    else
        engine::Log::errorOnce(who + ".UIManager." + field,
                               who + ": the HUD has no " + std::string(field) + "; that step is skipped");
}
} // namespace

void Sound(const char* name) {
    if (AudioManager* audio = AudioManager::instance.get()) audio->PlaySound(name);
}

void Trigger(const engine::Handle<engine::Animator>& anim, const char* trigger, const std::string& who,
             const char* field) {
    if (engine::Animator* a = anim.get())
        a->setTrigger(trigger);
    else
        Missing(who, field);
}

void SetActive(const engine::Handle<engine::GameObject>& object, bool active, const std::string& who,
               const char* field) {
    if (engine::GameObject* o = object.get())
        o->setActive(active);
    else
        Missing(who, field);
}

UIManager* Hud(const std::string& who) {
    UIManager* ui = UIManager::Instance.get();
    if (!ui) engine::Log::errorOnce(who + ".UIManager", who + ": no HUD (UIManager.Instance); its steps are skipped");
    return ui;
}

void Fade(bool show, const std::string& who) {
    UIManager* ui = Hud(who);
    if (!ui) return;
    engine::Image* fade = ui->FadeImage.get();
    // A missing image becomes an empty handle, which lets HudPart report it like any other missing
    // part. The image is switched on or off in one go, with no gradual blend here.
    HudPart(fade ? fade->gameObject().handle() : engine::Handle<engine::GameObject>(), show, who, "FadeImage");
}

void CountIn(bool show, const std::string& who) {
    if (UIManager* ui = Hud(who)) HudPart(ui->CountingPanel, show, who, "CountingPanel");
}

void StartPlay(const std::string& who) {
    if (UIManager* ui = Hud(who)) {
        HudPart(ui->OverallUi, true, who, "OverallUi");
        if (AppController::SelectedEnvironment != 0)
            HudPart(ui->HumanControls, true, who, "HumanControls");
        else
            HudPart(ui->UI, true, who, "UI");
    }
    // Reached even without a HUD, so the level still starts.
    if (GameManager* gm = GameManager::Instance.get()) {
        // This flag releases the level: AIMovement idles until it is set, and IntroSkip treats it
        // as the end of the intro.
        gm->_isGameRunning = true;
        // The pre-level count has long reached "00 : 00"; left up, it reads as a second, stuck clock.
        if (engine::GameObject* label = gm->MainTImeImg.get()) label->setActive(false);
    } else
        engine::Log::errorOnce(who + ".GameManager", who + ": no GameManager.Instance; the level cannot start");
}

// The parameters are taken by value because the coroutine resumes long after the caller's
// temporaries, such as the string made from kWho, are gone. StartPlay comes after 1 + 2 + 1 + 4 =
// 8 s plus beforePlay, so 8.4 s for the farm.
engine::Routine Ending(engine::Handle<engine::GameObject> set, engine::Handle<engine::GameObject> goat,
                       float beforePlay, std::string who) {
    Fade(true, who);
    co_await engine::WaitSeconds(1);
    SetActive(set, false, who, "Cutscene");
    co_await engine::WaitSeconds(2);
    Fade(false, who);
    co_await engine::WaitSeconds(1);
    // From here on IntroSkip sees the panel and stops accepting skips.
    CountIn(true, who);
    co_await engine::WaitSeconds(4);
    CountIn(false, who);
    co_await engine::WaitSeconds(beforePlay);
    StartPlay(who);
    co_await engine::WaitSeconds(1);
    SetActive(goat, false, who, "MainGoat");
}

engine::Routine SkipToCountIn(engine::Handle<engine::GameObject> set, engine::Handle<engine::GameObject> goat,
                              std::string who) {
    SetActive(set, false, who, "Cutscene");
    // A skip can land while Ending has the fade up; the stopped routine would never take it down,
    // and it would cover the level.
    Fade(false, who);
    CountIn(true, who);
    co_await engine::WaitSeconds(4);
    CountIn(false, who);
    StartPlay(who);
    co_await engine::WaitSeconds(1);
    SetActive(goat, false, who, "MainGoat");
}

} // namespace IntroSupport
