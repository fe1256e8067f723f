/*
 * Resolves the other side's transform here because Transform is only forward-declared there.
 */
#include "engine/physics/Collision.h"

#include "engine/core/GameObject.h"

namespace engine {

Transform& Collision::transform() const { return gameObject().transform(); }

} // namespace engine
