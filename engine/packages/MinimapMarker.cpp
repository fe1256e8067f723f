/*
 * Keeps one process-wide list of live markers for minimaps to read. Markers enter and leave
 * through onLiveChanged, and all() drops expired handles before handing out the shared list
 * itself, not a copy.
 */
#include "engine/packages/MinimapMarker.h"

#include "engine/core/Fields.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<Handle<MinimapMarker>>& registry() {
    static std::vector<Handle<MinimapMarker>> markers;
    return markers;
}
} // namespace

const std::vector<Handle<MinimapMarker>>& MinimapMarker::all() {
    auto& r = registry();
    std::erase_if(r, [](const Handle<MinimapMarker>& h) { return !h; });
    return r;
}

void MinimapMarker::onLiveChanged(bool live) {
    auto& r = registry();
    // Removing itself first prevents a duplicate entry; a marker that goes live again moves to the
    // end.
    std::erase_if(r, [this](const Handle<MinimapMarker>& h) { return !h || h.get() == this; });
    if (live) r.emplace_back(this);
}

void MinimapMarker::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("color", color);
    v("shape", shape);
    v("size", size);
    v("clampToEdge", clampToEdge);
}

} // namespace engine
