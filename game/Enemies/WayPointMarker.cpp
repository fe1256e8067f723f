/*
 * Decides each frame whether its HUD pointer has something to point at, and shows or hides the
 * pointer's children to match. update() asks Home() or Hunter() for a target according to `aim`,
 * hands a new one to the TargetMarker together with its minimap colour, then calls Show(). A null
 * target is the ordinary way of saying that there is nothing to show now.
 */
#include "game/Enemies/WayPointMarker.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/packages/MinimapMarker.h"
#include "engine/packages/TargetMarker.h"
#include "engine/ui/Image.h"
#include "game/Enemies/EnemyCollectiveController.h"
#include "game/Enemies/EnemyPointer.h"
#include "game/Enemies/GrimanceMovement.h"
#include "game/GameSCripts/GameManager.h"
#include "game/GameSCripts/LvlManager.h"
#include "game/GameSCripts/Scriptables/CollectableType.h"

#include <algorithm>
#include <iterator>

using namespace engine;

void WayPointMarker::start() {
    if (EnemyPointer* pointer = EnemyPointer::_instance.get())
        pointer->AddWayPointToList(&gameObject());
    else
        Log::errorOnce("WayPointMarker.pointer",
                       "WayPointMarker: no EnemyPointer in the scene for " + gameObject().name());
    // showing_ starts true, so this call gets past the early return in Show() and really switches
    // the children off.
    Show(false);
}

void WayPointMarker::update() {
    auto* marker = gameObject().getComponent<TargetMarker>();
    const GameManager* gm = GameManager::Instance.get();
    GameObject* target = nullptr;
    if (marker && marker->enabled() && gm && gm->_isGameRunning) {
        if (aim == Aim::Home) {
            const GameObject* player = marker->player.get();
            if (player && Carrying(*player)) target = Home();
        } else if (gm->PlayerTeam == teamtype::isDefender) {
            target = Hunter();
        }
    }
    // Target and colour are written only on a change. When the target goes away the marker keeps
    // the old one behind the hidden look, so the same human coming back needs no new set-up.
    if (marker && target && marker->target.get() != target) {
        marker->target = target;
        TakeColour(*target);
    }
    Show(target != nullptr);
}

GameObject* WayPointMarker::Hunter() const {
    const EnemyCollectiveController* squad = EnemyCollectiveController::Instance.get();
    const LvlManager* level = LvlManager::Instance.get();
    if (!squad || !level) return nullptr;
    const auto humans = squad->HumansOf(static_cast<int>(level->SelectEnviornment));
    // With three humans in the place, markers 0 to 2 find one and marker 3 stays hidden.
    if (hunter < 0 || hunter >= static_cast<int>(humans.size())) return nullptr; // the place has fewer
    GrimanceMovement* human = humans[static_cast<size_t>(hunter)];
    // Switched on for the baby side's hunt; off while knocked down or on the human side.
    return human && human->isActiveAndEnabled() && !human->Isend ? &human->gameObject() : nullptr;
}

GameObject* WayPointMarker::Home() const {
    const LvlManager* level = LvlManager::Instance.get();
    return level ? level->HomeTrigger.get() : nullptr;
}

// Searches everything below the player, depth first, for an object with a toy's tag. The tags are
// the names of CollectableType, so a name added to that list counts as a toy here too. The player
// object's own tag is not tested.
bool WayPointMarker::Carrying(const GameObject& player) {
    const auto& toys = EnumNames<CollectableType>::names;
    for (const Transform* child : player.transform().children()) {
        const GameObject& o = child->gameObject();
        if (std::find_if(std::begin(toys), std::end(toys), [&](const char* tag) { return o.compareTag(tag); }) !=
            std::end(toys))
            return true;
        if (Carrying(o)) return true;
    }
    return false;
}

void WayPointMarker::Show(bool on) {
    if (on == showing_) return;
    showing_ = on;
    // The children are switched, not this object, so update() goes on running and can show them
    // again.
    for (Transform* child : transform().children()) child->gameObject().setActive(on);
}

void WayPointMarker::TakeColour(const GameObject& target) {
    const MinimapMarker* mapDot = target.getComponentInChildren<MinimapMarker>();
    GameObject* look = dot.get();
    Image* image = look ? look->getComponent<Image>() : nullptr;
    // Without a minimap dot or an Image the look keeps the colour it had.
    if (mapDot && image) image->color = mapDot->color;
}

void WayPointMarker::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("aim", aim);
    v("hunter", hunter);
    v("dot", dot);
}
