/*
 * Turns OBJ text into one indexed triangle mesh. load() reads the file and passes its text to
 * parse(), which goes through it line by line, collecting positions, uvs and normals in separate
 * lists. Face lines then combine entries of those lists into output vertices and triangles, so
 * data must come before the faces that use it. The result is built in a local mesh and moved to
 * the caller only on success, which leaves `out` untouched after an error.
 */
#include "engine/render/ObjParser.h"
#include "engine/core/DataFile.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>
#include <vector>

namespace engine {
namespace {

// Dropping '\r' as well lets files with Windows line ends parse like the others.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The views point into the caller's text, so they last only as long as it does; runs of blanks
// yield no empty words.
std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

// The copy is there because strtof needs a terminated string. The whole word must be used up, so
// "1.5x" is refused, and so is "1e999", which overflows to infinity.
bool toFloat(std::string_view s, float& out) {
    // strtof accepts what exporters write ("1e-05", "-0", "inf" is refused below).
    std::string text(s);
    char* end = nullptr;
    out = std::strtof(text.c_str(), &end);
    return end == text.c_str() + text.size() && !text.empty() && std::isfinite(out);
}

// Zero is refused because OBJ counts from 1, which leaves 0 free to mean "not given" in parse().
bool toIndex(std::string_view s, long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && out != 0;
}

} // namespace

bool ObjParser::parse(std::string_view text, const std::string& label, MeshData& out, std::string& error) {
    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec2> uvs;
    MeshData mesh;
    bool anyMissingNormal = false;
    // One output vertex per distinct (position, uv, normal) triple.
    std::map<std::tuple<long, long, long>, uint32_t> vertices;

    int lineNumber = 0;
    size_t start = 0;
    // Captures lineNumber by reference, so a message names the line being read at that moment;
    // counting starts at 1.
    auto fail = [&](const std::string& what) {
        error = label + ":" + std::to_string(lineNumber) + ": " + what;
        return false;
    };
    // Using <= lets empty text, or the empty piece after a final newline, pass through as one
    // blank line.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = trim(text.substr(start, end - start));
        start = end + 1;
        ++lineNumber;
        // A comment may follow data on the same line, so the rest is trimmed again before the
        // empty check.
        if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = trim(line.substr(0, hash));
        if (line.empty()) {
            if (end == text.size()) break;
            continue;
        }
        const auto w = words(line);
        const std::string_view key = w[0];
        if (key == "v" || key == "vn") {
            // Words past the third number, such as a w or vertex colours, are ignored.
            if (w.size() < 4) return fail("'" + std::string(key) + "' needs three numbers");
            glm::vec3 v;
            for (int i = 0; i < 3; ++i)
                if (!toFloat(w[static_cast<size_t>(i) + 1], v[i]))
                    return fail("'" + std::string(w[static_cast<size_t>(i) + 1]) + "' is not a number");
            (key == "v" ? positions : normals).push_back(v);
        } else if (key == "vt") {
            if (w.size() < 2) return fail("'vt' needs at least one number");
            glm::vec2 t(0.0f);
            // A lone u leaves v at 0, and a third coordinate is ignored.
            for (size_t i = 1; i < w.size() && i < 3; ++i)
                if (!toFloat(w[i], t[static_cast<int>(i) - 1])) return fail("'" + std::string(w[i]) + "' is not a number");
            uvs.push_back(t);
        } else if (key == "f") {
            if (w.size() < 4) return fail("a face needs at least three corners");
            std::vector<uint32_t> corners;
            for (size_t i = 1; i < w.size(); ++i) {
                // Up to three slash-separated indices; an empty middle one ("1//3") means no uv.
                long idx[3] = {0, 0, 0};
                std::string_view rest = w[i];
                // Parts land in the order position, uv, normal: "1//3" gives {1, 0, 3} and "7"
                // gives {7, 0, 0}.
                for (int part = 0; part < 3 && !rest.empty(); ++part) {
                    const size_t slash = rest.find('/');
                    const std::string_view piece = rest.substr(0, slash);
                    if (!piece.empty() && !toIndex(piece, idx[part]))
                        return fail("bad index '" + std::string(piece) + "' in '" + std::string(w[i]) + "'");
                    if (piece.empty() && part == 0) return fail("a corner without a position: '" + std::string(w[i]) + "'");
                    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
                }
                // Taken at this face, because negative indices count back from what has been read
                // up to here.
                const long counts[3] = {static_cast<long>(positions.size()), static_cast<long>(uvs.size()),
                                        static_cast<long>(normals.size())};
                static constexpr const char* kinds[3] = {"position", "uv", "normal"};
                for (int part = 0; part < 3; ++part) {
                    if (idx[part] == 0) continue;
                    // With 8 positions, -1 becomes 8 - 1 + 1 = 8 and -8 becomes 1, while -9
                    // becomes 0 and fails the range check below.
                    const long resolved = idx[part] > 0 ? idx[part] : counts[part] + idx[part] + 1;
                    if (resolved < 1 || resolved > counts[part])
                        return fail(std::string(kinds[part]) + " index " + std::to_string(idx[part]) + " is outside the " +
                                    std::to_string(counts[part]) + " given so far");
                    idx[part] = resolved;
                }
                // The key uses resolved indices, so "-1" and "8" find the same vertex when there
                // are 8 positions. A cube with flat normals shares 8 positions but ends up with 24
                // vertices, three per position.
                const auto k = std::make_tuple(idx[0], idx[1], idx[2]);
                auto it = vertices.find(k);
                if (it == vertices.end()) {
                    it = vertices.emplace(k, static_cast<uint32_t>(mesh.positions.size())).first;
                    mesh.positions.push_back(positions[static_cast<size_t>(idx[0] - 1)]);
                    mesh.uvs.push_back(idx[1] ? uvs[static_cast<size_t>(idx[1] - 1)] : glm::vec2(0.0f));
                    // The zero normal only holds the place, keeping the arrays the same length
                    // until computeNormals runs.
                    mesh.normals.push_back(idx[2] ? normals[static_cast<size_t>(idx[2] - 1)] : glm::vec3(0.0f));
                    anyMissingNormal = anyMissingNormal || idx[2] == 0;
                }
                corners.push_back(it->second);
            }
            // A face of n corners gives n - 2 triangles around the first corner, in the face's own
            // winding: a quad 0 1 2 3 becomes 0 1 2 and 0 2 3.
            for (size_t i = 1; i + 1 < corners.size(); ++i)
                mesh.indices.insert(mesh.indices.end(), {corners[0], corners[i], corners[i + 1]});
        } else if (key == "o" || key == "g" || key == "s" || key == "usemtl" || key == "mtllib" || key == "l" ||
                   key == "p") {
            // Names, smoothing groups, materials, lines and points do not change the triangles.
        } else {
            return fail("unknown line '" + std::string(key) + "'");
        }
        if (end == text.size()) break;
    }
    if (mesh.indices.empty()) {
        error = label + ": no faces";
        return false;
    }
    // A single corner without a normal is enough to run this over the whole mesh. It needs the
    // finished triangles, so it waits until after the loop.
    if (anyMissingNormal) mesh.computeNormals();
    mesh.computeBounds();
    out = std::move(mesh);
    return true;
}

bool ObjParser::load(const std::filesystem::path& file, MeshData& out, std::string& error, const std::string& label) {
    const std::string name = label.empty() ? file.string() : label;
    std::string problem;
    // `text` owns the characters that parse() views, so it has to live until that call returns.
    const auto text = DataFile::read(file, problem);
    if (!text) {
        error = name + ": cannot be read (" + problem + ")";
        return false;
    }
    return parse(*text, name, out, error);
}

} // namespace engine
