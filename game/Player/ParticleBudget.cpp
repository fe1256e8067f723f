/*
 * Keeps a copy of the burst counts and, at each switch-on, writes scaled values computed from that
 * copy into the particle systems.
 */
#include "game/Player/ParticleBudget.h"

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "game/Player/MotionSettings.h"

using engine::ParticleSystem;

void ParticleBudget::onEnable() {
    const std::vector<ParticleSystem*> systems = gameObject().getComponentsInChildren<ParticleSystem>(true);
    // The first switch-on learns the authored counts; later ones scale from them, never from a trim.
    if (_full.size() != systems.size()) {
        _full.clear();
        for (const ParticleSystem* ps : systems) {
            std::vector<int> counts;
            for (const auto& b : ps->bursts) counts.push_back(b.count);
            _full.push_back(counts);
        }
    }
    // Systems and stored counts are matched by index, so the subtree order must stay the same
    // between switch-ons.
    for (size_t i = 0; i < systems.size(); ++i)
        for (size_t j = 0; j < systems[i]->bursts.size() && j < _full[i].size(); ++j)
            systems[i]->bursts[j].count = MotionSettings::ScaledCount(_full[i][j]);
}
