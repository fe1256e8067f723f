/*
 * Converts skinned meshes to and from a compact binary form and moves that form to and from disk.
 * Saving goes through encode, which lays out header, bones, full mesh and coarser levels with a
 * Writer; loading reads the whole file into memory and hands it to parse, which walks the same
 * layout with a Reader. There are no offsets or section tags, so the two directions must visit the
 * fields in exactly the same order. The reading side checks counts and indices as it goes and
 * stops at the first problem with a labelled message.
 */
#include "engine/render/SkinnedMeshFile.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace engine {
namespace {

// The last byte is the version: 1 holds the full mesh only, 2 adds the coarser levels after it.
constexpr char kMagic[7] = {'T', 'H', 'S', 'K', 'I', 'N', '\0'};
// Written by encode and the highest version parse accepts; a change of layout needs a new number
// and a branch in parse for the older one.
constexpr char kVersion = 2;
// Far above any character; a guard against a corrupt count asking for gigabytes.
constexpr uint32_t kMaxVertices = 1u << 20;
// Bone indices are stored in one byte per slot, and 255 bones use indices 0 to 254, which fit.
constexpr uint32_t kMaxBones = 255;

class Writer {
public:
    void bytes(const void* p, size_t n) { out.append(static_cast<const char*>(p), n); }
    // Shifting fixes the byte order whatever the host's: 0x01020304 is written as 04 03 02 01.
    void u32(uint32_t v) {
        const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                    static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
        bytes(b, 4);
    }
    // Copies the bit pattern, so a float comes back exactly as it was; a pointer cast would break
    // the aliasing rules.
    void f32(float f) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        u32(v);
    }
    std::string out;
};

// Cursor over a string it only refers to, so the string must outlive it. Each read either succeeds
// or returns false.
class Reader {
public:
    explicit Reader(const std::string& s) : s_(s) {}
    bool bytes(void* p, size_t n) {
        // pos_ never passes the size, so the subtraction cannot wrap, whereas pos_ + n could
        // overflow for a huge n.
        if (s_.size() - pos_ < n) return false;
        std::memcpy(p, s_.data() + pos_, n);
        pos_ += n;
        return true;
    }
    bool u32(uint32_t& v) {
        unsigned char b[4];
        if (!bytes(b, 4)) return false;
        v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        return true;
    }
    bool f32(float& f) {
        uint32_t v;
        if (!u32(v)) return false;
        std::memcpy(&f, &v, 4);
        // NaN and infinity count as failed reads too, so callers report them with the same message
        // as a truncated file.
        return std::isfinite(f);
    }
    bool done() const { return pos_ == s_.size(); }

private:
    const std::string& s_;
    size_t pos_ = 0;
};

// Returns false so that a caller can set the message and leave in one statement.
bool fail(std::string& error, const std::string& label, const std::string& what) {
    error = label + ": " + what;
    return false;
}

// The vertices and triangles of one level, views into the full mesh's fields or a level's.
struct Surface {
    MeshData& mesh;
    std::vector<std::array<uint8_t, 4>>& boneIndices;
    std::vector<std::array<float, 4>>& boneWeights;
};

// The vertex count comes from positions alone, so the other per-vertex arrays must be at least as
// long. A vertex takes 52 bytes: eight floats, four bone indices and four weights.
void writeSurface(Writer& w, const MeshData& m, const std::vector<std::array<uint8_t, 4>>& boneIndices,
                  const std::vector<std::array<float, 4>>& boneWeights) {
    w.u32(static_cast<uint32_t>(m.positions.size()));
    for (size_t i = 0; i < m.positions.size(); ++i) {
        for (int k = 0; k < 3; ++k) w.f32(m.positions[i][k]);
        for (int k = 0; k < 3; ++k) w.f32(m.normals[i][k]);
        for (int k = 0; k < 2; ++k) w.f32(m.uvs[i][k]);
        w.bytes(boneIndices[i].data(), 4);
        for (int k = 0; k < 4; ++k) w.f32(boneWeights[i][k]);
    }
    w.u32(static_cast<uint32_t>(m.indices.size()));
    for (uint32_t i : m.indices) w.u32(i);
}

// `where` prefixes each message with the level ("level 2: "), empty for the full mesh.
bool readSurface(Reader& r, Surface out, uint32_t boneCount, const std::string& where, std::string& error,
                 const std::string& label) {
    uint32_t vertexCount;
    // The limit is tested before the resizes below, so the count cannot ask for more than about a
    // million vertices.
    if (!r.u32(vertexCount) || vertexCount > kMaxVertices) return fail(error, label, where + "bad vertex count");
    MeshData& mesh = out.mesh;
    mesh.positions.resize(vertexCount);
    mesh.normals.resize(vertexCount);
    mesh.uvs.resize(vertexCount);
    out.boneIndices.resize(vertexCount);
    out.boneWeights.resize(vertexCount);
    for (uint32_t i = 0; i < vertexCount; ++i) {
        // Once a read fails, ok skips the remaining fields of this vertex, and the check below
        // returns before any of them are used.
        bool ok = true;
        for (int k = 0; k < 3 && ok; ++k) ok = r.f32(mesh.positions[i][k]);
        for (int k = 0; k < 3 && ok; ++k) ok = r.f32(mesh.normals[i][k]);
        for (int k = 0; k < 2 && ok; ++k) ok = r.f32(mesh.uvs[i][k]);
        ok = ok && r.bytes(out.boneIndices[i].data(), 4);
        float sum = 0.0f;
        for (int k = 0; k < 4 && ok; ++k) {
            ok = r.f32(out.boneWeights[i][k]) && out.boneWeights[i][k] >= 0.0f;
            sum += out.boneWeights[i][k];
        }
        if (!ok) return fail(error, label, where + "truncated or negative weight at vertex " + std::to_string(i));
        for (int k = 0; k < 4; ++k)
            if (out.boneWeights[i][k] > 0.0f && out.boneIndices[i][k] >= boneCount)
                return fail(error, label, where + "vertex " + std::to_string(i) + " names bone past the bone list");
        // The tolerance allows for rounding: three weights of 0.3333 add up to 0.9999 and pass,
        // while a sum of 0.99 is refused.
        if (std::abs(sum - 1.0f) > 1e-3f)
            return fail(error, label,
                        where + "weights of vertex " + std::to_string(i) + " add up to " + std::to_string(sum));
    }
    uint32_t indexCount;
    // Three indices make a triangle, so a count of 7 is refused. The upper limit is three times
    // the vertex limit and still fits in 32 bits.
    if (!r.u32(indexCount) || indexCount % 3 != 0 || indexCount > 3 * kMaxVertices)
        return fail(error, label, where + "bad index count");
    mesh.indices.resize(indexCount);
    // With no vertices every index is out of range, so an empty mesh can only have an empty index
    // list.
    for (uint32_t i = 0; i < indexCount; ++i)
        if (!r.u32(mesh.indices[i]) || mesh.indices[i] >= vertexCount)
            return fail(error, label, where + "index " + std::to_string(i) + " truncated or past the vertices");
    // Bounds are not stored in the file; they are worked out once the positions are in.
    mesh.computeBounds();
    return true;
}

// A level draws in place of the one before it, so it must have triangles and no more than that one.
bool readLevels(Reader& r, SkinnedMeshData& out, std::string& error, const std::string& label) {
    uint32_t levelCount;
    if (!r.u32(levelCount) || levelCount > SkinnedMeshFile::kMaxLevels)
        return fail(error, label, "level count missing or above " + std::to_string(SkinnedMeshFile::kMaxLevels));
    const auto boneCount = static_cast<uint32_t>(out.bones.size());
    out.levels.resize(levelCount);
    // Level 1 is measured against the full mesh. If that has no triangles, no level can pass,
    // since each needs at least one.
    size_t before = out.mesh.triangleCount();
    for (uint32_t l = 0; l < levelCount; ++l) {
        SkinnedLevel& level = out.levels[l];
        const std::string where = "level " + std::to_string(l + 1) + ": ";
        if (!readSurface(r, {level.mesh, level.boneIndices, level.boneWeights}, boneCount, where, error, label))
            return false;
        const size_t triangles = level.mesh.triangleCount();
        if (triangles == 0) return fail(error, label, where + "has no triangles");
        // Equal counts pass: 1000, 400, 400 is accepted, but 500 after 400 is not.
        if (triangles > before)
            return fail(error, label,
                        where + std::to_string(triangles) + " triangles, more than the " + std::to_string(before) +
                            " of the level before");
        before = triangles;
    }
    return true;
}

} // namespace

// Header, bones, full mesh, then the level count and each level, always in the newest version.
std::string SkinnedMeshFile::encode(const SkinnedMeshData& d) {
    Writer w;
    w.bytes(kMagic, sizeof kMagic);
    w.bytes(&kVersion, 1);
    w.u32(static_cast<uint32_t>(d.bones.size()));
    for (size_t b = 0; b < d.bones.size(); ++b) {
        w.u32(static_cast<uint32_t>(d.bones[b].size()));
        w.bytes(d.bones[b].data(), d.bones[b].size());
        // A bone without a bind pose gets the identity, because parse expects a matrix after every
        // name.
        const glm::mat4 m = b < d.bindPoses.size() ? d.bindPoses[b] : glm::mat4(1.0f);
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) w.f32(m[c][r]);
    }
    writeSurface(w, d.mesh, d.boneIndices, d.boneWeights);
    w.u32(static_cast<uint32_t>(d.levels.size()));
    for (const SkinnedLevel& level : d.levels) writeSurface(w, level.mesh, level.boneIndices, level.boneWeights);
    return w.out;
}

// Clears out first and fills it as it reads, so after a failure it may hold part of a mesh and
// should not be used.
bool SkinnedMeshFile::parse(const std::string& bytes, SkinnedMeshData& out, std::string& error,
                            const std::string& label) {
    out = {};
    Reader r(bytes);
    char magic[sizeof kMagic];
    char version = 0;
    if (!r.bytes(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof magic) != 0 || !r.bytes(&version, 1))
        return fail(error, label, "not a skinned mesh file (wrong magic)");
    // Whether char is signed or not, a byte such as 200 fails one of the two comparisons.
    if (version < 1 || version > kVersion)
        return fail(error, label,
                    "skinned mesh version " + std::to_string(int(version)) + " is not 1.." + std::to_string(int(kVersion)));
    uint32_t boneCount;
    if (!r.u32(boneCount) || boneCount == 0 || boneCount > kMaxBones)
        return fail(error, label, "bone count missing or not within 1..255");
    for (uint32_t b = 0; b < boneCount; ++b) {
        uint32_t length;
        // Checked before the string is allocated; a name has 1 to 256 bytes.
        if (!r.u32(length) || length == 0 || length > 256) return fail(error, label, "bad bone name length");
        std::string name(length, '\0');
        glm::mat4 m;
        bool ok = r.bytes(name.data(), length);
        for (int c = 0; c < 4 && ok; ++c)
            for (int k = 0; k < 4 && ok; ++k) ok = r.f32(m[c][k]);
        if (!ok) return fail(error, label, "truncated in bone " + std::to_string(b));
        // Name and matrix are added together, so bones and bindPoses keep the same length and
        // index.
        out.bones.push_back(std::move(name));
        out.bindPoses.push_back(m);
    }
    if (!readSurface(r, {out.mesh, out.boneIndices, out.boneWeights}, boneCount, "", error, label)) return false;
    // A file from before levels: the renderer draws the full mesh at every level.
    if (version >= 2 && !readLevels(r, out, error, label)) return false;
    // Leftover bytes mean the counts did not describe the whole file, so it is refused even though
    // everything before was readable.
    if (!r.done()) return fail(error, label, "trailing bytes after the triangles");
    return true;
}

bool SkinnedMeshFile::load(const std::filesystem::path& file, SkinnedMeshData& out, std::string& error,
                           const std::string& label) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail(error, label, "cannot be read");
    std::ostringstream s;
    s << in.rdbuf();
    return parse(s.str(), out, error, label);
}

// The temporary file sits beside the target, so the rename stays within one directory.
bool SkinnedMeshFile::save(const std::filesystem::path& file, const SkinnedMeshData& data, std::string& error) {
    std::error_code ec;
    // The error code is not looked at here: if the folder is missing, opening the temporary file
    // fails and the write below reports it.
    std::filesystem::create_directories(file.parent_path(), ec);
    // Per process: the release and sanitizer builds may write the same file at once.
    const std::filesystem::path temp = file.string() + ".tmp" + std::to_string(::getpid());
    {
        // The inner block ends the stream's life, so the file is closed before it is renamed.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        const std::string bytes = encode(data);
        if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())))
            return fail(error, file.string(), "cannot be written");
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) return fail(error, file.string(), "cannot be renamed into place: " + ec.message());
    return true;
}

} // namespace engine
