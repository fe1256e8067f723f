#pragma once

#include "engine/audio/AudioClip.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace engine {

/// Makes clips from JSON descriptions, so the game ships its sounds without sample files. Output is
/// 44.1 kHz mono 16-bit, deterministic (noise is seeded), and never clips (a mix that would peak above
/// full scale is scaled down as a whole).
///
/// A description is one of three kinds of node; every key is optional and every key is checked.
///
/// Tone: {"wave": "sine|square|saw|triangle|noise", "freq": 440 (Hz), "freqEnd": 220 (Hz; an exponential
///   sweep over each burst, default = freq), "duration": 0.25 (s, one burst including its release),
///   "attack": 0.005 (s, linear), "decay": 0 (s), "sustain": 1 (level 0..1), "release": 0.02 (s, the end of
///   the burst; decay and release fall on a curve, fast first),
///   "vibratoRate": 0 (Hz), "vibratoDepth": 0 (fraction of freq, 0.02 = ±2 %), "seed": n (noise)}
/// Mix: {"layers": [node, …], "freq": 440 (the reference pitch when used as an instrument)}
/// Sequence: {"notes": [[pitch, beats], [pitch, beats, velocity], …], "bpm": 120, "gate": 0.9 (the part
///   of each note that sounds; > 1 overlaps the next), "instrument": tone or mix node}
///   pitch: MIDI number (60 = C4), a name ("C4", "F#3", "Bb2"), an array of them (a chord), or
///   null / "-" for a rest. The instrument plays each note scaled from its own "freq" (default 440)
///   and held for the gated note length.
/// Any node also takes: "volume": 1 (peak scale; with "normalize": true the node is scaled so its
///   peak is exactly volume), "lowpass" / "highpass": Hz (one-pole filters), "repeat": 1 (bursts),
///   "repeatGap": 0 (s between bursts), "repeatPitch": 1 (pitch factor from one burst to the next),
///   "delay": 0 (s of silence before the node; how layers are staggered), "loop": false (seamless
///   when looped: what rings past the end folds back onto the start, and the last "loopCrossfade"
///   seconds — default 0.05, 0 for sequences — are crossfaded into the first, so the clip is that much
///   shorter; repeats in a loop keep their gap after the last burst too). A sequence loops by default.
///
/// Clip length: a tone's duration; repeats: n × duration + (n − 1) × gap; a mix: its longest layer
/// plus that layer's delay; a sequence: its beats at bpm (plus what rings past the end unless looped).
class AudioSynth {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr double kMaxSeconds = 120.0; ///< longer descriptions are refused

    struct Error {
        std::string path;    ///< JSON pointer into the description, e.g. "/layers/1/wave"
        std::string message; ///< e.g. "unknown wave \"sinus\" (sine, square, saw, triangle, noise)"
        std::string text() const { return path.empty() ? message : path + ": " + message; }
    };

    /// The clip described by `description`, or null with `error` set. Not cached: see AudioClips.
    static std::shared_ptr<AudioClip> synthesize(const nlohmann::json& description, Error& error);
};

} // namespace engine
