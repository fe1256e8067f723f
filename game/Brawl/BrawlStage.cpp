/*
 * Referees a ring fight frame by frame. start() sizes the tallies, points opponents that have no
 * foe at the player's fighter and rewords the hint. While play runs, update() puts the fighter in
 * the spawned character's place, counts falls, holds standing fighters inside the ropes, refreshes
 * the counters and tests for a result, in that order. A fall is a HitController going from
 * standing to down, so wasDown_ has to carry over between frames. The brawl ends either through
 * Finish() or because play stopped after it had begun.
 */
#include "game/Brawl/BrawlStage.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/packages/Minimap.h"
#include "engine/packages/VirtualCamera.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/Brawl/BrawlerAI.h"
#include "game/Brawl/FighterController.h"
#include "game/Brawl/HitController.h"
#include "game/GameSCripts/GameManager.h"
#include "game/GameSCripts/UIManager.h"

#include <algorithm>

using namespace engine;

namespace {

HitController* HitsOf(const Handle<GameObject>& o) { return o ? o->getComponent<HitController>() : nullptr; }

constexpr int kHeartsShown = 5; // more than this reads as a count

// Zero or fewer gives "-", 3 gives three hearts with spaces between, 5 is the longest row, and 6
// gives one heart followed by "x6".
std::string Hearts(int n) {
    if (n <= 0) return "-";
    if (n > kHeartsShown) return "\u2665 x" + std::to_string(n);
    std::string out;
    for (int i = 0; i < n; ++i) out += i ? " \u2665" : "\u2665";
    return out;
}

} // namespace

void BrawlStage::start() {
    // update() and Finish() use PlayerFighter without testing it, so the stage switches itself off
    // when none is set.
    if (!PlayerFighter) {
        Log::errorOnce("BrawlStage.PlayerFighter", "BrawlStage: PlayerFighter is not set; there is no brawl");
        setEnabled(false);
        return;
    }
    knockdowns_.assign(Opponents.size(), 0);
    // One slot more than there are opponents: with four, indexes 0 to 3 are theirs and back() is
    // the player's. Both lists are sized only here, so Opponents must not grow later, or
    // CountKnockdowns() would index past their end.
    wasDown_.assign(Opponents.size() + 1, false);
    for (const auto& o : Opponents)
        if (o)
            if (auto* ai = o->getComponent<BrawlerAI>(); ai && !ai->foe) ai->foe = PlayerFighter;
    if (GameObject* hud = BrawlHud.get()) hud->setActive(true);
    ShowCounters();
    RewordHint();
}

void BrawlStage::RewordHint() {
    const UIManager* ui = UIManager::Instance.get();
    GameObject* panel = ui ? ui->GoatCatchPanel.get() : nullptr;
    if (!panel) return; // no HUD, no hint to reword
    const std::pair<const char*, const std::string*> texts[] = {{"Title", &hintTitle}, {"Body", &hintBody}, {"Badge/Icon", &hintIcon}};
    for (const auto& [path, text] : texts)
        if (Transform* t = panel->transform().find(path))
            if (auto* label = t->gameObject().getComponent<Text>()) label->text = *text;
}

void BrawlStage::TakeOverPlayer() {
    GameManager* gm = GameManager::Instance.get();
    // update() calls this each frame, so a character that becomes ActivePlayer late is still
    // replaced. Once the fighter holds that place the last test returns here, and the camera and
    // minimap are not set again.
    if (!gm || !gm->ActivePlayer || gm->ActivePlayer == PlayerFighter.get()) return;
    // The side's character came as in any level: the fighter plays instead.
    gm->ActivePlayer->setActive(false);
    gm->ActivePlayer = PlayerFighter;
    GameObject* follow = PlayerCameraTarget ? PlayerCameraTarget.get() : PlayerFighter.get();
    if (GameObject* cam = gm->PlayerFollowCam.get())
        if (auto* rig = cam->getComponent<VirtualCamera>()) rig->setTarget(follow);
    if (GameObject* map = gm->MiniMapObj.get())
        if (auto* minimap = map->getComponentInChildren<Minimap>(true)) minimap->setTarget(PlayerFighter.get());
}

void BrawlStage::ShowButtons(bool playing) {
    // A paused game shows its panel, not the punch button over it.
    if (GameObject* b = BrawlButtons.get()) b->setActive(playing && Time::timeScale() > 0.0f);
    // The side's jump and speed buttons do nothing for a fighter.
    if (const UIManager* ui = UIManager::Instance.get())
        if (GameObject* controls = ui->HumanControls.get())
            if (Transform* pan = controls->transform().find("HumanBtnPan"); pan && pan->gameObject().activeSelf())
                pan->gameObject().setActive(false);
}

void BrawlStage::update() {
    TakeOverPlayer();
    GameManager* gm = GameManager::Instance.get();
    const bool running = gm && gm->_isGameRunning;
    // Only the player's controller is switched here; an opponent's AI tests the running flag
    // itself while requireRunningLevel is on.
    if (auto* f = PlayerFighter->getComponent<FighterController>()) f->setEnabled(running && !ended);
    ShowButtons(running && !ended);
    if (!running) {
        // Play stopping after it began ends the brawl, whatever stopped it (the clock, a win, a loss).
        if (played_ && !ended) {
            ended = true;
            if (GameObject* hud = BrawlHud.get()) hud->setActive(false);
        }
        return;
    }
    // Remembers that play was seen running, so that the wait before the level starts is not taken
    // for its end by the branch above.
    played_ = true;
    if (ended) return;
    CountKnockdowns();
    KeepInRing(PlayerFighter.get());
    for (const auto& o : Opponents) KeepInRing(o.get());
    ShowCounters();
    // Tested after CountKnockdowns() so that this frame's falls count. The win comes first: if the
    // last opponent goes out in the same frame as the player's final fall, the level is won.
    if (opponentsOut >= OpponentCount())
        Finish(true);
    else if (playerKnockdowns >= knockdownsToLose)
        Finish(false);
}

// Counts a fall on the frame IsDead() turns true, not on each frame spent down: false, true, true,
// false, true makes two falls.
void BrawlStage::CountKnockdowns() {
    for (size_t i = 0; i < Opponents.size(); ++i) {
        HitController* hits = HitsOf(Opponents[i]);
        if (!hits || !hits->isActiveAndEnabled()) continue; // out already
        const bool down = hits->IsDead();
        if (down && !wasDown_[i]) {
            Log::debug("BrawlStage: " + Opponents[i]->name() + " down (" + std::to_string(knockdowns_[i] + 1) + ")");
            // With knockdownsToOut at 2, the first fall leaves 1 and the second reaches 2.
            // PutOut() then disables the HitController, so the test at the top of the loop skips
            // this opponent and it is added to opponentsOut once.
            if (++knockdowns_[i] >= knockdownsToOut) PutOut(*Opponents[i]);
        }
        wasDown_[i] = down;
    }
    if (HitController* mine = HitsOf(PlayerFighter)) {
        const bool down = mine->IsDead();
        if (down && !wasDown_.back()) {
            ++playerKnockdowns;
            Log::debug("BrawlStage: the player is down (" + std::to_string(playerKnockdowns) + ")");
        }
        wasDown_.back() = down;
    }
}

void BrawlStage::PutOut(GameObject& opponent) {
    ++opponentsOut;
    // It stays where it fell: no stand-up, no AI, and its empty body no longer blocks the ring.
    if (auto* hits = opponent.getComponent<HitController>()) hits->setEnabled(false);
    if (auto* ai = opponent.getComponent<BrawlerAI>()) ai->setEnabled(false);
    // The fighter keeps its last stick until the next Steer(), and the AI that was just disabled
    // will not send one.
    if (auto* f = opponent.getComponent<FighterController>()) f->Steer(0.0f, 0.0f);
    for (Collider* c : opponent.getComponents<Collider>()) c->setEnabled(false);
    // FighterController collects its targets by the "Enemy" tag, so a later search no longer finds
    // this one.
    opponent.setTag("Untagged");
}

// Clamps x and z to the ring and leaves height alone; ringHalfSize.y is the extent along z. With
// the centre at x = 10 and a half size of 4.2, a fighter at x = 15 is put back to 14.2.
void BrawlStage::KeepInRing(GameObject* fighter) {
    const GameObject* centre = RingCentre.get();
    if (!fighter || !centre) return;
    if (const auto* hits = fighter->getComponent<HitController>(); !hits || !hits->isActiveAndEnabled() || hits->IsDead())
        return; // a ragdoll may fly through the ropes; it stands up inside again
    const glm::vec3 c = centre->transform().position();
    const glm::vec3 p = fighter->transform().position();
    const glm::vec3 inside(std::clamp(p.x, c.x - ringHalfSize.x, c.x + ringHalfSize.x), p.y,
                           std::clamp(p.z, c.z - ringHalfSize.y, c.z + ringHalfSize.y));
    if (inside != p) fighter->transform().setPosition(inside);
}

void BrawlStage::ShowCounters() {
    // Written only on a change: a label that is set lays its text out again.
    if (opponentsOut == shownOut_ && LivesLeft() == shownLives_) return;
    // shownOut_ starts at -1, which opponentsOut never equals, so the first call from start()
    // always writes both labels.
    shownOut_ = opponentsOut;
    shownLives_ = LivesLeft();
    if (Text* t = KnockoutText.get()) t->text = std::to_string(opponentsOut) + " / " + std::to_string(OpponentCount());
    if (Text* t = LivesText.get()) t->text = Hearts(LivesLeft());
}

void BrawlStage::Finish(bool won) {
    // Set before the game manager is told, so that the stop in play that may follow does not run
    // the ending branch of update() as well.
    ended = true;
    GameManager* gm = GameManager::Instance.get();
    if (won) {
        if (auto* f = PlayerFighter->getComponent<FighterController>()) f->WinAnimation();
        if (gm) gm->HumanLevelComp();
    } else if (gm) {
        gm->LvlFailed();
    }
    if (GameObject* hud = BrawlHud.get()) hud->setActive(false);
}

// The tallies in knockdowns_ and wasDown_ are not visited; start() builds them afresh.
void BrawlStage::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("PlayerFighter", PlayerFighter);
    v("Opponents", Opponents);
    v("PlayerCameraTarget", PlayerCameraTarget);
    v("RingCentre", RingCentre);
    v("ringHalfSize", ringHalfSize);
    v("knockdownsToOut", knockdownsToOut);
    v("knockdownsToLose", knockdownsToLose);
    v("BrawlHud", BrawlHud);
    v("BrawlButtons", BrawlButtons);
    v("KnockoutText", KnockoutText);
    v("LivesText", LivesText);
    v("hintTitle", hintTitle);
    v("hintBody", hintBody);
    v("hintIcon", hintIcon);
    v("opponentsOut", opponentsOut);
    v("playerKnockdowns", playerKnockdowns);
    v("ended", ended);
}
