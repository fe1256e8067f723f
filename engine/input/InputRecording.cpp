/*
 * Turns an input recording into a compact byte string and back, and keeps it in files. encode
 * writes a header, the frames as changes against the frame before, the path and a checksum. decode
 * checks kind, version, checksum and input layout in that order, then reads the rest in the order
 * it was written. Writer and Reader are two halves of one format, so a change to one needs the
 * matching change to the other. Reader keeps its first error, which lets decode read on and look
 * at ok() only where a bad value would matter.
 */
#include "engine/input/InputRecording.h"

#include "engine/core/DataFile.h"
#include "engine/input/InputBindings.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <system_error>

namespace engine {
namespace {

constexpr char kMagic[4] = {'T', 'H', 'R', 'P'};

// What changed in a frame against the one before; a record of 0 is a run of unchanged frames.
enum : uint8_t {
    // One bit per part that follows the flag byte, in this order: a frame where only dt and held
    // changed starts with 1 + 4 = 5. Bit 0x80 is unused, and readFrame refuses it. Other values or
    // another order would make stored recordings unreadable, so they need a new kFormatVersion.
    kDt = 1,
    kAxes = 2,
    kHeld = 4,
    kDown = 8,
    kUp = 16,
    kAny = 32,
    kCommands = 64,
};

// FNV-1a over 64 bits, wrapping on overflow. Passing an earlier result as h continues it: fnv("b",
// fnv("a")) equals fnv("ab").
uint64_t fnv(std::string_view bytes, uint64_t h = 0xcbf29ce484222325ull) {
    for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ull;
    return h;
}

class Writer {
public:
    void byte(uint8_t b) { out_.push_back(static_cast<char>(b)); }
    // Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC
    // 0x02, and anything below 128 takes one byte.
    void varint(uint64_t v) {
        while (v >= 0x80) {
            byte(static_cast<uint8_t>(v | 0x80));
            v >>= 7;
        }
        byte(static_cast<uint8_t>(v));
    }
    // Folds the sign into the lowest bit so that small negative numbers stay short too: 0, -1, 1,
    // -2 become 0, 1, 2, 3. Cast directly, -1 would take ten bytes.
    void signedVarint(int64_t v) { varint((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63)); }
    // Lowest byte first, whatever the machine's own order. The checksum needs a fixed length,
    // since decode cuts it off the end as the last 8 bytes.
    void fixed(uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) byte(static_cast<uint8_t>(v >> (8 * i)));
    }
    void real(float f) { fixed(std::bit_cast<uint32_t>(f), 4); }
    void text(std::string_view s) {
        varint(s.size());
        out_.append(s);
    }
    std::string& bytes() { return out_; }

private:
    std::string out_;
};

// Reads what Writer wrote; the first problem sticks, and every later read returns zero.
class Reader {
public:
    explicit Reader(std::string_view in) : in_(in) {}
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    void fail(std::string why) {
        if (ok()) error_ = std::move(why);
    }
    size_t left() const { return in_.size() - at_; }

    uint8_t byte() {
        if (!ok()) return 0;
        if (at_ >= in_.size()) {
            fail("it is cut off");
            return 0;
        }
        return static_cast<uint8_t>(in_[at_++]);
    }
    uint64_t varint() {
        uint64_t v = 0;
        // Ten bytes at most (shifts 0 to 63), so an endless chain of bytes with the top bit set
        // becomes an error. When byte() fails, its 0 ends the number early, so callers must look
        // at ok() before they use the result.
        for (int shift = 0; shift < 64 && ok(); shift += 7) {
            const uint8_t b = byte();
            v |= static_cast<uint64_t>(b & 0x7f) << shift;
            if ((b & 0x80) == 0) return v;
        }
        fail("a number in it is malformed");
        return 0;
    }
    int64_t signedVarint() {
        const uint64_t z = varint();
        return static_cast<int64_t>(z >> 1) ^ -static_cast<int64_t>(z & 1);
    }
    uint64_t fixed(int bytes) {
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(byte()) << (8 * i);
        return v;
    }
    float real() {
        const float f = std::bit_cast<float>(static_cast<uint32_t>(fixed(4)));
        // Infinity and NaN are refused even when the checksum matches, so no such value gets into
        // a decoded frame.
        if (!std::isfinite(f)) fail("a value in it is not a number");
        return ok() ? f : 0.0f;
    }
    /// A count no larger than `limit`, nor than the bytes left (each item takes one at least).
    size_t count(size_t limit, const char* what) {
        const uint64_t n = varint();
        if (ok() && (n > limit || n > left())) fail(std::string("it holds too many ") + what);
        return ok() ? static_cast<size_t>(n) : 0;
    }
    std::string text() {
        // On failure n is 0, so the text is empty and at_ stays inside the input; otherwise count
        // has made sure that n bytes are left.
        const size_t n = count(InputRecording::kMaxText, "bytes in one text");
        std::string s(in_.substr(at_, n));
        at_ += n;
        return s;
    }

private:
    std::string_view in_;
    size_t at_ = 0;
    std::string error_;
};

uint32_t mask(uint64_t v, Reader& r) {
    if (v > 0xffffffffull) r.fail("a button mask in it is out of range");
    return static_cast<uint32_t>(v);
}

// Writes one frame as a flag byte and the parts that differ from the frame before. Both frames
// need the same number of values and raws, at most kMaxAxes, since they are compared index by
// index and a change of raw i takes bit 8 + i.
void writeFrame(Writer& w, const InputRecording::Frame& f, const InputRecording::Frame& before) {
    uint32_t axesChanged = 0; // bit i: value i, bit 8+i: raw i
    for (size_t i = 0; i < f.values.size(); ++i) {
        if (std::bit_cast<uint32_t>(f.values[i]) != std::bit_cast<uint32_t>(before.values[i])) axesChanged |= 1u << i;
        if (std::bit_cast<uint32_t>(f.raws[i]) != std::bit_cast<uint32_t>(before.raws[i])) axesChanged |= 1u << (8 + i);
    }
    uint8_t flags = 0;
    if (std::bit_cast<uint32_t>(f.dt) != std::bit_cast<uint32_t>(before.dt)) flags |= kDt;
    if (axesChanged) flags |= kAxes;
    if (f.held != before.held) flags |= kHeld;
    if (f.down != before.down) flags |= kDown;
    if (f.up != before.up) flags |= kUp;
    if (f.anyHeld != before.anyHeld || f.anyDown != before.anyDown) flags |= kAny;
    if (!f.commands.empty()) flags |= kCommands;
    w.byte(flags);
    if (flags & kDt) w.real(f.dt);
    if (flags & kAxes) {
        w.varint(axesChanged);
        for (size_t i = 0; i < f.values.size(); ++i)
            if (axesChanged & (1u << i)) w.real(f.values[i]);
        for (size_t i = 0; i < f.raws.size(); ++i)
            if (axesChanged & (1u << (8 + i))) w.real(f.raws[i]);
    }
    if (flags & kHeld) w.varint(f.held);
    if (flags & kDown) w.varint(f.down);
    if (flags & kUp) w.varint(f.up);
    if (flags & kAny) w.byte(static_cast<uint8_t>((f.anyHeld ? 1 : 0) | (f.anyDown ? 2 : 0)));
    if (flags & kCommands) {
        w.varint(f.commands.size());
        for (const auto& c : f.commands) w.text(c);
    }
}

// Reads one record into `f` (which holds the frame before): the frames it stands for, 0 on error.
size_t readFrame(Reader& r, InputRecording::Frame& f, int axes) {
    const uint8_t flags = r.byte();
    // Commands belong to a single frame, so they must not carry over from the frame before as the
    // other fields do.
    f.commands.clear();
    if (flags == 0) { // a run: a few bytes may stand for many frames, so it is bounded by the frame limit only
        const uint64_t run = r.varint();
        if (run == 0 || run > InputRecording::kMaxFrames) r.fail("a run of frames in it is out of range");
        return r.ok() ? static_cast<size_t>(run) : 0;
    }
    if (flags & 0x80) r.fail("a frame in it is malformed");
    if (flags & kDt) f.dt = r.real();
    if (flags & kAxes) {
        const uint64_t changed = r.varint();
        // With 2 axes only bits 0, 1, 8 and 9 may be set: the first test catches bit 10 and up,
        // the second bits 2 to 7.
        if (changed >> (8 + axes) || ((changed & 0xff) >> axes)) r.fail("a frame in it names an axis past the last");
        for (int i = 0; i < axes; ++i)
            if (changed & (1u << i)) f.values[static_cast<size_t>(i)] = r.real();
        for (int i = 0; i < axes; ++i)
            if (changed & (1u << (8 + i))) f.raws[static_cast<size_t>(i)] = r.real();
    }
    if (flags & kHeld) f.held = mask(r.varint(), r);
    if (flags & kDown) f.down = mask(r.varint(), r);
    if (flags & kUp) f.up = mask(r.varint(), r);
    if (flags & kAny) {
        const uint8_t any = r.byte();
        f.anyHeld = any & 1;
        f.anyDown = any & 2;
    }
    if (flags & kCommands) {
        const size_t n = r.count(InputRecording::kMaxEntries, "commands in one frame");
        for (size_t i = 0; i < n && r.ok(); ++i) f.commands.push_back(r.text());
    }
    return r.ok() ? 1 : 0;
}

// The path in millimetres and hundredths of a degree, each sample as the change from the one before.
void writeTrack(Writer& w, const std::vector<InputRecording::Sample>& track) {
    w.varint(track.size());
    int64_t last[4] = {0, 0, 0, 0};
    for (const auto& s : track) {
        const float parts[4] = {s.position.x * 1000.0f, s.position.y * 1000.0f, s.position.z * 1000.0f,
                                s.yaw * 100.0f};
        for (int i = 0; i < 4; ++i) {
            // A part that is not finite is stored as 0, because llround has no usable result for
            // it.
            const int64_t q = std::isfinite(parts[i]) ? static_cast<int64_t>(std::llround(parts[i])) : 0;
            // The difference is taken between rounded values, so rounding errors do not add up
            // along the path: x = 1.234 and then 1.250 are written as 1234 and 16.
            w.signedVarint(q - last[i]);
            last[i] = q;
        }
    }
}

void readTrack(Reader& r, std::vector<InputRecording::Sample>& track) {
    const size_t n = r.count(InputRecording::kMaxTrack, "path samples");
    track.reserve(n);
    int64_t last[4] = {0, 0, 0, 0};
    for (size_t k = 0; k < n && r.ok(); ++k) {
        // Every sample lies within 2^40 of zero, so no step between two is longer than 2^41: a longer
        // one is damage, refused before it is added (the sum could leave the integer's range).
        constexpr int64_t kLimit = int64_t{1} << 40;
        for (auto& q : last) {
            const int64_t step = r.signedVarint();
            if (step > 2 * kLimit || step < -2 * kLimit || q + step > kLimit || q + step < -kLimit) {
                r.fail("a path sample in it is out of range");
                break;
            }
            q += step;
        }
        track.push_back({glm::vec3(static_cast<float>(last[0]) / 1000.0f, static_cast<float>(last[1]) / 1000.0f,
                                   static_cast<float>(last[2]) / 1000.0f),
                         static_cast<float>(last[3]) / 100.0f});
    }
}

// Stands in as the frame before the first one. encode and decode must both start from these zeros,
// or the first record's changes would be applied to different values.
InputRecording::Frame emptyFrame(size_t axes) {
    InputRecording::Frame f;
    f.values.assign(axes, 0.0f);
    f.raws.assign(axes, 0.0f);
    return f;
}

} // namespace

uint64_t InputRecording::currentLayoutHash() {
    // The newline marks where a name ends, so the names ab, c and a, bc give different hashes. The
    // word between the two lists does the same for a name that moves from the last axis to the
    // first button.
    uint64_t h = fnv("axes");
    for (const auto& a : axisBindings()) h = fnv(std::string(a.name) + '\n', h);
    h = fnv("buttons", h);
    for (const auto& b : buttonBindings()) h = fnv(std::string(b.name) + '\n', h);
    return h;
}

std::string InputRecording::encode() const {
    Writer w;
    w.bytes().append(kMagic, sizeof kMagic);
    w.fixed(kFormatVersion, 4);
    w.fixed(layoutHash, 8);
    w.text(gameStamp);
    w.varint(meta.size());
    for (const auto& [key, value] : meta) {
        w.text(key);
        w.text(value);
    }
    const size_t axes = frames.empty() ? 0 : frames.front().values.size();
    w.varint(axes);
    w.varint(frames.size());
    Frame before = emptyFrame(axes);
    for (size_t i = 0; i < frames.size();) {
        const Frame& f = frames[i];
        if (f == before && f.commands.empty()) {
            // Frames A, A, A, B (A not being the zero frame) become a record for A, a run of 2 and
            // a record for B. The frame compared against has no commands, so a frame that brings
            // some ends the run.
            size_t run = 1;
            while (i + run < frames.size() && frames[i + run] == before) ++run;
            w.byte(0);
            w.varint(run);
            i += run;
            continue;
        }
        writeFrame(w, f, before);
        before = f;
        // Otherwise a following frame with the same picture and no commands would not match, and
        // no run could start there.
        before.commands.clear();
        ++i;
    }
    writeTrack(w, track);
    // Covers everything written so far, magic and version included, so it has to come last.
    w.fixed(fnv(w.bytes()), 8);
    return std::move(w.bytes());
}

std::optional<InputRecording> InputRecording::decode(std::string_view bytes, std::string& error) {
    if (bytes.size() < sizeof kMagic + 4 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        error = "not a replay file";
        return std::nullopt;
    }
    Reader r(bytes.substr(sizeof kMagic));
    // The version is looked at before the checksum, so a file in another format gets a message
    // about its format rather than about damage.
    const auto version = static_cast<uint32_t>(r.fixed(4));
    if (version != kFormatVersion) {
        error = "made by another build of the game (replay format " + std::to_string(version) +
                ", this build reads format " + std::to_string(kFormatVersion) + ")";
        return std::nullopt;
    }
    // The length is tested first: with fewer than 16 bytes, the body length worked out below would
    // wrap around to a huge number.
    if (bytes.size() < sizeof kMagic + 4 + 8 ||
        fnv(bytes.substr(0, bytes.size() - 8)) != Reader(bytes.substr(bytes.size() - 8)).fixed(8)) {
        error = "damaged (its checksum does not match)";
        return std::nullopt;
    }
    Reader body(bytes.substr(sizeof kMagic + 4, bytes.size() - sizeof kMagic - 4 - 8));
    InputRecording rec;
    rec.layoutHash = body.fixed(8);
    if (body.ok() && rec.layoutHash != currentLayoutHash()) {
        error = "made by another build of the game (its input actions differ)";
        return std::nullopt;
    }
    rec.gameStamp = body.text();
    const size_t entries = body.count(kMaxEntries, "entries");
    for (size_t i = 0; i < entries && body.ok(); ++i) {
        std::string key = body.text();
        rec.meta[key] = body.text();
    }
    const size_t axes = body.count(kMaxAxes, "axes");
    if (body.ok() && axes != 0 && static_cast<int>(axes) != static_cast<int>(axisBindings().size()))
        body.fail("its axes differ from this build's");
    // Read without count(), which asks for one byte per item: a run of 600 unchanged frames takes
    // only three bytes.
    const uint64_t frameCount = body.varint();
    if (body.ok() && frameCount > kMaxFrames) body.fail("it holds too many frames");
    Frame f = emptyFrame(axes);
    while (body.ok() && rec.frames.size() < frameCount) {
        const size_t n = readFrame(body, f, static_cast<int>(axes));
        // A run may not reach past the announced number: with 10 frames announced and 8 read, a
        // run of 3 is refused.
        if (body.ok() && (n == 0 || rec.frames.size() + n > frameCount)) body.fail("its frames do not add up");
        for (size_t i = 0; i < n && body.ok(); ++i) {
            rec.frames.push_back(f);
            f.commands.clear();
        }
    }
    readTrack(body, rec.track);
    if (body.ok() && body.left() != 0) body.fail("it has bytes past its end");
    if (!body.ok()) {
        error = "damaged (" + body.error() + ")";
        return std::nullopt;
    }
    return rec;
}

bool InputRecording::save(const std::filesystem::path& file, std::string& error) const {
    std::error_code ec;
    // A failure here is not reported by itself: without the folder the stream below cannot open,
    // and that gives the error.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    const std::filesystem::path temporary = file.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        const std::string bytes = encode();
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            error = "cannot write " + temporary.string();
            return false;
        }
    }
    // The stream went out of scope with the block above and is closed by now, which matters
    // because some systems refuse to rename an open file.
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        error = "cannot replace " + file.string() + ": " + ec.message();
        return false;
    }
    return true;
}

std::optional<InputRecording> InputRecording::load(const std::filesystem::path& file, std::string& error,
                                                   std::string_view expectedStamp) {
    std::string why;
    const auto bytes = DataFile::read(file, why, kMaxBytes);
    if (!bytes) {
        error = file.string() + ": " + why;
        return std::nullopt;
    }
    auto rec = decode(*bytes, why);
    if (!rec) {
        error = file.string() + ": " + why;
        return std::nullopt;
    }
    if (!expectedStamp.empty() && rec->gameStamp != expectedStamp) {
        error = file.string() + ": made by another build of the game";
        return std::nullopt;
    }
    return rec;
}

std::string InputRecording::metaOr(const std::string& key, const std::string& fallback) const {
    auto it = meta.find(key);
    return it == meta.end() ? fallback : it->second;
}

} // namespace engine
