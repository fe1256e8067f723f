// Reads arbitrary bytes as a recorded run. The checksum would turn nearly every input away at once,
// so each input is also read resealed (its own checksum appended), which takes it to the parser of
// the frames and the path; whatever that accepts must encode and read back to the same recording.
#include "engine/input/InputRecording.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

uint64_t fnv(std::string_view bytes) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ull;
    return h;
}

void roundTrips(const engine::InputRecording& r) {
    std::string error;
    const auto again = engine::InputRecording::decode(r.encode(), error);
    if (!again || again->frames != r.frames || again->meta != r.meta || again->track.size() != r.track.size())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (auto r = engine::InputRecording::decode(bytes, error)) roundTrips(*r);
    std::string sealed(bytes);
    const uint64_t h = fnv(sealed);
    for (int i = 0; i < 8; ++i) sealed.push_back(static_cast<char>(h >> (8 * i)));
    if (auto r = engine::InputRecording::decode(sealed, error)) roundTrips(*r);
    return 0;
}
