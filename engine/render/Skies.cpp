/*
 * Holds a fixed table of sky looks and answers lookups by index or by name. The entry's place in
 * the table is the link between the two: find turns a name into an index and get turns an index
 * into the look.
 */
#include "engine/render/Skies.h"

#include <algorithm>
#include <array>

namespace engine {
namespace {

// An entry's position is its public index, so inserting or reordering rows changes which sky a
// given index means.
const std::array<SkyLook, 4> kSkies{{
    {"Day", {0.25f, 0.50f, 0.88f}, {0.70f, 0.83f, 0.95f}, {0.42f, 0.44f, 0.42f}, {1.0f, 0.95f, 0.82f}, 0.030f, 0.35f,
     0.0f, 0.35f, {1.0f, 1.0f, 1.0f}, {0.62f, 0.70f, 0.82f}, {0.42f, 0.38f, 0.32f}, {-0.35f, 0.75f, -0.55f}, 0.0f, 1.0f},
    {"Sunset", {0.20f, 0.22f, 0.45f}, {0.98f, 0.58f, 0.32f}, {0.25f, 0.18f, 0.18f}, {1.0f, 0.62f, 0.30f}, 0.045f, 0.9f,
     0.0f, 0.25f, {0.95f, 0.62f, 0.55f}, {0.62f, 0.50f, 0.55f}, {0.35f, 0.24f, 0.20f}, {-0.2f, 0.12f, -0.97f}, 0.5f, 1.0f},
    {"Night", {0.01f, 0.02f, 0.07f}, {0.06f, 0.09f, 0.18f}, {0.03f, 0.03f, 0.05f}, {0.85f, 0.90f, 1.0f}, 0.022f, 0.12f,
     1.0f, 0.0f, {0.2f, 0.22f, 0.3f}, {0.22f, 0.26f, 0.40f}, {0.09f, 0.09f, 0.14f}, {0.3f, 0.6f, 0.74f}, 1.0f, 1.2f},
    {"Overcast", {0.55f, 0.58f, 0.62f}, {0.78f, 0.79f, 0.80f}, {0.40f, 0.40f, 0.40f}, {0.95f, 0.95f, 0.92f}, 0.0f, 0.12f,
     0.0f, 0.9f, {0.70f, 0.71f, 0.73f}, {0.72f, 0.73f, 0.76f}, {0.45f, 0.45f, 0.45f}, {-0.3f, 0.8f, -0.5f}, 0.3f, 0.95f},
}};

} // namespace

int Skies::count() { return static_cast<int>(kSkies.size()); }

// The table is static, so the returned reference stays valid. Index -1 gives entry 0 and index 9
// gives entry 3.
const SkyLook& Skies::get(int index) { return kSkies[static_cast<size_t>(std::clamp(index, 0, count() - 1))]; }

int Skies::find(std::string_view name) {
    for (size_t i = 0; i < kSkies.size(); ++i)
        if (name == kSkies[i].name) return static_cast<int>(i);
    return -1;
}

std::vector<std::string> Skies::names() {
    std::vector<std::string> out;
    for (const auto& s : kSkies) out.emplace_back(s.name);
    return out;
}

} // namespace engine
