/*
 * Creates the offscreen destination by sizing the render target it owns.
 */
#include "engine/render/OffscreenContext.h"

namespace engine {

bool OffscreenContext::create(int width, int height) { return target_.ensure(width, height, 0); }

} // namespace engine
