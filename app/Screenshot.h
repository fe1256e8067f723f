#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace app {

/// Reads the current GL back buffer (`width`×`height`, RGB) and writes it as a PNG, top row first.
/// False with `error` set when the file cannot be written.
bool saveBackBufferPng(const std::filesystem::path& file, int width, int height, std::string& error);

/// Writes tightly packed RGB rows (top row first) as a PNG; creates the file's folder.
bool writePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgb,
              std::string& error);

/// GL reads rows bottom-up; this turns them top-down.
void flipRows(std::vector<uint8_t>& pixels, int width, int height, int channels);

} // namespace app
