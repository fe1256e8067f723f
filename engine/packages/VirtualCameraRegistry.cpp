/*
 * Keeps each live camera once, in order of arrival; removing one that is absent changes nothing.
 */
#include "engine/packages/VirtualCameraRegistry.h"

#include <algorithm>

namespace engine {

void VirtualCameraRegistry::add(VirtualCamera& camera) {
    if (std::find(cameras_.begin(), cameras_.end(), &camera) == cameras_.end()) cameras_.push_back(&camera);
}

void VirtualCameraRegistry::remove(VirtualCamera& camera) {
    std::erase(cameras_, &camera);
}

} // namespace engine
