#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

#include <string>
#include <vector>

/// A floor whose tiles drop out at random, one every 4 s: a warning effect shows on the chosen tile
/// for those 4 s, then the tile goes. Runs from the start until no tile is left.
class Tile : public engine::Behaviour {
  public:
    std::vector<engine::Handle<engine::GameObject>> objectsToTurnOff; ///< the tiles still standing
    std::string TileParticle; ///< template of the warning effect ("templates/props/TileWarning.json")

    void start() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    engine::Routine DropTiles();
};
