// Builds each character's skinned mesh and palette from its data file (tools/characters/*.json):
//   th_chargen ASSETS_DIR DATA.json...
// writes ASSETS_DIR/generated/characters/<name>.skin and .bmp for each and prints their sizes.
#include "tools/chargen/CharacterModel.h"
#include "tools/chargen/SkinBuilder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <unistd.h>

namespace {

// Writes to a temporary name in the same directory and then renames it over the target, so a
// reader finds either the old file or the new one, not a partly written one.
bool writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::error_code ec;
    // The error is not tested here: without the directory the stream fails to open, and the write
    // below returns false.
    std::filesystem::create_directories(file.parent_path(), ec);
    // Per process: the release and sanitizer builds may write the same file at once.
    const std::filesystem::path temp = file.string() + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return false;
    }
    std::filesystem::rename(temp, file, ec);
    return !ec;
}

// Returns 0 on success and 1 on failure, after printing the reason.
int generate(const std::filesystem::path& assets, const std::filesystem::path& input) {
    std::ifstream in(input);
    if (!in) {
        std::cerr << input.string() << ": cannot be read\n";
        return 1;
    }
    // The false turns exceptions off, so bad input comes back as a discarded value.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded()) {
        std::cerr << input.string() << ": not valid JSON\n";
        return 1;
    }
    chargen::CharacterModel model;
    std::string error;
    if (!model.load(doc, input.string(), error)) {
        std::cerr << error << "\n";
        return 1;
    }
    // The builder keeps a reference to the model, which must outlive it.
    chargen::SkinBuilder builder(model);
    std::vector<float> cells;
    const engine::SkinnedMeshData skin = builder.build(cells);
    // Only the stem is kept: `some/dir/guard.json` becomes `generated/characters/guard`, so inputs
    // with equal stems write to the same output.
    const std::string output = "generated/characters/" + input.stem().string();
    const std::filesystem::path base = assets / output;
    // The extension is appended rather than replaced, so a stem such as `a.b` stays whole. If the
    // picture fails, the skin is not attempted.
    if (!writeFile(base.string() + ".bmp", builder.palette()) ||
        !engine::SkinnedMeshFile::save(base.string() + ".skin", skin, error)) {
        std::cerr << base.string() << ": cannot be written " << error << "\n";
        return 1;
    }
    std::printf("%s: %zu triangles, %zu vertices, cell %.4f m", output.c_str(), skin.mesh.triangleCount(),
                skin.mesh.vertexCount(), static_cast<double>(cells[0]));
    // `cells` starts with the full mesh, so levels[0] pairs with cells[1] and prints as level 1.
    for (size_t l = 0; l < skin.levels.size(); ++l)
        std::printf("; level %zu: %zu triangles, cell %.4f m", l + 1, skin.levels[l].mesh.triangleCount(),
                    static_cast<double>(cells[l + 1]));
    std::printf("\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: th_chargen ASSETS_DIR DATA.json...\n";
        return 2;
    }
    int status = 0;
    // A failed file does not stop the rest; one failure is enough to make the exit status 1.
    for (int i = 2; i < argc; ++i) status |= generate(argv[1], argv[i]);
    return status;
}
