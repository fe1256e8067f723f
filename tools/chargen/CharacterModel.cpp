/*
 * Reads a character's bones, colours and shapes from JSON and answers distance and colour queries
 * about the body they form. load() must succeed first, since the const queries rely on the
 * indices, inverse transforms and boxes it stores in each shape. Every query rests on
 * Shape::distance(), which takes a point into the shape's own frame and measures it against a unit
 * primitive. field() blends those distances into one surface, while nearest(), colorAt() and
 * seam() compare the unblended ones. Paint shapes stay out of the volume and matter only to
 * colour.
 */
#include "tools/chargen/CharacterModel.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>
#include <map>

namespace chargen {
namespace {

using Json = nlohmann::json;

// Rounds the crease where two distances are within k of each other and equals the plain minimum
// beyond that. The dip is deepest at a == b, where it is k / 4: a = b = 0 with k = 0.04 gives
// -0.01, so a joint swells by a centimetre.
float smoothMin(float a, float b, float k) {
    if (k <= 0.0f) return std::min(a, b);
    const float h = std::max(k - std::abs(a - b), 0.0f) / k;
    return std::min(a, b) - h * h * k * 0.25f;
}

// Unit shapes as the engine's primitives are built, in a frame already divided by the shape's scale.
float unitCapsule(glm::vec3 q) {
    // Moves the point along the axis by the nearest spot on the core segment, which leaves a
    // sphere test. (0, 0.8, 0) becomes (0, 0.3, 0), giving -0.2; the caps end at y = +-1.
    q.y -= std::clamp(q.y, -0.5f, 0.5f);
    return glm::length(q) - 0.5f;
}

// The box is shrunk by r and the result grown by r again, so edges get round while the faces stay
// at `half`. r must stay below `half`, or the inner box turns inside out.
float unitBox(const glm::vec3& q, const glm::vec3& half, float r) {
    const glm::vec3 d = glm::abs(q) - (half - glm::vec3(r));
    return glm::length(glm::max(d, glm::vec3(0.0f))) + std::min(std::max(d.x, std::max(d.y, d.z)), 0.0f) - r;
}

float unitCylinder(const glm::vec3& q, float halfHeight, float r) {
    const glm::vec2 d = glm::abs(glm::vec2(glm::length(glm::vec2(q.x, q.z)), q.y)) - glm::vec2(0.5f - r, halfHeight - r);
    return std::min(std::max(d.x, d.y), 0.0f) + glm::length(glm::max(d, glm::vec2(0.0f))) - r;
}

// A cone with its base (radius 0.5) at y = -0.5 and its tip at y = 0.5.
float unitCone(const glm::vec3& q) {
    // Works in the half plane of axis distance and height. `ca` is the offset from the base or
    // tip, `cb` from the slanted side; the shorter one counts, and the sign is negative only when
    // the point is inside both. The origin gives ca = (0, -0.5) and cb = (-0.2, -0.1), so about
    // -0.224.
    const glm::vec2 p(glm::length(glm::vec2(q.x, q.z)), q.y);
    const float h = 0.5f, r1 = 0.5f, r2 = 0.0f;
    const glm::vec2 k1(r2, h), k2(r2 - r1, 2.0f * h);
    const glm::vec2 ca(p.x - std::min(p.x, p.y < 0.0f ? r1 : r2), std::abs(p.y) - h);
    const glm::vec2 cb = p - k1 + k2 * std::clamp(glm::dot(k1 - p, k2) / glm::dot(k2, k2), 0.0f, 1.0f);
    const float s = (cb.x < 0.0f && ca.y < 0.0f) ? -1.0f : 1.0f;
    return s * std::sqrt(std::min(glm::dot(ca, ca), glm::dot(cb, cb)));
}

bool readVec3(const Json& j, const char* key, glm::vec3& out, const std::string& path, std::string& error) {
    auto it = j.find(key);
    // A missing key is no error: `out` keeps the default the caller put there.
    if (it == j.end()) return true;
    if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() || !(*it)[2].is_number()) {
        error = path + "/" + key + ": expected three numbers";
        return false;
    }
    out = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
    return true;
}

glm::mat4 transformOf(const glm::vec3& position, const glm::vec3& eulerDegrees) {
    // The engine's Euler convention: glm's quaternion from radians.
    return glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(glm::quat(glm::radians(eulerDegrees)));
}

} // namespace

float Shape::distance(const glm::vec3& p) const {
    const glm::vec3 local = glm::vec3(toLocal * glm::vec4(p, 1.0f));
    // Dividing by the scale distorts lengths, and multiplying back by the smallest axis keeps the
    // result from exceeding the real distance. With a box scaled (2, 1, 1), a point 1 m off its x
    // face reads 0.5.
    const float minScale = std::min(scale.x, std::min(scale.y, scale.z));
    const glm::vec3 q = local / scale;
    switch (kind) {
    case Kind::Sphere: {
        // Ellipsoid estimate: exact on the surface, close enough off it for blending.
        const glm::vec3 r = 0.5f * scale;
        const float k0 = glm::length(local / r);
        const float k1 = glm::length(local / (r * r));
        // At the centre both lengths are zero, so the quotient is replaced by the depth to the
        // closest pole.
        return k1 > 1e-9f ? k0 * (k0 - 1.0f) / k1 : -minScale * 0.5f;
    }
    case Kind::Capsule: return unitCapsule(q) * minScale;
    // `round` is in metres and becomes unit size here. The cap keeps it under the unit radius 0.5:
    // 0.1 on a smallest scale of 0.2 would be 0.5 and is held at 0.45, or 0.09 m.
    case Kind::Cylinder: return unitCylinder(q, 1.0f, std::min(round / minScale, 0.45f)) * minScale;
    case Kind::Cone: return unitCone(q) * minScale - round;
    case Kind::Box: return unitBox(q, glm::vec3(0.5f), std::min(round / minScale, 0.45f)) * minScale;
    }
    return 0.0f;
}

// Call it on a fresh model: the lists are appended to, not cleared. Bones come first, then
// colours, then shapes, because each shape is resolved to indices into the other two lists.
bool CharacterModel::load(const Json& doc, const std::string& label, std::string& error) {
    const auto bad = [&](const std::string& path, const std::string& what) {
        error = label + ": " + path + ": " + what;
        return false;
    };
    if (!doc.is_object()) return bad("", "expected an object");
    triangles = doc.value("triangles", 5000);
    if (triangles < 200 || triangles > 20000) return bad("/triangles", "expected 200..20000");
    weightFalloff = doc.value("weightFalloff", 0.04f);
    const float defaultBlend = doc.value("blend", 0.03f);

    const Json& jb = doc.value("bones", Json::array());
    if (!jb.is_array() || jb.empty()) return bad("/bones", "expected a list of bones");
    for (size_t i = 0; i < jb.size(); ++i) {
        const std::string path = "/bones/" + std::to_string(i);
        const Json& b = jb[i];
        if (!b.is_object() || !b.contains("path") || !b["path"].is_string()) return bad(path, "expected {path, position, rotation}");
        const std::string name = b["path"].get<std::string>();
        glm::vec3 pos(0.0f), rot(0.0f);
        std::string e;
        if (!readVec3(b, "position", pos, path, e) || !readVec3(b, "rotation", rot, path, e)) return bad(path, e);
        glm::mat4 parent(1.0f);
        // "Hips/Spine" looks up "Hips" and builds on its finished bind pose, which is why parents
        // must come first. A name without a slash hangs on the character root.
        if (const size_t slash = name.rfind('/'); slash != std::string::npos) {
            const auto it = std::find(bones.begin(), bones.end(), name.substr(0, slash));
            if (it == bones.end()) return bad(path, "parent of '" + name + "' must come before it");
            parent = bindPoses[static_cast<size_t>(it - bones.begin())];
        }
        if (std::find(bones.begin(), bones.end(), name) != bones.end()) return bad(path, "bone '" + name + "' twice");
        bones.push_back(name);
        bindPoses.push_back(parent * transformOf(pos, rot));
    }

    std::map<std::string, int> colorIndex;
    const Json& jc = doc.value("colors", Json::object());
    if (!jc.is_object() || jc.empty()) return bad("/colors", "expected named colours");
    // The JSON object iterates in key order, so colour indices follow the sorted names, not their
    // order in the data file.
    for (const auto& [name, value] : jc.items()) {
        glm::vec3 c;
        std::string e;
        Json holder = {{"c", value}};
        if (!holder["c"].is_array() || !readVec3(holder, "c", c, "/colors/" + name, e)) return bad("/colors/" + name, "expected [r, g, b]");
        colorIndex[name] = static_cast<int>(colors.size());
        colors.push_back(glm::clamp(c, glm::vec3(0.0f), glm::vec3(1.0f)));
    }

    static const std::map<std::string, Shape::Kind> kinds = {{"sphere", Shape::Kind::Sphere},
                                                             {"capsule", Shape::Kind::Capsule},
                                                             {"cylinder", Shape::Kind::Cylinder},
                                                             {"cone", Shape::Kind::Cone},
                                                             {"box", Shape::Kind::Box}};
    const Json& js = doc.value("shapes", Json::array());
    if (!js.is_array() || js.empty()) return bad("/shapes", "expected a list of shapes");
    for (size_t i = 0; i < js.size(); ++i) {
        const std::string path = "/shapes/" + std::to_string(i);
        const Json& j = js[i];
        if (!j.is_object()) return bad(path, "expected an object");
        Shape s;
        const auto kind = kinds.find(j.value("type", ""));
        if (kind == kinds.end()) return bad(path + "/type", "expected sphere, capsule, cylinder, cone or box");
        s.kind = kind->second;
        const auto bone = std::find(bones.begin(), bones.end(), j.value("bone", ""));
        if (bone == bones.end()) return bad(path + "/bone", "names no bone of /bones");
        s.bone = static_cast<int>(bone - bones.begin());
        const auto color = colorIndex.find(j.value("color", ""));
        if (color == colorIndex.end()) return bad(path + "/color", "names no colour of /colors");
        s.color = color->second;
        s.blend = j.value("blend", defaultBlend);
        s.round = j.value("round", 0.0f);
        s.paint = j.value("paint", false);
        s.cover = j.value("cover", false);
        // An unset reach follows the shape's own blend: 0.03 gives 0.015.
        s.reach = j.value("reach", 0.5f * s.blend);
        glm::vec3 pos(0.0f), rot(0.0f);
        std::string e;
        if (!readVec3(j, "position", pos, path, e) || !readVec3(j, "rotation", rot, path, e) ||
            !readVec3(j, "scale", s.scale, path, e))
            return bad(path, e);
        // distance() divides by the scale, so no axis may be zero or close to it.
        if (glm::any(glm::lessThanEqual(s.scale, glm::vec3(1e-4f)))) return bad(path + "/scale", "must be positive");
        const glm::mat4 toCharacter = bindPoses[static_cast<size_t>(s.bone)] * transformOf(pos, rot);
        // The scale is left out of this matrix, so lengths in the local frame are still metres;
        // distance() applies the scale itself.
        s.toLocal = glm::inverse(toCharacter);
        // Loose bounds: the unit shape's box (capsules and cylinders reach y = +-1) through the transform.
        const float h = (s.kind == Shape::Kind::Capsule || s.kind == Shape::Kind::Cylinder) ? 1.0f : 0.5f;
        s.boundsMin = glm::vec3(std::numeric_limits<float>::max());
        s.boundsMax = -s.boundsMin;
        // The bits of c pick the corner's signs: c = 5 is +x, -y, +z.
        for (int c = 0; c < 8; ++c) {
            const glm::vec3 corner((c & 1 ? 0.5f : -0.5f) * s.scale.x, (c & 2 ? h : -h) * s.scale.y,
                                   (c & 4 ? 0.5f : -0.5f) * s.scale.z);
            const glm::vec3 w = glm::vec3(toCharacter * glm::vec4(corner, 1.0f));
            s.boundsMin = glm::min(s.boundsMin, w);
            s.boundsMax = glm::max(s.boundsMax, w);
        }
        shapes.push_back(s);
    }
    // nearest() dereferences its best match, which exists only if some shape has volume.
    if (std::none_of(shapes.begin(), shapes.end(), [](const Shape& s) { return !s.paint; }))
        return bad("/shapes", "needs at least one shape that is not paint");
    return true;
}

// Shapes are folded in list order, each with its own blend, so reordering them can change the
// surface. The first volume shape meets the huge start value and passes through unblended.
float CharacterModel::field(const glm::vec3& p) const {
    float d = std::numeric_limits<float>::max();
    for (const Shape& s : shapes) {
        if (s.paint) continue;
        // Far from a shape's box its blend cannot reach: skip the exact distance.
        const glm::vec3 out = glm::max(glm::max(s.boundsMin - p, p - s.boundsMax), glm::vec3(0.0f));
        // Once a shape is more than its blend farther than d, smoothMin() would return d
        // unchanged. With d = 0.02 and a blend of 0.03, boxes beyond 0.05 are skipped.
        if (glm::length(out) > d + s.blend) continue;
        d = smoothMin(d, s.distance(p), s.blend);
    }
    return d;
}

const Shape& CharacterModel::nearest(const glm::vec3& p) const {
    const Shape* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const Shape& s : shapes) {
        if (s.paint) continue;
        const float d = s.distance(p);
        // The strict comparison lets the earlier shape win a tie.
        if (d < bestDistance) bestDistance = d, best = &s;
    }
    return *best;
}

// Later shapes overwrite earlier ones, so list order decides where several paint or covering
// shapes overlap.
int CharacterModel::colorAt(const glm::vec3& p) const {
    int color = nearest(p).color;
    // A skirt or a hood wins over the skin it blends into, up to where its blend fades.
    for (const Shape& s : shapes)
        if ((s.paint && s.distance(p) < 0.0f) || (s.cover && s.distance(p) < s.reach)) color = s.color;
    return color;
}

float CharacterModel::seam(const glm::vec3& p, int a, int b) const {
    // A paint or covering shape of either colour draws the border with its own outline.
    for (const Shape& s : shapes)
        if ((s.paint || s.cover) && (s.color == a || s.color == b)) {
            // Subtracting the reach puts zero where colorAt() switches to the cover's colour, not
            // on the cover's own surface.
            const float d = s.distance(p) - (s.cover ? s.reach : 0.0f);
            // Only an outline within 5 cm counts, and the first such shape in the list decides.
            // For a cover of colour `b` with reach 0.02, a point 0.03 away has d = 0.01 and
            // returns -0.01, on `a`'s side.
            if (std::abs(d) < 0.05f) return s.color == a ? d : -d;
        }
    float da = std::numeric_limits<float>::max(), db = da;
    for (const Shape& s : shapes) {
        if (s.paint) continue;
        if (s.color == a) da = std::min(da, s.distance(p));
        if (s.color == b) db = std::min(db, s.distance(p));
    }
    // Between plain volumes the border lies where both colours are equally far: 0.01 from `a` and
    // 0.03 from `b` gives -0.02.
    return da - db;
}

void CharacterModel::bounds(glm::vec3& min, glm::vec3& max) const {
    min = glm::vec3(std::numeric_limits<float>::max());
    max = -min;
    for (const Shape& s : shapes) {
        if (s.paint) continue;
        // Blending pushes the surface out past the shapes' own boxes, so each box is widened by
        // its blend.
        min = glm::min(min, s.boundsMin - glm::vec3(s.blend));
        max = glm::max(max, s.boundsMax + glm::vec3(s.blend));
    }
}

} // namespace chargen
