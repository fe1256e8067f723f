#include "game/Enemies/AIMovement.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/GameSCripts/AppController.h"
#include "game/GameSCripts/AudioManager.h"
#include "game/GameSCripts/GameManager.h"
#include "game/GameSCripts/LateBound.h"
#include "game/GameSCripts/LvlManager.h"

#include <algorithm>

using namespace engine;

namespace {

constexpr float kArrivalDistance = 2.0f; // a new destination is chosen within this of the old one
constexpr float kStopSeconds = 0.8f;
// A caught baby's toy hops out where the baby fell: a hard throw slid it on across the floor and,
// by a wall, out of the room, where nobody could fetch it. The drag stops the slide within ~0.3 m.
constexpr float kDropHeight = 0.5f;    // metres above the baby's feet
constexpr float kDropHop = 2.0f;       // m/s up
constexpr float kDropSideways = 1.0f;  // m/s at most along the ground
constexpr float kDroppedToyDrag = 4.0f; // per second

bool LevelRunning() {
    GameManager* gm = GameManager::Instance.get();
    return gm && gm->_isGameRunning;
}

bool Alive(GameObject* o) { return o && !o->isPendingDestroy(); }

} // namespace

void AIMovement::start() {
    if (LvlManager* level = LvlManager::Instance.get())
        Home = level->HomeTrigger;
    // Only the baby side carries toys home; the goats of the human side have no home point.
    if (!Home && AppController::SelectedEnvironment == 0)
        Log::warningOnce("AIMovement.Home", "AIMovement: no home point in the level; carried toys go nowhere");
    if (Animator* anim = gameObject().getComponentInChildren<Animator>()) AnimEnemy = anim;
    navMeshAgent = gameObject().getComponent<NavMeshAgent>();
    if (Component* pickups = LateBound::componentInChildren(&gameObject(), "AlliesPickUps")) My_AlliesPickUps = pickups;
    if (!ExtraBabyMesh) ExtraBabyMesh = gameObject().handle();
    if (!navMeshAgent) {
        Log::errorOnce("AIMovement.navMeshAgent", "AIMovement: NavMeshAgent component not found on " + gameObject().name());
        setEnabled(false);
    }
}

void AIMovement::update() {
    if (!LevelRunning()) {
        // Only the look changes: an agent that still has a path walks it to the end.
        if (Animator* anim = AnimEnemy.get()) anim->setBool("Idle", true);
        return;
    }
    if (Animator* anim = AnimEnemy.get()) anim->setBool("Idle", false);
    NavMeshAgent* agent = navMeshAgent.get();
    if (!agent) return;
    CanRun = agent->remainingDistance() < kArrivalDistance;
    Check();
}

void AIMovement::Check() {
    if (ToyHunger) return; // the toy's or home's destination is already set
    if (DesHunger && !dk.empty()) {
        GameObject* first = dk.front().get();
        if (!first || !first->activeInHierarchy()) {
            // Knocked over (or gone): forget it and roam; the next prop waits for the next arrival.
            dk.erase(dk.begin());
        } else if (CanRun) {
            if (NavMeshAgent* agent = navMeshAgent.get()) agent->setDestination(first->transform().position());
            return;
        }
    }
    DesHunger = !dk.empty();
    if (CanRun) MoveToRandomPosition();
}

bool AIMovement::MoveToRandomPosition() {
    NavMeshAgent* agent = navMeshAgent.get();
    if (!agent) return false;
    auto& nav = gameObject().world().system<NavigationSystem>();
    const glm::vec3 here = transform().position();
    // A baby standing on the mesh finds a point at once; off the mesh every draw misses, so the
    // draws are bounded and the next frame tries again.
    for (int i = 0; i < kMaxRedraws; ++i) {
        const glm::vec3 point = here + Random::insideUnitSphere() * moveRadius;
        if (auto hit = nav.samplePosition(point, moveRadius)) {
            agent->setDestination(hit->position);
            return true;
        }
    }
    Log::warningOnce("AIMovement.offMesh." + gameObject().name(),
                     "AIMovement: no navigation mesh near " + gameObject().name() + "; trying again next frame");
    return false;
}

void AIMovement::PickupSmell(GameObject* tr) {
    if (pk == tr) return; // the same toy again
    pk = tr;
    ToyHunger = true;
    if (Alive(tr))
        if (NavMeshAgent* agent = navMeshAgent.get()) agent->setDestination(tr->transform().position());
}

void AIMovement::DestructibleSmell(GameObject* tr) {
    if (!tr) return;
    if (std::any_of(dk.begin(), dk.end(), [tr](const Handle<GameObject>& h) { return h == tr; })) return;
    dk.emplace_back(tr);
    DesHunger = true;
}

void AIMovement::PickedUp(bool did, GameObject* GO) {
    ToyHunger = did;
    if (!did) return;
    pk = GO;
    if (GameObject* home = Home.get())
        if (NavMeshAgent* agent = navMeshAgent.get()) agent->setDestination(home->transform().position());
}

void AIMovement::PickedUpCarried(bool did) {
    GameObject* toy = nullptr;
    if (auto carried = LateBound::get<Handle<GameObject>>(PickUps(), "SodaCans")) toy = carried->get();
    PickedUp(did, toy);
}

void AIMovement::EnemyAgentStop() {
    if (NavMeshAgent* agent = navMeshAgent.get()) agent->stop();
    invoke(&AIMovement::EnemyNotStop, kStopSeconds);
}

void AIMovement::EnemyNotStop() {
    if (NavMeshAgent* agent = navMeshAgent.get()) agent->resume();
}

void AIMovement::ExtraBabyAiDeath() {
    if (_dying) return; // caught twice in one touch: one death, one count
    if (!gameObject().activeInHierarchy()) return;
    _dying = true;
    startRoutine(Dye());
}

Component* AIMovement::PickUps() const {
    if (Component* c = My_AlliesPickUps.get()) return c;
    return LateBound::componentInChildren(&gameObject(), "AlliesPickUps");
}

Routine AIMovement::Dye() {
    GameObject* body = ExtraBabyMesh.get();
    if (!body) body = &gameObject();
    Handle<GameObject> bodyHandle = body->handle();
    if (auto* box = body->getComponent<BoxCollider>()) box->setEnabled(false);
    if (auto* rb = body->getComponent<Rigidbody>()) rb->setUseGravity(true);
    LateBound::write(PickUps(), "CanPick", false);
    co_await WaitSeconds(0.5);

    if (GameObject* fx = KillPar.get()) fx->setActive(true);
    if (AudioManager* audio = AudioManager::instance.get()) audio->PlaySound("GoatDeath");
    if (Animator* anim = AnimEnemy.get()) anim->setTrigger("Dead");
    // Routines outlive a disabled behaviour, so the rest of the death still plays.
    setEnabled(false);
    if (GameObject* b = bodyHandle.get())
        if (auto* agent = b->getComponent<NavMeshAgent>()) agent->setEnabled(false);
    if (LvlManager* level = LvlManager::Instance.get())
        level->EnemyKiller(1);
    else
        Log::warningOnce("AIMovement.LvlManager", "AIMovement: no level setup; the caught baby is not counted");

    GameObject* toy = nullptr;
    if (auto carried = LateBound::get<Handle<GameObject>>(PickUps(), "SodaCans")) toy = carried->get();
    if (Alive(toy)) {
        Handle<GameObject> toyHandle = toy->handle();
        co_await WaitSeconds(0.25);
        if (GameObject* t = toyHandle.get()) {
            // Dropped out: a loose, solid toy with a body of its own, lying where the baby fell.
            t->transform().setParent(nullptr, true);
            if (GameObject* b = bodyHandle.get())
                t->transform().setPosition(b->transform().position() + glm::vec3(0.0f, kDropHeight, 0.0f));
            if (auto* box = t->getComponent<BoxCollider>()) {
                box->isTrigger = false;
                box->setEnabled(true);
            }
            Rigidbody* rb = t->getComponent<Rigidbody>();
            if (!rb) rb = t->addComponent<Rigidbody>();
            rb->setKinematic(false);
            rb->setDrag(kDroppedToyDrag);
            rb->setAngularDrag(kDroppedToyDrag);
            rb->setVelocity(glm::vec3(Random::range(-kDropSideways, kDropSideways), kDropHop,
                                      Random::range(-kDropSideways, kDropSideways)));
        }
        co_await WaitSeconds(2);
    } else {
        co_await WaitSeconds(2);
    }

    if (GameObject* fx = KillPar.get()) fx->setActive(false);
    if (GameObject* b = bodyHandle.get()) {
        if (Component* pickups = LateBound::componentInChildren(b, "AlliesPickUps"))
            if (auto* behaviour = dynamic_cast<Behaviour*>(pickups)) behaviour->setEnabled(false);
        b->setActive(false);
    }
}

void AIMovement::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("moveRadius", moveRadius, rules::kLength);
    v("navMeshAgent", navMeshAgent);
    v("Home", Home);
    v("AnimEnemy", AnimEnemy);
    v("ExtraBabyMesh", ExtraBabyMesh);
    v("KillPar", KillPar);
    v("My_AlliesPickUps", My_AlliesPickUps);
    v("CanRun", CanRun);
    v("ToyHunger", ToyHunger);
    v("DesHunger", DesHunger);
    v("pk", pk);
    v("dk", dk);
    v("_dying", _dying);
}
