#pragma once

namespace engine {

/// Registers what the ad network and review service packages bring: the checker of their settings
/// files under assets/ads/ for --validate-assets. A second call does nothing.
void registerPackagesAdsComponents();

} // namespace engine
