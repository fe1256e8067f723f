/*
 * Groups the colliders inside a volume by owner and reports only an owner's first arrival and last
 * departure. Both calls work on the shared `inside_` list. Enter clears dead handles from all its
 * entries, while Exit clears them only from the entry it matches.
 */
#include "game/Player/VolumeVisitors.h"

#include <algorithm>

// Parts are matched by identity: a collider on its way out (deactivated, destroyed) may no longer tell
// which body it moved with.
void VolumeVisitors::Forget(engine::Collider* part) {
    for (Visitor& v : inside_)
        std::erase_if(v.parts, [part](const engine::Handle<engine::Collider>& p) { return !p.get() || p.get() == part; });
    std::erase_if(inside_, [](const Visitor& v) { return v.parts.empty() || !v.owner.get(); });
}

bool VolumeVisitors::Enter(engine::Collider& collider) {
    // Taking the part out first keeps it from being listed twice, even if it was last recorded
    // under another owner.
    Forget(&collider);
    engine::GameObject* owner = &collider.owner();
    auto it = std::find_if(inside_.begin(), inside_.end(), [owner](const Visitor& v) { return v.owner.get() == owner; });
    if (it != inside_.end()) {
        it->parts.emplace_back(&collider);
        return false;
    }
    inside_.push_back({owner, {&collider}});
    return true;
}

bool VolumeVisitors::Exit(engine::Collider& collider) {
    auto it = std::find_if(inside_.begin(), inside_.end(), [&collider](const Visitor& v) {
        return std::any_of(v.parts.begin(), v.parts.end(), [&collider](const auto& p) { return p.get() == &collider; });
    });
    if (it == inside_.end()) return false;
    std::erase_if(it->parts, [&collider](const auto& p) { return !p.get() || p.get() == &collider; });
    // An owner that is gone ends the visit even with parts left.
    if (!it->parts.empty() && it->owner.get()) return false;
    inside_.erase(it);
    return true;
}
