/*
 * Empties a list of tiles one by one in a single coroutine started with the component. Each round
 * picks a random tile, shows a warning on it, waits, then switches the tile off and takes it out
 * of the list. The coroutine ends when the list is empty.
 */
#include "game/Player/Tile.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/scene/SceneFile.h"

#include <algorithm>

using namespace engine;

void Tile::start() {
    startRoutine(DropTiles());
}

Routine Tile::DropTiles() {
    for (;;) {
        // A tile destroyed by something else is no longer standing.
        std::erase_if(objectsToTurnOff, [](const Handle<GameObject>& t) { return !t; });
        if (objectsToTurnOff.empty()) co_return;

        // The upper bound is exclusive, as the index below relies on, so this gives 4 each time.
        const int waitTime = Random::range(4, 5);
        const int index = Random::range(0, static_cast<int>(objectsToTurnOff.size()));
        Log::debug(std::to_string(index) + "RandomTileNum");

        // Not null here: dead handles were erased above, and there is no wait in between.
        GameObject* tile = objectsToTurnOff[static_cast<size_t>(index)].get();
        Handle<GameObject> warning;
        if (!TileParticle.empty()) {
            if (GameObject* effect = Instantiate::fromTemplate(TileParticle)) {
                effect->transform().setPosition(tile->transform().position());
                effect->transform().setRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
                warning = effect;
            }
        } else {
            Log::errorOnce("Tile.TileParticle." + gameObject().path(),
                           "Tile: '" + gameObject().path() +
                               "' has no TileParticle; tiles drop without warning");
        }
        // Held as a handle because the tile may be destroyed during the wait, which would leave
        // the raw pointer dangling.
        Handle<GameObject> chosen = tile;
        co_await WaitSeconds(waitTime);

        if (GameObject* effect = warning.get()) gameObject().world().destroy(effect);
        // Switched off and not destroyed, so its handle still resolves and the erase below has to
        // match it by identity.
        if (GameObject* t = chosen.get()) t->setActive(false);
        // The list may have been rewritten during the wait: remove the tile itself, not the index.
        std::erase_if(objectsToTurnOff, [&](const Handle<GameObject>& t) { return t == chosen || !t; });
    }
}

void Tile::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("objectsToTurnOff", objectsToTurnOff);
    v("TileParticle", TileParticle);
}
