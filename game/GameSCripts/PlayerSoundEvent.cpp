/*
 * Filters a model's run event so the sound plays only for attackers during active play.
 */
#include "game/GameSCripts/PlayerSoundEvent.h"

#include "engine/core/Fields.h"
#include "game/GameSCripts/AudioManager.h"
#include "game/GameSCripts/GameManager.h"

using namespace engine;

namespace {
bool HasActivePlayer() {
    GameManager* game = GameManager::Instance.get();
    // False also when no game manager exists, so a model shown outside gameplay stays silent.
    return game && game->ActivePlayer;
}
} // namespace

void PlayerSoundEvent::PlayerSpiderRunSound() {
    if (Team != teamtype::isAttacker || !HasActivePlayer()) return;
    if (AudioManager* audio = AudioManager::instance.get()) audio->PlaySound("ToiletRun");
}

void PlayerSoundEvent::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("Team", Team);
}
