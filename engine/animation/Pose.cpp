/*
 * Turns pose data into per-part offsets for one instant and blends two such results. A pose is put
 * together with set, remove and scaleOscillations, then prepare gives its parts slots in a path
 * list that several poses can share. sample writes into a buffer indexed by those slots, so poses
 * prepared against the same list can go straight into blendPoses. Parts without a slot are
 * skipped, so sampling before prepare yields only rest.
 */
#include "engine/animation/Pose.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace engine {

void Oscillation::visitFields(FieldVisitor& v) {
    v("channel", channel);
    v("axis", axis);
    v("amplitude", amplitude);
    v("frequency", frequency);
    v("rate", rate);
    v("phase", phase);
    v("wave", wave);
    v("scale", scale);
}

void PartPose::visitFields(FieldVisitor& v) {
    v("path", path);
    v("position", position);
    v("rotation", rotation);
    v("oscillate", oscillate);
}

// The old entry's offsets and oscillations are dropped, not merged; its place in the list is kept.
void Pose::set(PartPose part) {
    for (auto& p : parts)
        if (p.path == part.path) {
            p = std::move(part);
            return;
        }
    parts.push_back(std::move(part));
}

void Pose::remove(const std::string& path) {
    std::erase_if(parts, [&](const PartPose& p) { return p.path == path; });
}

// Sets only the parameter's name; scaleIndex, which sample reads, stays as it was.
void Pose::scaleOscillations(float factor, const std::string& scaleParameter) {
    for (auto& p : parts)
        for (auto& o : p.oscillate) {
            o.amplitude *= factor;
            if (o.scale.empty()) o.scale = scaleParameter;
        }
}

void Pose::prepare(std::vector<std::string>& paths) {
    for (auto& p : parts) {
        auto it = std::find(paths.begin(), paths.end(), p.path);
        if (it == paths.end()) {
            paths.push_back(p.path);
            it = paths.end() - 1;
        }
        p.slot = static_cast<int>(it - paths.begin());
        p.turn = glm::quat(glm::radians(p.rotation));
        for (auto& o : p.oscillate) {
            const float len = glm::length(o.axis);
            // A near-zero axis has no usable direction and dividing by its length would blow up,
            // so it becomes X.
            o.axis = len > 1e-6f ? o.axis / len : glm::vec3(1.0f, 0.0f, 0.0f);
        }
    }
}

void Pose::sample(double loops, double seconds, std::span<const float> params, std::vector<PartDelta>& out) const {
    std::fill(out.begin(), out.end(), PartDelta{});
    for (const auto& p : parts) {
        if (p.slot < 0 || static_cast<size_t>(p.slot) >= out.size()) continue;
        PartDelta& d = out[static_cast<size_t>(p.slot)];
        d.position = p.position;
        d.rotation = p.turn;
        for (const auto& o : p.oscillate) {
            float amplitude = o.amplitude;
            if (o.scaleIndex >= 0 && static_cast<size_t>(o.scaleIndex) < params.size())
                amplitude *= params[static_cast<size_t>(o.scaleIndex)];
            if (amplitude == 0.0f) continue;
            const double t = o.rate == PoseRate::PerLoop ? loops : seconds;
            // The cycle count grows without end, so its whole cycles are dropped in double precision;
            // the fraction left is plenty for a float sine.
            const double cycles = o.frequency * t + o.phase;
            // With frequency 2, phase 0 and loops 1.125, cycles is 2.25 and within 0.25: Sine
            // gives 1, Bounce about 0.71.
            const float within = static_cast<float>(cycles - std::floor(cycles));
            const float wave = o.wave == PoseWave::Sine ? std::sin(glm::two_pi<float>() * within)
                                                        : std::sin(glm::pi<float>() * within);
            const float value = amplitude * wave;
            // Rotations multiply on the right, so each one turns about an axis already turned by
            // p.turn and the oscillations before it; their order matters.
            if (o.channel == PoseChannel::Position)
                d.position += o.axis * value;
            else
                d.rotation = d.rotation * glm::angleAxis(glm::radians(value), o.axis);
        }
    }
}

void blendPoses(const std::vector<PartDelta>& a, const std::vector<PartDelta>& b, float weight,
                std::vector<PartDelta>& out) {
    const float w = std::clamp(weight, 0.0f, 1.0f);
    const size_t n = std::min({a.size(), b.size(), out.size()});
    // Each element is read before it is written, so `out` may be the same vector as `a` or `b`.
    for (size_t i = 0; i < n; ++i) {
        out[i].position = a[i].position + (b[i].position - a[i].position) * w;
        out[i].rotation = glm::slerp(a[i].rotation, b[i].rotation, w);
    }
}

} // namespace engine
