/*
 * Forwards one call to the audio manager, or does nothing without one.
 */
#include "game/Player/BabyLaugh.h"

#include "engine/core/Fields.h"
#include "game/GameSCripts/AudioManager.h"

void BabyLaugh::BabyLgh() {
    if (AudioManager* audio = AudioManager::instance.get()) audio->PlaySound("BabyLaugh");
}
