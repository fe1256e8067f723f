/*
 * Turns a touch on the trigger volume into a catch. onTriggerEnter() asks CanCatch() first and
 * then goes by tag: an extra baby dies through its AIMovement, while the player goes to
 * CatchPlayer(), which strikes, kills the player and ends in either the revive offer or a failed
 * level. ReviveOfferedIn is shared by the humans, so a second catch counts as the second even when
 * another human makes it.
 */
#include "game/Enemies/HumansAttack.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/Enemies/AIMovement.h"
#include "game/Enemies/GrimanceMovement.h"
#include "game/GameSCripts/GameManager.h"
#include "game/GameSCripts/LateBound.h"
#include "game/GameSCripts/UIManager.h"

using namespace engine;

namespace {

void SetActive(const Handle<GameObject>& o, bool active) {
    if (GameObject* g = o.get()) g->setActive(active);
}

} // namespace

void HumansAttack::start() {
    grimanceMovement = gameObject().getComponent<GrimanceMovement>();
    aIMovement = gameObject().getComponentInParent<AIMovement>();
    // An agent that is already set is kept; only an empty handle is filled from this object.
    if (!_agent) _agent = gameObject().getComponent<NavMeshAgent>();
}

// A body, movement or agent that is absent does not prevent a catch; only one that is present and
// switched off does.
bool HumansAttack::CanCatch() const {
    if (const GameObject* body = HumanMesh.get(); body && !body->activeInHierarchy()) return false;
    if (const GrimanceMovement* g = grimanceMovement.get(); g && !g->enabled()) return false;
    if (const NavMeshAgent* a = _agent.get(); a && !a->enabled()) return false; // knocked down
    return true;
}

void HumansAttack::onTriggerEnter(Collider& other) {
    if (!CanCatch()) return;
    GameObject& who = other.owner();
    if (who.compareTag("Player")) {
        CatchPlayer(who);
    } else if (who.compareTag("ExtraBaby")) {
        if (AIMovement* baby = who.getComponent<AIMovement>())
            baby->ExtraBabyAiDeath();
        else
            Log::warningOnce("HumansAttack.AIMovement", "HumansAttack: an extra baby without AIMovement was touched");
    }
}

void HumansAttack::CatchPlayer(GameObject& player) {
    GameManager* gm = GameManager::Instance.get();
    // A player already down (caught, revive offer open, level over) is not caught again.
    if (!gm || !gm->_isGameRunning) return;
    // This clears _isGameRunning, so a further touch by this or another human is turned away by
    // the check above.
    AttackingHuman();
    PC = LateBound::component(&player, "PlayerController");
    LateBound::call(PC.get(), "Die");
    UIManager* hud = UIManager::Instance.get();
    if (hud) SetActive(hud->LessTimePanel, false);
    if (GrimanceMovement* g = grimanceMovement.get()) g->TheEnd();
    invoke(&HumansAttack::Celebrate, kCelebrateDelay);

    // Compares managers instead of using a plain flag: a new level's manager differs from the
    // stored one and gets its own offer, while the same manager falls through to LvlFailed().
    if (ReviveOfferedIn != gm) {
        // The first catch of the level offers a revive; the revive brings back the joystick and the
        // action buttons, so only those are hidden now (the controls' panel stays).
        ReviveOfferedIn = gm;
        SetActive(gm->Joystick, false);
        SetActive(gm->UIBtnPan, false);
        gm->RevPanel();
        return;
    }
    if (hud) SetActive(hud->UI, false);
    gm->LvlFailed();
}

void HumansAttack::AttackingHuman() {
    if (Animator* anim = m_animator.get()) anim->setTrigger("Attack");
    if (NavMeshAgent* agent = _agent.get()) agent->stop();
    // The routine waits on its own, so the rest of the catch goes on at once.
    startRoutine(HumanMeshOff());
    if (GameManager* gm = GameManager::Instance.get()) gm->_isGameRunning = false;
}

Routine HumansAttack::HumanMeshOff() {
    co_await WaitSeconds(kMeshOffDelay);
    // With the body hidden, CanCatch() refuses until it is shown again.
    SetActive(HumanMesh, false);
}

void HumansAttack::Celebrate() {
    if (Animator* anim = m_animator.get()) anim->setTrigger("Celebrate");
}

void HumansAttack::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("m_animator", m_animator);
    v("_agent", _agent);
    v("PC", PC);
    v("grimanceMovement", grimanceMovement);
    v("HumanMesh", HumanMesh);
    v("_aimov", _aimov);
    v("_parentRigiBody", _parentRigiBody);
    v("aIMovement", aIMovement);
}
