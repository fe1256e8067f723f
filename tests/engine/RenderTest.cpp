// Headless parts of the renderer: built-in meshes, OBJ files, particle simulation, the quality table,
// camera maths and the render components as scene data. Nothing here needs a GL context.

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/FlushPacer.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ObjParser.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RegisterRender.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TriangleCulling.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <map>
#include <string>
#include <tuple>

using namespace engine;

namespace {

// The step used with `World::frame` in these tests. `run` below turns seconds into a number of
// these steps, so 0.25 s is 15 frames, and the step stays well under the 1/3 s at which the World
// caps a frame.
constexpr float kFrame = 1.0f / 60.0f;

// Twice the signed volume enclosed, by the divergence theorem: positive when every face winds outwards.
double signedVolume(const MeshData& m) {
    // A triangle and the origin span a tetrahedron whose signed volume is a·(b×c)/6. Over a closed
    // mesh the parts outside the shape cancel, so the sum is the enclosed volume itself: about 1.0
    // for the unit box. On an open sheet the result depends on where the origin lies and means
    // nothing.
    double v = 0.0;
    // Written as `i + 2 < size` so that an empty index list ends at once; `size - 2` would wrap
    // round on an unsigned type.
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const glm::dvec3 a(m.positions[m.indices[i]]), b(m.positions[m.indices[i + 1]]), c(m.positions[m.indices[i + 2]]);
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return v;
}

// Every edge, with vertices welded by position (seams repeat vertices for their uvs), must be used
// once in each direction: no holes, no flipped triangle.
bool closedAndConsistent(const MeshData& m, std::string& why) {
    // Positions become whole numbers of 0.0001 units, so 0.5 turns into 5000, and two corners that
    // round to the same triple count as one point.
    std::map<std::tuple<long, long, long>, int> ids;
    auto weld = [&](uint32_t i) {
        const glm::vec3 p = m.positions[i] * 10000.0f;
        // `emplace` leaves an entry that is already there alone and returns it, so a repeated
        // position gets its first id back. The new id is the map's size before the insertion,
        // which numbers the points 0, 1, 2 and so on.
        return ids.emplace(std::make_tuple(std::lround(p.x), std::lround(p.y), std::lround(p.z)), static_cast<int>(ids.size()))
            .first->second;
    };
    // The key is an edge with its direction. A triangle 0, 1, 2 adds 0→1, 1→2 and 2→0; its
    // neighbour across the first edge, wound the same way, adds 1→0.
    std::map<std::pair<int, int>, int> directed;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const int v[3] = {weld(m.indices[i]), weld(m.indices[i + 1]), weld(m.indices[i + 2])};
        for (int k = 0; k < 3; ++k) ++directed[{v[k], v[(k + 1) % 3]}];
    }
    // A hole leaves an edge without its twin. A flipped triangle repeats its neighbour's
    // direction, so one direction counts 2 and the other is missing. Checking the twin's count as
    // well catches an edge shared by more than two triangles. A mesh without triangles has no edge
    // to fail on and passes.
    for (const auto& [edge, count] : directed) {
        const auto twin = directed.find({edge.second, edge.first});
        if (count != 1 || twin == directed.end() || twin->second != 1) {
            // `why` is written only on failure and names the first bad edge by its welded ids, not
            // by the mesh's own vertex indices.
            why = "edge " + std::to_string(edge.first) + "-" + std::to_string(edge.second) + " used " +
                  std::to_string(count) + " times, its twin " + std::to_string(twin == directed.end() ? 0 : twin->second);
            return false;
        }
    }
    return true;
}

// One row of the primitives table. `size` is the full extent along each axis, not half of it, and
// `closed` decides whether the volume, edge and level-of-detail checks run at all; the two flat
// sheets leave `volume` at 0.
struct PrimitiveCase {
    const char* name;
    size_t vertices;
    size_t triangles;
    glm::vec3 size;
    bool closed;
    double volume; // of the ideal shape; the tessellated one is a little smaller
};

} // namespace

TEST(RenderMesh, PrimitivesHaveTheirSizeCountsAndOutwardWinding) {
    const float pi = glm::pi<float>();
    // The counts are written as products to show the grid behind them. A round shape has 24
    // segments but 25 vertices per ring, since the seam is repeated. The sphere's 16 bands would
    // give 24 * 16 * 2 triangles, but the two bands at the poles have one triangle per segment
    // instead of two, which leaves 24 * 15 * 2. The capsule's volume is a cylinder of radius 0.5
    // and height 1 plus a whole sphere of the same radius.
    const PrimitiveCase cases[] = {
        {"box", 24, 12, {1, 1, 1}, true, 1.0},
        {"sphere", 17 * 25, 24 * 15 * 2, {1, 1, 1}, true, pi / 6.0},
        {"capsule", 18 * 25, 24 * 16 * 2, {1, 2, 1}, true, pi * 0.25 + pi / 6.0},
        {"cylinder", 50 + 2 * 25, 48 + 2 * 24, {1, 2, 1}, true, pi * 0.25 * 2.0},
        {"cone", 25 + 24 + 25, 24 + 24, {1, 1, 1}, true, pi * 0.25 / 3.0},
        {"plane", 121, 200, {10, 0, 10}, false, 0.0},
        {"quad", 4, 2, {1, 1, 0}, false, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MeshData m;
        // Fatal on failure, because the checks that follow would read an empty mesh.
        ASSERT_TRUE(Primitives::build(c.name, m));
        EXPECT_EQ(m.vertexCount(), c.vertices);
        EXPECT_EQ(m.triangleCount(), c.triangles);
        ASSERT_EQ(m.normals.size(), m.vertexCount());
        ASSERT_EQ(m.uvs.size(), m.vertexCount());
        EXPECT_NEAR(m.boundsMax.x - m.boundsMin.x, c.size.x, 1e-5);
        EXPECT_NEAR(m.boundsMax.y - m.boundsMin.y, c.size.y, 1e-5);
        EXPECT_NEAR(m.boundsMax.z - m.boundsMin.z, c.size.z, 1e-5);
        EXPECT_NEAR(glm::length(m.boundsMin + m.boundsMax), 0.0f, 1e-5) << "centred on the origin";
        // Bad items are counted and reported once per shape, so a broken builder doesn't print a
        // failure for hundreds of vertices.
        int badNormals = 0, againstWinding = 0;
        for (const auto& n : m.normals) badNormals += std::abs(glm::length(n) - 1.0f) > 1e-4f;
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            const uint32_t a = m.indices[i], b = m.indices[i + 1], d = m.indices[i + 2];
            // Has to come before the positions are read: an index past the end would make the
            // lines below read outside the vectors.
            ASSERT_LT(std::max({a, b, d}), m.vertexCount());
            // With counter-clockwise winding seen from outside, this product points outwards. Its
            // length is twice the triangle's area, so a near-zero length means there is no
            // direction to compare with the normals.
            const glm::vec3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[d] - m.positions[a]);
            ASSERT_GT(glm::length(face), 1e-9f) << "degenerate triangle " << i / 3;
            // The sum of the three normals stands for their average direction. On smooth shapes a
            // single corner normal leans away from the flat face, so the average is the fairer
            // thing to compare.
            againstWinding += glm::dot(face, m.normals[a] + m.normals[b] + m.normals[d]) <= 0.0f;
        }
        EXPECT_EQ(badNormals, 0);
        EXPECT_EQ(againstWinding, 0) << "triangles whose winding disagrees with their normals";
        if (c.closed) {
            std::string why;
            EXPECT_TRUE(closedAndConsistent(m, why)) << why;
            // The 5% leaves room for flat facets inside a curved surface: a 24-sided polygon
            // covers about 98.9% of its circle. An inside-out mesh gives a negative volume and
            // fails by far.
            EXPECT_NEAR(signedVolume(m), c.volume, c.volume * 0.05) << "positive only when faces wind outwards";
            int inward = 0;
            // This works only because the shapes are convex and centred on the origin, as checked
            // above: the direction from the origin to a surface point then always lies on the
            // outward side of the face there.
            for (size_t i = 0; i < m.vertexCount(); ++i) inward += glm::dot(m.normals[i], m.positions[i]) <= 0.0f;
            EXPECT_EQ(inward, 0) << "normals pointing into a convex shape";
            // The coarser levels of detail stay closed and the same size, with fewer triangles.
            for (int lod = 1; lod < Primitives::kLodCount; ++lod) {
                SCOPED_TRACE(lod);
                MeshData coarse;
                ASSERT_TRUE(Primitives::build(c.name, coarse, lod));
                EXPECT_TRUE(closedAndConsistent(coarse, why)) << why;
                // The tolerance is wider than for the full mesh, as fewer segments cut more off a
                // curved shape.
                EXPECT_NEAR(signedVolume(coarse), c.volume, c.volume * 0.25);
                // Compared exactly, with no tolerance: a coarser level has to keep vertices at the
                // same extreme points, or an object would change size when its level of detail
                // switches.
                EXPECT_EQ(coarse.boundsMax - coarse.boundsMin, m.boundsMax - m.boundsMin);
                // Equal counts pass too. A box already has just the 12 triangles its six faces
                // take.
                EXPECT_LE(coarse.triangleCount(), m.triangleCount());
            }
        }
    }
    MeshData none;
    // An unknown name is reported by the return value.
    EXPECT_FALSE(Primitives::build("teapot", none));
}

TEST(RenderObj, ReadsEveryCornerFormNegativeIndicesAndPolygons) {
    // The square uses position/uv/normal corners. The first triangle uses negative indices, which
    // count back from the latest vertex: seven positions exist by then, so -3 is the fifth. The
    // last face names the same three positions again, with no normals.
    const char* text = R"(# a unit square and a triangle, in the forms exporters write
mtllib thing.mtl
o Square
v 0 0 0
v 1 0 0
v 1 1 0
v 0 1 0
vt 0 0
vt 1 0
vt 1 1
vt 0 1
vn 0 0 1
usemtl paint
s off
f 1/1/1 2/2/1 3/3/1 4/4/1
g Tri
v 2 0 0
v 3 0 0
v 2 1 0
f -3//1 -2//1 -1//1
f 5 6 7
)";
    MeshData m;
    std::string error;
    ASSERT_TRUE(ObjParser::parse(text, "square.obj", m, error)) << error;
    EXPECT_EQ(m.triangleCount(), 4u) << "the quad fans into two, plus the triangle twice";
    // Corners share a vertex only when position, uv and normal all match. `5//1` and plain `5`
    // name one position but differ in the normal, so the last face adds three vertices of its own.
    EXPECT_EQ(m.vertexCount(), 4u + 3u + 3u) << "the last face has no normal, so its corners are new vertices";
    // The third corner is `3/3/1`, so its uv is the third `vt` line as written, with v not turned
    // over.
    EXPECT_EQ(m.uvs[2], glm::vec2(1, 1));
    EXPECT_EQ(m.boundsMin, glm::vec3(0, 0, 0));
    EXPECT_EQ(m.boundsMax, glm::vec3(3, 1, 0));
    // Corners without normals get them from their faces (counter-clockwise seen from +Z).
    for (const auto& n : m.normals) EXPECT_NEAR(n.z, 1.0f, 1e-5);
}

TEST(RenderObj, BrokenFilesNameTheFileAndLine) {
    // Each text is paired with the exact message expected, so rewording an error in the parser
    // means changing it here too. Lines count from 1, and a fault of the file as a whole, such as
    // having no faces, carries no line number. "Given so far" is meant literally: a face can't
    // refer to a vertex that comes after it.
    const std::pair<const char*, const char*> cases[] = {
        {"v 0 0 0\nv 1 0 0\nf 1 2 3\n", "broken.obj:3: position index 3 is outside the 2 given so far"},
        {"v 0 zero 0\n", "broken.obj:1: 'zero' is not a number"},
        {"v 0 0\n", "broken.obj:1: 'v' needs three numbers"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2\n", "broken.obj:4: a face needs at least three corners"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/x 2 3\n", "broken.obj:4: bad index 'x' in '1/x'"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/1 2 3\n", "broken.obj:4: uv index 1 is outside the 0 given so far"},
        {"v 0 0 0\nbogus 1\n", "broken.obj:2: unknown line 'bogus'"},
        {"# nothing but vertices\nv 0 0 0\n", "broken.obj: no faces"},
        {"", "broken.obj: no faces"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        MeshData m;
        // A marker vertex put in before parsing. Finding exactly one vertex afterwards shows that
        // a failed parse neither cleared the mesh nor left half its own data in it, even where
        // valid `v` lines came before the error.
        m.positions.push_back({9, 9, 9});
        std::string error;
        EXPECT_FALSE(ObjParser::parse(text, "broken.obj", m, error));
        EXPECT_EQ(error, expected);
        EXPECT_EQ(m.vertexCount(), 1u) << "the output is left alone on failure";
    }
}

TEST(RenderObj, MissingMeshIsLoggedOnceAndDrawsNothing) {
    // The count below goes through the whole log history, and a lookup remembered from an earlier
    // test would log nothing, so both have to be emptied first.
    Log::clearHistory();
    MeshLibrary::clear();
    EXPECT_EQ(MeshLibrary::get("models/not-there.obj"), nullptr);
    // The second lookup must return null again without a second log line; otherwise a missing file
    // would fill the log from a draw loop.
    EXPECT_EQ(MeshLibrary::get("models/not-there.obj"), nullptr);
    size_t lines = 0;
    for (const auto& l : Log::history()) lines += l.find("models/not-there.obj") != std::string::npos;
    EXPECT_EQ(lines, 1u);
    EXPECT_TRUE(Log::historyContains("cannot be read"));
    EXPECT_EQ(MeshLibrary::get(""), nullptr);
    // Compares the pointers, not the contents.
    EXPECT_EQ(MeshLibrary::get("box"), MeshLibrary::get("box")) << "built once and shared";

    World world;
    auto* r = world.createObject("Crate")->addComponent<MeshRenderer>();
    r->mesh = "../outside.obj";
    glm::vec3 lo, hi;
    // When this returns false, `lo` and `hi` hold nothing usable, so they are not looked at until
    // the call that succeeds.
    EXPECT_FALSE(r->worldBounds(lo, hi));
    EXPECT_TRUE(Log::historyContains("Mesh '../outside.obj' is not a primitive"));
    r->mesh = "box";
    r->transform().setLocalScale({2, 1, 4});
    r->transform().setPosition({10, 0, 0});
    ASSERT_TRUE(r->worldBounds(lo, hi));
    // The unit box reaches 0.5 each way. Scaled by 2, 1 and 4 that is 1, 0.5 and 2, and the move
    // by 10 along x gives 9 to 11.
    EXPECT_EQ(lo, glm::vec3(9, -0.5f, -2));
    EXPECT_EQ(hi, glm::vec3(11, 0.5f, 2));
}

namespace {

class RenderParticles : public ::testing::Test {
protected:
    // The time scale is shared by the whole process and one test sets it to 0. Resetting it before
    // and after keeps a test that ends early from freezing the effects of the next one.
    void SetUp() override { Time::setTimeScale(1.0f); }
    void TearDown() override { Time::setTimeScale(1.0f); }

    // Makes an effect with predictable counts: no steady emission, one cycle of 0.5 s, and a
    // lifetime whose lower and upper bounds are equal, so each particle lives exactly 1 s. Tests
    // then switch on what they need. The world owns the component, so callers must not delete it.
    ParticleSystem* make(bool playOnAwake = true) {
        auto* ps = world.createObject("Effect")->addComponent<ParticleSystem>();
        ps->playOnAwake = playOnAwake;
        ps->rateOverTime = 0.0f;
        ps->looping = false;
        ps->duration = 0.5f;
        ps->startLifetime = {1.0f, 1.0f};
        // The component went live (and played) on being added; restart with the settings above.
        ps->stopAndClear();
        // With `playOnAwake` false the effect stays stopped and empty until the test calls `play`
        // itself.
        if (playOnAwake) ps->play();
        return ps;
    }
    void run(float seconds) {
        // Rounded rather than cut off: 0.1 s divided by the step can come out just below 6 in
        // floating point, and truncating would lose a frame.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) world.frame(kFrame);
    }

    // gtest builds a new fixture object for each test, so effects don't carry over from one test
    // to the next.
    World world;
};

} // namespace

TEST_F(RenderParticles, BurstEmitsItsCountAndDiesAfterItsLifetime) {
    ParticleSystem* ps = make();
    // A burst gives its time, count, number of firings and the gap between them. The second one
    // fires at 0.25 s and 0.35 s, so the total is 30 + 2 * 5 = 40. With lifetimes of 1 s, the
    // first 30 die at about 1 s and the other ten at about 1.25 s and 1.35 s, which is what the
    // checks below step through.
    ps->bursts = {{0.0f, 30, 1, 0.1f}, {0.25f, 5, 2, 0.1f}};
    world.frame(kFrame);
    EXPECT_EQ(ps->particleCount(), 30);
    run(0.4f);
    EXPECT_EQ(ps->particleCount(), 40) << "the second burst fires twice, 0.1 s apart";
    EXPECT_TRUE(ps->isPlaying());
    run(0.5f); // 0.9 s: the first burst is still alive
    EXPECT_EQ(ps->particleCount(), 40);
    run(0.2f); // 1.1 s
    EXPECT_EQ(ps->particleCount(), 10) << "the first burst has lived its second";
    EXPECT_TRUE(ps->isPlaying()) << "a finished cycle still plays while particles live";
    run(0.5f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(ps->isAlive());
}

TEST_F(RenderParticles, RateOverTimeLoopsAndMaxParticlesCaps) {
    ParticleSystem* ps = make();
    ps->looping = true;
    ps->duration = 0.3f;
    ps->rateOverTime = 50.0f;
    // Longer than the test runs, so no particle dies and the count equals the number emitted. One
    // second covers more than three 0.3 s cycles.
    ps->startLifetime = {10.0f, 10.0f};
    run(1.0f);
    EXPECT_NEAR(ps->particleCount(), 50, 1) << "emission goes on across cycle ends";
    EXPECT_TRUE(ps->isEmitting());
    // Another second at this rate would bring the count to about 100, so only the cap can hold it
    // at 60.
    ps->maxParticles = 60;
    run(1.0f);
    EXPECT_EQ(ps->particleCount(), 60);
    // One long frame (the World caps frames at 1/3 s) emits as much as many short ones.
    ps->stopAndClear();
    ps->maxParticles = 1000;
    ps->play();
    // 0.3 s at 50 a second is 15 particles, and the step is just short of the World's cap, so it
    // is not shortened.
    world.frame(0.3f);
    EXPECT_NEAR(ps->particleCount(), 15, 1);
}

TEST_F(RenderParticles, PlayStopAndActivation) {
    ParticleSystem* ps = make(false);
    ps->rateOverTime = 20.0f;
    ps->looping = true;
    run(0.5f);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0) << "without playOnAwake nothing starts by itself";
    ps->play();
    run(0.5f);
    // Kept as measured, because the check after `stop` needs the exact number while the rate alone
    // only promises about 10.
    const int emitted = ps->particleCount();
    EXPECT_NEAR(emitted, 10, 1);
    ps->stop();
    EXPECT_FALSE(ps->isPlaying());
    // The oldest particle is about 0.7 s old here, still short of its 1 s lifetime. The full
    // second run after that outlasts the youngest as well.
    run(0.2f);
    EXPECT_EQ(ps->particleCount(), emitted) << "stopping lets particles live out";
    EXPECT_TRUE(ps->isAlive());
    run(1.0f);
    EXPECT_EQ(ps->particleCount(), 0);

    // Changing the flag starts nothing by itself; it takes effect the next time the object is
    // activated.
    ps->playOnAwake = true;
    ps->gameObject().setActive(false);
    EXPECT_FALSE(ps->isPlaying());
    ps->gameObject().setActive(true);
    EXPECT_TRUE(ps->isPlaying()) << "a pooled effect plays again when it is activated";
    run(0.25f);
    EXPECT_GT(ps->particleCount(), 0);
    ps->gameObject().setActive(false);
    EXPECT_EQ(ps->particleCount(), 0) << "deactivation clears";

    ps->gameObject().setActive(true);
    run(0.25f);
    Time::setTimeScale(0.0f);
    const int before = ps->particleCount();
    // A copy, not a reference, so the later comparison isn't between the particle and itself. `at`
    // throws if there is no particle, where `[]` would read past the end.
    const glm::vec3 where = ps->particles().at(0).position;
    // Twice the particles' lifetime: if time still passed, they would have died and been replaced.
    run(2.0f);
    EXPECT_EQ(ps->particleCount(), before) << "paused games freeze their effects";
    EXPECT_EQ(ps->particles().at(0).position, where);
}

TEST_F(RenderParticles, StartDelayGravityAndSimulationSpace) {
    ParticleSystem* inWorld = make();
    inWorld->simulationSpace = ParticleSystem::SimulationSpace::World;
    // With no speed and no radius the particle is born exactly at the emitter and moves only by
    // gravity, so its path can be worked out.
    inWorld->startSpeed = {0.0f, 0.0f};
    inWorld->shapeRadius = 0.0f;
    inWorld->gravityModifier = 1.0f;
    inWorld->startLifetime = {5.0f, 5.0f};
    inWorld->startDelay = 0.2f;
    inWorld->bursts = {{0.0f, 1, 1, 0.0f}};
    // `make` has already started the effect with the old settings, so it is restarted for the
    // delay and the burst to count from time zero.
    inWorld->stopAndClear();
    inWorld->play();
    ParticleSystem* local = make();
    local->startSpeed = {0.0f, 0.0f};
    local->shapeRadius = 0.0f;
    local->startLifetime = {5.0f, 5.0f};
    local->bursts = {{0.0f, 1, 1, 0.0f}};
    local->stopAndClear();
    local->play();

    run(0.1f);
    EXPECT_EQ(inWorld->particleCount(), 0) << "still in its start delay";
    EXPECT_EQ(local->particleCount(), 1);
    run(0.2f);
    ASSERT_EQ(inWorld->particleCount(), 1);
    run(1.0f);
    const ParticleSystem::Particle& falling = inWorld->particles()[0];
    // About 1.1 s after birth the speed is near 10.8 m/s downwards. Using the particle's own age
    // avoids having to know in which frame it was born.
    EXPECT_NEAR(falling.velocity.y, -9.81f * falling.age, 1e-3f);
    // The looser tolerance allows for moving in steps. Updating speed and then position once a
    // frame can differ from the exact curve by about half of 9.81 * 1.1 / 60, or 0.09 m.
    EXPECT_NEAR(falling.position.y, -0.5f * 9.81f * falling.age * falling.age, 0.1f);

    // Moving the emitters: world-space particles stay behind, local ones ride along.
    inWorld->transform().setPosition({5, 0, 0});
    local->transform().setPosition({5, 0, 0});
    // No frame runs between the move and these reads. Both positions still say x = 0, but for the
    // local effect that is measured from the emitter, so the particle is now at x = 5 in the
    // world.
    EXPECT_NEAR(inWorld->particles()[0].position.x, 0.0f, 1e-4);
    EXPECT_NEAR(local->particles()[0].position.x, 0.0f, 1e-4) << "local positions are relative to the emitter";

    // Over-lifetime curves: halfway through life, halfway between the keys.
    local->colorOverLifetimeStart = {1, 1, 1, 1};
    local->colorOverLifetimeEnd = {1, 1, 1, 0};
    local->sizeOverLifetime = {1.0f, 3.0f};
    // Built by hand so that age over lifetime is exactly 0.5. Alpha is then halfway from 1 to 0,
    // and the size is 0.5 times the factor 2 that lies halfway between 1 and 3.
    ParticleSystem::Particle p;
    p.lifetime = 2.0f;
    p.age = 1.0f;
    p.startSize = 0.5f;
    EXPECT_NEAR(local->colorOf(p).a, 0.5f, 1e-5);
    EXPECT_NEAR(local->sizeOf(p), 1.0f, 1e-5);
}

TEST(RenderQuality, LevelsFromVeryLowToUltra) {
    const auto names = QualitySettings::names();
    // Fatal, since the names are read by position right after.
    ASSERT_EQ(names.size(), 6u);
    EXPECT_EQ(names.front(), "Very Low");
    EXPECT_EQ(names[2], "Medium");
    EXPECT_EQ(names.back(), "Ultra");
    for (int i = 0; i < QualitySettings::kLevelCount; ++i) {
        SCOPED_TRACE(i);
        const QualityLevel& l = QualitySettings::level(i);
        EXPECT_EQ(l.shadowMap, i >= 2) << "real shadows from Medium up, blobs below";
        EXPECT_GE(l.renderScale, 0.5f);
        EXPECT_LE(l.renderScale, 1.0f);
        if (l.shadowMap) {
            EXPECT_GE(l.shadowMapSize, 1024);
        }
        // Each level is compared with the one below it, so a change to one row of the table must
        // not make a higher level worse than its neighbour in any of these settings.
        if (i > 0) {
            const QualityLevel& lower = QualitySettings::level(i - 1);
            EXPECT_GE(l.renderScale, lower.renderScale);
            EXPECT_GE(l.msaa, lower.msaa);
            EXPECT_GE(l.shadowMapSize, lower.shadowMapSize);
            EXPECT_GE(l.shadowDistance, lower.shadowDistance);
        }
    }
    // The level is shared by the whole process, so it is put back at the end for the tests that
    // run later.
    const int saved = QualitySettings::qualityLevel();
    Log::clearHistory();
    QualitySettings::setQualityLevel(4);
    EXPECT_EQ(QualitySettings::qualityLevel(), 4);
    EXPECT_STREQ(QualitySettings::current().name, "Very High");
    EXPECT_FALSE(Log::historyContains("does not exist"));
    // Levels out of range are clamped to the nearest end: 9 becomes 5 and -1 becomes 0.
    QualitySettings::setQualityLevel(9);
    EXPECT_EQ(QualitySettings::qualityLevel(), 5);
    EXPECT_TRUE(Log::historyContains("Quality level 9 does not exist; using 5"));
    QualitySettings::setQualityLevel(-1);
    EXPECT_EQ(QualitySettings::qualityLevel(), 0);
    *QualitySettings::qualityLevelField() = 42; // a raw write through the registry's static field
    // The raw write went round the setter and its clamping, so the value has to be brought into
    // range when it is read: 42 gives 5.
    EXPECT_EQ(QualitySettings::qualityLevel(), 5);
    QualitySettings::setQualityLevel(saved);
}

TEST(RenderCamera, ScreenAndWorldPointsRoundTrip) {
    World world;
    GameObject* o = world.createObject("Main Camera");
    o->setTag("MainCamera");
    auto* cam = o->addComponent<Camera>();
    o->transform().setPosition({0, 2, -10});
    EXPECT_EQ(Camera::main(), cam);
    EXPECT_EQ(cam->targetSize(), Renderer::kDefaultScreenSize) << "no window yet";

    const glm::vec3 centre = cam->worldToScreenPoint({0, 2, 0});
    // The point lies straight ahead of the camera, so it falls in the middle of the default
    // screen: 640, 360 on 1280 by 720.
    EXPECT_NEAR(centre.x, 640.0f, 1e-3);
    EXPECT_NEAR(centre.y, 360.0f, 1e-3);
    EXPECT_NEAR(centre.z, 10.0f, 1e-4) << "z is metres in front of the camera";
    // +X is to the right and +Y up on screen when looking along +Z (left-handed axes).
    EXPECT_GT(cam->worldToScreenPoint({1, 2, 0}).x, 640.0f);
    EXPECT_GT(cam->worldToScreenPoint({0, 3, 0}).y, 360.0f);
    EXPECT_LT(cam->worldToScreenPoint({0, 2, -20}).z, 0.0f) << "behind the camera";

    const Ray ray = cam->screenPointToRay({640.0f, 360.0f});
    EXPECT_NEAR(glm::dot(ray.direction, glm::vec3(0, 0, 1)), 1.0f, 1e-5);
    // The ray starts on the near plane, not at the camera's position.
    EXPECT_NEAR(ray.origin.z, -10.0f + cam->nearClipPlane, 1e-4);
    for (const glm::vec3 p : {glm::vec3(3, -1, 7), glm::vec3(-5, 4, 30), glm::vec3(0.2f, 2.1f, 0.5f)}) {
        const glm::vec3 s = cam->worldToScreenPoint(p);
        // `worldToScreenPoint` keeps the depth in z, and that is what lets the way back find a
        // single point instead of a whole line.
        const glm::vec3 back = cam->screenToWorldPoint(s);
        EXPECT_NEAR(glm::length(back - p), 0.0f, 1e-3f);
        const Ray r = cam->screenPointToRay(glm::vec2(s));
        // Only x and y go into the ray, so the point can lie at any depth along it. The cross
        // product of two unit vectors has the length of the sine of the angle between them, which
        // is zero when the ray passes through the point.
        EXPECT_NEAR(glm::length(glm::cross(r.direction, glm::normalize(p - r.origin))), 0.0f, 1e-4f);
    }
    // A half-width viewport (split screen) maps its own rect.
    cam->rect = {0.5f, 0.0f, 0.5f, 1.0f};
    // The right half of a 1280 pixel screen runs from 640 to 1280, so its middle is 960. Viewport
    // coordinates are relative to the camera's own rect and stay at 0.5.
    EXPECT_NEAR(cam->worldToScreenPoint({0, 2, 0}).x, 960.0f, 1e-3);
    EXPECT_NEAR(cam->worldToViewportPoint({0, 2, 0}).x, 0.5f, 1e-5);
    cam->orthographic = true;
    cam->orthographicSize = 5.0f;
    // The orthographic size is half the height shown. The camera is at y = 2, so y = 7 is the
    // upper edge, and the distance of 50 makes no difference.
    EXPECT_NEAR(cam->worldToViewportPoint({0, 7, 50}).y, 1.0f, 1e-5) << "5 m up fills half the height";

    o->setTag("Untagged");
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST(RenderComponents, DemoSceneLoadsAndItsEffectsRunHeadless) {
    registerRenderComponents();
    // Called twice on purpose: registering again must leave the registry usable.
    registerRenderComponents();
    const auto& reg = ComponentRegistry::instance();
    for (const char* type : {"MeshRenderer", "Light", "Camera", "RenderSettings", "ParticleSystem"})
        EXPECT_NE(reg.find(type), nullptr) << type;
    EXPECT_NE(reg.findMethod(*reg.find("ParticleSystem"), "Play"), nullptr);
    EXPECT_NE(reg.findMethod(*reg.find("RenderSettings"), "SetSkybox"), nullptr);
    EXPECT_NE(reg.findStatic("QualitySettings", "qualityLevel"), nullptr);

    World world;
    LoadReport report;
    const auto roots = SceneFile::loadNow(world, Assets::root() / "scenes/render_demo.json", 0, report);
    ASSERT_TRUE(report.ok()) << report.errors.front();
    EXPECT_GT(roots.size(), 10u);
    // This test doesn't create a renderer itself, so it has to exist as a result of loading the
    // scene.
    Renderer* r = world.findSystem<Renderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->context(), nullptr);
    EXPECT_EQ(r->cameras().size(), 2u);
    ASSERT_NE(r->mainCamera(), nullptr);
    EXPECT_EQ(r->mainCamera()->gameObject().name(), "Main Camera");
    EXPECT_EQ(r->particleSystems().size(), 3u);
    // Half a second of frames without a GL context: simulation has to go on while drawing does
    // nothing.
    for (int i = 0; i < 30; ++i) world.frame(kFrame);
    EXPECT_FALSE(r->renderFrame()) << "no context: nothing is drawn";
    auto* fountain = world.find("Fountain")->getComponent<ParticleSystem>();
    EXPECT_TRUE(fountain->isPlaying());
    EXPECT_GT(fountain->particleCount(), 10);

    // Switching skies by index and by name; bad ones are logged and ignored.
    auto* settings = world.find("Environment")->getComponent<RenderSettings>();
    // The renderer must have picked up the scene's own settings object, which the sky changes
    // below then act on.
    ASSERT_EQ(r->settings(), settings);
    Log::clearHistory();
    settings->setSkybox(2);
    EXPECT_EQ(settings->skybox, "Night");
    // An index out of range keeps the current sky, unlike an unknown name written straight into
    // the field below, which falls back to index 0.
    settings->setSkybox(7);
    EXPECT_EQ(settings->skybox, "Night");
    EXPECT_TRUE(Log::historyContains("no sky 7"));
    settings->setSkyboxByName("Sunset");
    EXPECT_EQ(settings->skyboxIndex(), 1);
    settings->skybox = "Mars";
    EXPECT_EQ(settings->skyboxIndex(), 0);
    EXPECT_TRUE(Log::historyContains("no sky called 'Mars'"));

    // A deactivated object's components leave the renderer's lists.
    world.find("Fountain")->setActive(false);
    EXPECT_EQ(r->particleSystems().size(), 2u);
    // Taken before the change, so the check doesn't depend on how many meshes the demo scene has.
    const size_t meshes = r->meshRenderers().size();
    world.find("Ball")->setActive(false);
    EXPECT_EQ(r->meshRenderers().size(), meshes - 1);
}

// Clip-space corners (w is the depth in front of the eye). Front faces wind clockwise on screen.
TEST(RenderCulling, DropsOnlyWhatGlWouldNeverDraw) {
    // `hidden` is the expected answer when front faces wind clockwise, the default of the function
    // under test.
    struct Case {
        const char* what;
        glm::vec4 a, b, c;
        bool hidden;
    };
    // Named after their places on screen. Left, top, right runs clockwise and so faces the viewer;
    // swapping the last two turns the triangle away.
    const glm::vec4 left(-0.5f, 0, 0.5f, 1), top(0, 0.5f, 0.5f, 1), right(0.5f, 0, 0.5f, 1);
    // A triangle is outside the view only if its three corners lie beyond the same plane: x values
    // of 1.5, 2 and 3 all exceed w = 1, while a single corner at 0.5 keeps it. Multiplying a
    // corner by 4 changes w too, so its place on screen stays the same. With a negative w,
    // dividing would mirror the corner and make the winding unreliable, so that triangle is kept,
    // as is one with no area.
    const Case cases[] = {
        {"clockwise on screen faces the viewer", left, top, right, false},
        {"counter-clockwise is turned away", left, right, top, true},
        {"the same farther away (w scales it)", left * 4.0f, right * 4.0f, top * 4.0f, true},
        {"beyond the right edge with every corner", {1.5f, 0, 0.5f, 1}, {2, 1, 0.5f, 1}, {3, 0, 0.5f, 1}, true},
        {"beyond the near plane with every corner", {0, 0, -2, 1}, {1, 0, -2, 1}, {0, 1, -2, 1}, true},
        {"across the right edge, facing the viewer", {0.5f, 0, 0.5f, 1}, {1.5f, 1, 0.5f, 1}, {1.5f, 0, 0.5f, 1}, false},
        {"a corner behind the eye is left to GL", {-0.5f, 0, 0.5f, 1}, {0.5f, 0, 0.5f, 1}, {0, 0.5f, -0.5f, -1}, false},
        {"edge-on is left to GL", {-0.5f, 0, 0.5f, 1}, {0, 0, 0.5f, 1}, {0.5f, 0, 0.5f, 1}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(culling::hidden(c.a, c.b, c.c), c.hidden) << c.what;
    // Where front faces wind the other way, the facing swaps and the view volume test stays.
    EXPECT_TRUE(culling::hidden(left, top, right, false));
    // The same triangle was hidden in the table above; only the last argument differs.
    EXPECT_FALSE(culling::hidden(left, right, top, false));
    EXPECT_TRUE(culling::hidden({1.5f, 0, 0.5f, 1}, {2, 1, 0.5f, 1}, {3, 0, 0.5f, 1}, false));
}

TEST(RenderCulling, DrawsArePacedOnlyOnSoftwareRenderers) {
    // The decision rests on the renderer's name. The word LLVM can't settle it, since the hardware
    // driver in the second list mentions it too.
    for (const char* soft : {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Google SwiftShader"})
        EXPECT_TRUE(FlushPacer::isSoftware(soft)) << soft;
    // A null or empty name counts as hardware, so draws aren't paced when the renderer is unknown.
    // The cast gives the list a single element type; a bare `nullptr` beside string literals would
    // not compile.
    for (const char* hard : {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", "", static_cast<const char*>(nullptr)})
        EXPECT_FALSE(FlushPacer::isSoftware(hard)) << (hard ? hard : "(none)");
}
