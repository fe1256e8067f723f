/*
 * Builds a clip from a JSON description in two passes. parse() first checks the whole tree and
 * turns it into Nodes, refusing bad keys, values and lengths before a sample is made. renderNode()
 * then walks the tree, handing pitch, note length and noise salt down in a Context and getting
 * samples back in a Part; a node's repeats, filters, loop, volume and delay are applied on top of
 * its body. Either pass reports trouble by throwing Fail, which synthesize() turns into an Error.
 */
#include "engine/audio/AudioSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <set>

namespace engine {
namespace {

using Json = nlohmann::json;
constexpr double kRate = AudioSynth::kSampleRate;
// 120 s at 44100 samples a second is 5,292,000 samples.
constexpr size_t kMaxSamples = static_cast<size_t>(AudioSynth::kMaxSeconds * kRate);

// The order must match kWaveNames: parse() casts a name's index there straight to a Wave.
enum class Wave { Sine, Square, Saw, Triangle, Noise };
constexpr const char* kWaveNames[] = {"sine", "square", "saw", "triangle", "noise"};

struct Fail {
    std::string path;
    std::string message;
};

struct Node {
    enum class Kind { Tone, Mix, Sequence } kind = Kind::Tone;
    // tone
    Wave wave = Wave::Sine;
    double freq = 440, freqEnd = 0, duration = 0.25, attack = 0.005, decay = 0, sustain = 1, release = 0.02;
    double vibratoRate = 0, vibratoDepth = 0;
    uint64_t seed = 0;
    // every kind
    double volume = 1, lowpass = 0, highpass = 0, repeatGap = 0, repeatPitch = 1, delay = 0,
           loopCrossfade = 0.05;
    int repeat = 1;
    bool normalize = false, loop = false;
    // mix
    std::vector<Node> layers;
    // sequence
    struct Note {
        std::vector<double> freqs; // empty: a rest
        double beats = 1;
        double velocity = 1;
    };
    std::vector<Note> notes;
    double bpm = 120, gate = 0.9;
    std::vector<Node> instrument; // one node; a vector keeps Node a complete, copyable type
    double seconds = 0;           // written length, delay included (what rings past the end is not counted)
};

// A key read in parse() must also be listed in one of these sets, or a description that uses it is
// refused as having an unknown key.
const std::set<std::string> kCommonKeys = {"volume", "normalize",    "lowpass",     "highpass",
                                           "repeat", "repeatGap",    "repeatPitch", "delay",
                                           "loop",   "loopCrossfade"};
const std::set<std::string> kToneKeys = {"wave",        "freq",         "freqEnd", "duration",
                                         "attack",      "decay",        "sustain", "release",
                                         "vibratoRate", "vibratoDepth", "seed"};
const std::set<std::string> kMixKeys = {"layers", "freq"};
const std::set<std::string> kSequenceKeys = {"notes", "bpm", "gate", "instrument"};

std::string describe(const Json& j) {
    switch (j.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return "a boolean";
    case Json::value_t::string:
        return "a string";
    case Json::value_t::array:
        return "an array";
    case Json::value_t::object:
        return "an object";
    default:
        return "the number " + j.dump();
    }
}

std::string fmt(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
}

// Reads an optional number. Both bounds are inclusive, and a present value outside them is an
// error rather than being clamped; the fallback is returned unchecked.
double number(const Json& j, const char* key, const std::string& path, double fallback, double lo,
              double hi) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    const std::string at = path + "/" + key;
    if (!it->is_number()) throw Fail{at, "expected a number, got " + describe(*it)};
    const double v = it->get<double>();
    if (!std::isfinite(v) || v < lo || v > hi)
        throw Fail{at, "expected a number from " + fmt(lo) + " to " + fmt(hi) + ", got " + fmt(v)};
    return v;
}

bool flag(const Json& j, const char* key, const std::string& path, bool fallback) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_boolean()) throw Fail{path + "/" + key, "expected true or false, got " + describe(*it)};
    return it->get<bool>();
}

double midiToFreq(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

// "C4" = 60, "F#3", "Bb2", "C-1" = 0.
bool parseNoteName(const std::string& s, double& midi) {
    // Indexed from A, but octaves begin at C, which is why A and B hold the highest values.
    static const int kSemitones[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (s.size() < 2) return false;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    if (letter < 'A' || letter > 'G') return false;
    int semitone = kSemitones[letter - 'A'];
    size_t i = 1;
    // "F#3" is 5 + 1 = 6 semitones above C, giving 4 * 12 + 6 = 54. A flat may cross the octave:
    // "Cb4" gives 60 - 1 = 59, the same as "B3".
    if (s[i] == '#')
        ++semitone, ++i;
    else if (s[i] == 'b')
        --semitone, ++i;
    if (i >= s.size()) return false;
    size_t used = 0;
    int octave = 0;
    try {
        octave = std::stoi(s.substr(i), &used);
    } catch (...) {
        return false;
    }
    // Comparing the count of characters read with the length refuses trailing text such as "C4x".
    if (i + used != s.size() || octave < -1 || octave > 9) return false;
    midi = (octave + 1) * 12 + semitone;
    return true;
}

double pitchFreq(const Json& p, const std::string& at) {
    if (p.is_number()) {
        const double m = p.get<double>();
        // Note 135 is about 19.9 kHz, still below half the sample rate.
        if (!std::isfinite(m) || m < 0 || m > 135)
            throw Fail{at, "expected a MIDI note from 0 to 135, got " + fmt(m)};
        return midiToFreq(m);
    }
    double midi = 0;
    if (p.is_string() && parseNoteName(p.get<std::string>(), midi)) return midiToFreq(midi);
    throw Fail{at, "expected a MIDI note number or a note name like \"C4\", \"F#3\", got " +
                       (p.is_string() ? "\"" + p.get<std::string>() + "\"" : describe(p))};
}

uint64_t hashText(const std::string& s) {
    uint64_t h = 1469598103934665603ull; // FNV-1a
    // Reading bytes as unsigned keeps the hash of non-ASCII text the same whether or not char is
    // signed.
    for (unsigned char c : s)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

// Recurses into layers and instruments, extending path as it goes, so an error points at the exact
// place in the description. The kind follows from which key is present: "layers" makes a mix,
// "notes" a sequence, neither a tone.
Node parse(const Json& j, const std::string& path) {
    if (!j.is_object()) throw Fail{path, "expected an object describing a sound, got " + describe(j)};
    Node n;
    const bool hasLayers = j.contains("layers"), hasNotes = j.contains("notes");
    if (hasLayers && hasNotes) throw Fail{path, "a sound has either \"layers\" or \"notes\", not both"};
    n.kind = hasLayers ? Node::Kind::Mix : hasNotes ? Node::Kind::Sequence : Node::Kind::Tone;
    const auto& own = n.kind == Node::Kind::Tone  ? kToneKeys
                      : n.kind == Node::Kind::Mix ? kMixKeys
                                                  : kSequenceKeys;
    for (const auto& [key, value] : j.items()) {
        if (kCommonKeys.count(key) || own.count(key)) continue;
        const char* kind = n.kind == Node::Kind::Tone  ? "tone"
                           : n.kind == Node::Kind::Mix ? "mix of layers"
                                                       : "note sequence";
        throw Fail{path + "/" + key, "unknown key \"" + key + "\" for a " + kind};
    }

    n.volume = number(j, "volume", path, 1, 0, 4);
    n.normalize = flag(j, "normalize", path, false);
    n.lowpass = number(j, "lowpass", path, 0, 0, kRate / 2);
    n.highpass = number(j, "highpass", path, 0, 0, kRate / 2);
    n.repeat = static_cast<int>(number(j, "repeat", path, 1, 1, 1000));
    // The cast drops any fraction, so 2.5 becomes 2 and the comparison catches it.
    if (j.contains("repeat") && j["repeat"].get<double>() != n.repeat)
        throw Fail{path + "/repeat", "expected a whole number of bursts"};
    n.repeatGap = number(j, "repeatGap", path, 0, 0, AudioSynth::kMaxSeconds);
    n.repeatPitch = number(j, "repeatPitch", path, 1, 0.01, 100);
    n.delay = number(j, "delay", path, 0, 0, AudioSynth::kMaxSeconds);
    n.loop = flag(j, "loop", path, n.kind == Node::Kind::Sequence);
    n.loopCrossfade = number(j, "loopCrossfade", path, n.kind == Node::Kind::Sequence ? 0.0 : 0.05, 0, 1);

    switch (n.kind) {
    case Node::Kind::Tone: {
        if (auto it = j.find("wave"); it != j.end()) {
            if (!it->is_string()) throw Fail{path + "/wave", "expected a wave name, got " + describe(*it)};
            const std::string name = it->get<std::string>();
            auto found = std::find(std::begin(kWaveNames), std::end(kWaveNames), name);
            if (found == std::end(kWaveNames))
                throw Fail{path + "/wave",
                           "unknown wave \"" + name + "\" (sine, square, saw, triangle, noise)"};
            n.wave = static_cast<Wave>(found - std::begin(kWaveNames));
        }
        n.freq = number(j, "freq", path, 440, 1, kRate / 2);
        // Defaulting to the start frequency means no sweep.
        n.freqEnd = number(j, "freqEnd", path, n.freq, 1, kRate / 2);
        n.duration = number(j, "duration", path, 0.25, 0.001, AudioSynth::kMaxSeconds);
        n.attack = number(j, "attack", path, 0.005, 0, AudioSynth::kMaxSeconds);
        n.decay = number(j, "decay", path, 0, 0, AudioSynth::kMaxSeconds);
        n.sustain = number(j, "sustain", path, 1, 0, 1);
        n.release = number(j, "release", path, 0.02, 0, AudioSynth::kMaxSeconds);
        n.vibratoRate = number(j, "vibratoRate", path, 0, 0, 100);
        n.vibratoDepth = number(j, "vibratoDepth", path, 0, 0, 1);
        // Unseeded noise layers still differ from each other: the default seed is the node's place.
        n.seed = j.contains("seed") ? static_cast<uint64_t>(number(j, "seed", path, 0, 0, 4294967295.0))
                                    : hashText(path);
        break;
    }
    case Node::Kind::Mix: {
        // A mix's freq does not change its own sound; renderSequence() divides by it to find how
        // far to shift the layers for a note.
        n.freq = number(j, "freq", path, 440, 1, kRate / 2);
        const Json& layers = j["layers"];
        if (!layers.is_array() || layers.empty())
            throw Fail{path + "/layers", "expected a non-empty array of sounds, got " + describe(layers)};
        for (size_t i = 0; i < layers.size(); ++i)
            n.layers.push_back(parse(layers[i], path + "/layers/" + std::to_string(i)));
        break;
    }
    case Node::Kind::Sequence: {
        n.bpm = number(j, "bpm", path, 120, 1, 1000);
        n.gate = number(j, "gate", path, 0.9, 0.01, 16);
        n.instrument.push_back(j.contains("instrument") ? parse(j["instrument"], path + "/instrument")
                                                        : Node{});
        if (n.instrument[0].kind == Node::Kind::Sequence)
            throw Fail{path + "/instrument", "an instrument is a tone or a mix, not a sequence"};
        const Json& notes = j["notes"];
        if (!notes.is_array() || notes.empty() || notes.size() > 10000)
            throw Fail{path + "/notes", "expected an array of [pitch, beats] notes, got " + describe(notes)};
        for (size_t i = 0; i < notes.size(); ++i) {
            const std::string at = path + "/notes/" + std::to_string(i);
            const Json& note = notes[i];
            if (!note.is_array() || note.size() < 2 || note.size() > 3)
                throw Fail{at, "expected [pitch, beats] or [pitch, beats, velocity], got " + describe(note)};
            Node::Note out;
            const Json& p = note[0];
            // A rest leaves freqs empty but still takes up its beats. An empty chord array ends up
            // the same way.
            const bool rest = p.is_null() || (p.is_string() && (p == "-" || p == "rest"));
            if (p.is_array()) {
                for (size_t k = 0; k < p.size(); ++k)
                    out.freqs.push_back(pitchFreq(p[k], at + "/0/" + std::to_string(k)));
            } else if (!rest) {
                out.freqs.push_back(pitchFreq(p, at + "/0"));
            }
            if (!note[1].is_number() || !(note[1].get<double>() > 0) || note[1].get<double>() > 1000)
                throw Fail{at + "/1", "expected a length in beats above 0, got " + describe(note[1])};
            out.beats = note[1].get<double>();
            if (note.size() == 3) {
                if (!note[2].is_number() || note[2].get<double>() < 0 || note[2].get<double>() > 1)
                    throw Fail{at + "/2", "expected a velocity from 0 to 1, got " + describe(note[2])};
                out.velocity = note[2].get<double>();
            }
            n.notes.push_back(std::move(out));
        }
        break;
    }
    }
    // Refuse an overlong description before rendering any of it.
    double body = n.duration;
    // For a mix, each layer's seconds already include its own repeats and delay, so the longest
    // layer sets the length.
    if (n.kind == Node::Kind::Mix) {
        body = 0;
        for (const auto& layer : n.layers)
            body = std::max(body, layer.seconds);
    } else if (n.kind == Node::Kind::Sequence) {
        body = 0;
        for (const auto& note : n.notes)
            body += note.beats * 60.0 / n.bpm;
    }
    // Three bursts of 0.25 s with a gap of 0.1 s take 0.75 + 0.2 = 0.95 s; a loop also counts the
    // gap after the last burst, giving 1.05 s. The time a loop crossfade takes away is not
    // subtracted, and notes ringing past the end are not counted, so rendering checks lengths
    // again.
    n.seconds = n.repeat * body + (n.repeat - 1 + (n.loop ? 1 : 0)) * n.repeatGap + n.delay;
    if (n.seconds > AudioSynth::kMaxSeconds)
        throw Fail{path, "the clip would be longer than " + fmt(AudioSynth::kMaxSeconds) + " s"};
    return n;
}

struct Context {
    double pitch = 1;  // frequency factor (instrument notes, repeat pitch)
    double gate = -1;  // > 0: every tone sounds this long (an instrument playing a note)
    uint64_t salt = 0; // varies noise between repeats and notes
};

struct Part {
    std::vector<float> samples;
    size_t nominal = 0; // where the next thing in a row begins; samples may ring on past it
};

size_t toSamples(double seconds) {
    return static_cast<size_t>(std::llround(seconds * kRate));
}

// Rendering does not carry paths, so this error has an empty one.
void checkLength(size_t samples) {
    if (samples > kMaxSamples)
        throw Fail{"", "the clip would be longer than " + fmt(AudioSynth::kMaxSeconds) + " s"};
}

void addInto(std::vector<float>& to, const std::vector<float>& from, size_t at, float scale = 1.0f) {
    // Checked before the resize, so an overlong result is refused before memory is taken for it.
    checkLength(at + from.size());
    if (to.size() < at + from.size()) to.resize(at + from.size(), 0.0f);
    for (size_t i = 0; i < from.size(); ++i)
        to[at + i] += from[i] * scale;
}

// Scrambles a number so that neighbouring salts, such as those of bursts 1 and 2, start unrelated
// noise.
uint64_t splitmix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Band-limits the jumps of saw and square waves (polyBLEP), so high notes don't turn to hiss.
double blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

Part renderNode(const Node& n, const Context& c);

Part renderTone(const Node& n, const Context& c) {
    const double length = c.gate > 0 ? c.gate : n.duration;
    const size_t count = std::max<size_t>(1, toSamples(length));
    checkLength(count);
    std::vector<float> out(count);
    const double f0 = n.freq * c.pitch, f1 = n.freqEnd * c.pitch;
    // Multiplying by this factor once per sample takes f0 to f1 over the burst: from 440 to 220 Hz
    // in 11025 samples it is 0.5 to the power 1/11025.
    const double sweep = f0 == f1 ? 1.0 : std::pow(f1 / f0, 1.0 / static_cast<double>(count));
    // The release lies inside the burst, and is cut to the burst's length so that it cannot start
    // before time 0.
    const double release = std::min(n.release, length), releaseStart = length - release;
    // Decay and release fall fast at first and then slower, as struck and plucked things do.
    auto fall = [](double x) { return (1.0 - x) * (1.0 - x); };
    auto level = [&](double t) {
        // With a zero attack or decay its test is never true, so neither division is by zero.
        if (t < n.attack) return t / n.attack;
        if (t < n.attack + n.decay) return n.sustain + (1.0 - n.sustain) * fall((t - n.attack) / n.decay);
        return n.sustain;
    };
    // The release falls from the level actually reached, not from sustain. With attack 0.2 s,
    // length 0.15 s and release 0.05 s it starts at 0.1 s from level 0.5, so the sound does not
    // jump.
    const double releaseLevel = level(releaseStart);
    uint64_t rng = splitmix(n.seed ^ splitmix(c.salt));
    double phase = 0.0, f = f0;
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env = t < releaseStart ? level(t)
                           : release > 0    ? releaseLevel * fall((t - releaseStart) / release)
                                            : 0.0;
        double freq = f;
        if (n.vibratoDepth > 0)
            freq *= 1.0 + n.vibratoDepth * std::sin(2.0 * std::numbers::pi * n.vibratoRate * t);
        // The cap keeps the two ranges in blep() from overlapping and lets one subtraction wrap
        // the phase below.
        const double dt = std::min(freq / kRate, 0.45);
        double s = 0.0;
        switch (n.wave) {
        case Wave::Sine:
            s = std::sin(2.0 * std::numbers::pi * phase);
            break;
        case Wave::Square: {
            s = phase < 0.5 ? 1.0 : -1.0;
            // A square jumps up at phase 0 and down at 0.5, so the second correction is shifted by
            // half a cycle and subtracted.
            s += blep(phase, dt) - blep(std::fmod(phase + 0.5, 1.0), dt);
            break;
        }
        case Wave::Saw:
            s = 2.0 * phase - 1.0 - blep(phase, dt);
            break;
        case Wave::Triangle:
            // Runs from -1 at phase 0 to 1 at 0.5 and back. It has corners but no jumps, so it
            // gets no blep() correction.
            s = 1.0 - 4.0 * std::abs(phase - 0.5);
            break;
        case Wave::Noise: {
            rng ^= rng << 13, rng ^= rng >> 7, rng ^= rng << 17; // xorshift64
            // Keeps the top 53 bits, as many as a double holds exactly, and maps them to the range
            // from -1 up to but not including 1.
            s = static_cast<double>(rng >> 11) * (2.0 / 9007199254740992.0) - 1.0;
            break;
        }
        }
        out[i] = static_cast<float>(s * env);
        // Adding up small steps, instead of computing phase from time, keeps the wave continuous
        // while sweep or vibrato changes the frequency.
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;
        f *= sweep;
    }
    return {std::move(out), count};
}

// Lays the notes out on a beat grid. The nominal length is the written beats alone, while out may
// grow past it when the last notes ring on.
Part renderSequence(const Node& n, const Context& c) {
    const double beatSeconds = 60.0 / n.bpm;
    const Node& instrument = n.instrument[0];
    double beats = 0;
    for (const auto& note : n.notes)
        beats += note.beats;
    const size_t nominal = toSamples(beats * beatSeconds);
    checkLength(nominal);
    std::vector<float> out(nominal, 0.0f);
    double at = 0;
    for (size_t i = 0; i < n.notes.size(); ++i) {
        const auto& note = n.notes[i];
        const double seconds = note.beats * beatSeconds;
        for (double freq : note.freqs) {
            // A note at 880 Hz on an instrument of 440 Hz doubles its pitch; one beat at 120 bpm
            // with gate 0.9 sounds for 0.45 s. The salt depends on the note's index, so the notes
            // of a chord share it.
            Context ic{c.pitch * freq / instrument.freq, seconds * n.gate, splitmix(c.salt + i)};
            // The start is computed from the running beat count, so rounding to whole samples does
            // not add up over a long sequence.
            addInto(out, renderNode(instrument, ic).samples, toSamples(at * beatSeconds),
                    static_cast<float>(note.velocity));
        }
        at += note.beats;
    }
    return {std::move(out), nominal};
}

Part renderBody(const Node& n, const Context& c) {
    switch (n.kind) {
    case Node::Kind::Tone:
        return renderTone(n, c);
    case Node::Kind::Sequence:
        return renderSequence(n, c);
    case Node::Kind::Mix:
        break;
    }
    std::vector<float> out;
    // Every layer starts at 0, because its delay is already in its samples as leading silence.
    // Passing c on unchanged lets a note's pitch and gate reach the tones inside.
    for (const auto& layer : n.layers)
        addInto(out, renderNode(layer, c).samples, 0);
    const size_t nominal = out.size();
    return {std::move(out), nominal};
}

void onePole(std::vector<float>& s, double cutoff, bool high) {
    // The share of the way low moves towards each input: about 0.13 for a cutoff of 1000 Hz. The
    // high-pass keeps what is left after taking low away.
    const double a = 1.0 - std::exp(-2.0 * std::numbers::pi * cutoff / kRate);
    double low = 0.0;
    for (float& x : s) {
        low += a * (x - low);
        x = static_cast<float>(high ? x - low : low);
    }
}

// Makes the clip seamless when played looped (see the header).
void makeLoop(std::vector<float>& s, size_t nominal, double crossfadeSeconds) {
    if (nominal == 0) return;
    // The modulo folds tails longer than the loop itself: with nominal 100, sample 250 is added at
    // 50.
    for (size_t i = nominal; i < s.size(); ++i)
        s[(i - nominal) % nominal] += s[i];
    s.resize(nominal);
    // At most half the loop, so the faded head and tail do not overlap. 1000 samples with a fade
    // of 100 leave 900.
    const size_t fade = std::min(toSamples(crossfadeSeconds), nominal / 2);
    if (fade == 0) return;
    // The last `fade` samples fade out while the first `fade` fade in over them; the clip then starts
    // just after the fade-in, so its end runs on into its start without a step.
    std::vector<float> out(s.begin() + static_cast<std::ptrdiff_t>(fade),
                           s.end() - static_cast<std::ptrdiff_t>(fade));
    for (size_t j = 0; j < fade; ++j) {
        // The squares of the sine and cosine add up to 1, which holds the power steady when the
        // two ends are unrelated.
        const double theta =
            (static_cast<double>(j) + 0.5) / static_cast<double>(fade) * std::numbers::pi / 2.0;
        out.push_back(static_cast<float>(s[nominal - fade + j] * std::cos(theta) + s[j] * std::sin(theta)));
    }
    s = std::move(out);
}

Part renderNode(const Node& n, const Context& c) {
    std::vector<float> out;
    size_t nominal = 0, start = 0;
    double pitch = c.pitch;
    for (int k = 0; k < n.repeat; ++k) {
        Part burst = renderBody(n, Context{pitch, c.gate, splitmix(c.salt ^ static_cast<uint64_t>(k + 1))});
        addInto(out, burst.samples, start);
        // The next burst is placed after the nominal end, so what rings past it overlaps that
        // burst instead of pushing it back.
        nominal = start + burst.nominal;
        start = nominal + toSamples(n.repeatGap);
        pitch *= n.repeatPitch;
    }
    if (n.loop) nominal = start; // the gap after the last burst too, so the rhythm runs on across the loop
    checkLength(nominal);
    // Only a loop's trailing gap can make out too short here; makeLoop() needs all nominal samples
    // present.
    if (out.size() < nominal) out.resize(nominal, 0.0f);
    // Filters run over the joined bursts, so their state carries from one to the next, and before
    // the peak is measured, so normalize works on the filtered level.
    if (n.lowpass > 0) onePole(out, n.lowpass, false);
    if (n.highpass > 0) onePole(out, n.highpass, true);
    if (n.loop) makeLoop(out, nominal, n.loopCrossfade);
    float peak = 0.0f;
    for (float s : out)
        peak = std::max(peak, std::abs(s));
    // A peak of 0.5 with volume 0.8 gives a scale of 1.6. A silent node gets 0, avoiding a
    // division by zero.
    const double scale = n.normalize ? (peak > 0 ? n.volume / peak : 0.0) : n.volume;
    for (float& s : out)
        s = static_cast<float>(s * scale);
    // Added last, so the delay is neither repeated with the bursts nor folded into the loop.
    if (n.delay > 0) out.insert(out.begin(), toSamples(n.delay), 0.0f);
    checkLength(out.size());
    // Taken before the move: braced values are evaluated left to right, so out would already be
    // emptied.
    const size_t size = out.size();
    return {std::move(out), size};
}

} // namespace

std::shared_ptr<AudioClip> AudioSynth::synthesize(const nlohmann::json& description, Error& error) {
    try {
        const Node root = parse(description, "");
        std::vector<float> mix = renderNode(root, Context{}).samples;
        float peak = 0.0f;
        for (float s : mix)
            peak = std::max(peak, std::abs(s));
        // A peak of 2.5 scales everything by 0.4, keeping the balance between sounds; a quieter
        // mix is not raised.
        const float scale = peak > 1.0f ? 1.0f / peak : 1.0f; // never clip: turn the whole clip down
        std::vector<int16_t> samples(mix.size());
        for (size_t i = 0; i < mix.size(); ++i)
            samples[i] =
                static_cast<int16_t>(std::lround(std::clamp(mix[i] * scale, -1.0f, 1.0f) * 32767.0f));
        char name[32];
        // The same description always gets the same name. Object keys are dumped in sorted order,
        // so the order they were written in does not matter.
        std::snprintf(name, sizeof name, "synth:%016llx",
                      static_cast<unsigned long long>(hashText(description.dump())));
        return std::make_shared<AudioClip>(kSampleRate, 1, std::move(samples), name, description);
    } catch (const Fail& f) {
        error = {f.path, f.message};
        return nullptr;
    }
}

} // namespace engine
