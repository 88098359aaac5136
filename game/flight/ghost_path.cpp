/*
 * Records a flight as evenly spaced poses, replays it by interpolation and converts it to and from
 * a checksummed byte string. A recording begins with startRecording, grows by one add per sample
 * time and is turned into bytes by encode; decode reverses that into a path that at can play.
 * Samples carry no timestamp, so a sample's index times kSampleSeconds is its time. encode and
 * decode must agree byte for byte on the layout.
 */
#include "game/flight/ghost_path.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace updraft {
namespace {

constexpr char kMagic[8] = {'U', 'P', 'G', 'H', 'O', 'S', 'T', '1'};
// 8 magic bytes, 4 of score and 4 of count make 16, so a file of two samples is 16 + 2 * 20 + 4 =
// 60 bytes, the last 4 being the checksum.
constexpr size_t kHeader = sizeof kMagic + 8;  // magic, score, sample count
constexpr size_t kSampleBytes = 20;
constexpr int kMaxSamples = 1 << 20;  // a file claiming more is damaged

uint32_t fnv1a(std::string_view bytes) {
    uint32_t h = 2166136261u;
    for (unsigned char c : bytes) h = (h ^ c) * 16777619u;
    return h;
}

void put32(std::string& out, uint32_t v) {
    // Shifting puts the lowest byte first whatever the machine's own byte order, so 1 is written
    // as 01 00 00 00.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

uint32_t get32(std::string_view in, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return v;
}

int16_t quantise(float v) {
    // Clamping first keeps the result within -32767 to 32767, which fits int16_t; 0.5 becomes
    // 16384.
    return static_cast<int16_t>(std::lround(clamp(v, -1.0f, 1.0f) * 32767.0f));
}

}  // namespace

void GhostPath::startRecording(int runScore) {
    score = runScore;
    samples_.clear();
    samples_.reserve(kReservedSamples);
}

void GhostPath::add(Vec3 position, Quat rotation) {
    Quat q = normalize(rotation);
    samples_.push_back({{position.x, position.y, position.z},
                        {quantise(q.x), quantise(q.y), quantise(q.z), quantise(q.w)}});
}

float GhostPath::duration() const {
    // Counts the gaps rather than the samples: six samples span 1 second, and a single one spans
    // 0.
    return samples_.empty() ? 0.0f : static_cast<float>(samples_.size() - 1) * kSampleSeconds;
}

GhostPose GhostPath::pose(const Sample& s) {
    Quat q{s.rotation[0] / 32767.0f, s.rotation[1] / 32767.0f, s.rotation[2] / 32767.0f,
           s.rotation[3] / 32767.0f};
    // Rounding to 16 bits leaves the quaternion slightly off unit length, so it is normalised
    // again.
    return {{s.position[0], s.position[1], s.position[2]}, normalize(q)};
}

GhostPose GhostPath::at(float seconds) const {
    assert(!samples_.empty());
    float slot = std::max(seconds, 0.0f) / kSampleSeconds;
    size_t i = static_cast<size_t>(slot);
    // Past the last sample, or with only one, there is no pair to blend, so the last pose is held.
    // Otherwise 0.5 s gives slot 2.5, halfway between samples 2 and 3.
    if (i + 1 >= samples_.size()) return pose(samples_.back());
    float t = slot - static_cast<float>(i);
    GhostPose a = pose(samples_[i]), b = pose(samples_[i + 1]);
    return {lerp(a.position, b.position, t), slerp(a.rotation, b.rotation, t)};
}

std::string GhostPath::encode() const {
    std::string out(kMagic, sizeof kMagic);
    put32(out, static_cast<uint32_t>(score));
    put32(out, static_cast<uint32_t>(samples_.size()));
    for (const Sample& s : samples_) {
        for (float f : s.position) {
            uint32_t bits;
            std::memcpy(&bits, &f, 4);
            put32(out, bits);
        }
        for (int16_t r : s.rotation) {
            auto u = static_cast<uint16_t>(r);
            out.push_back(static_cast<char>(u & 0xff));
            out.push_back(static_cast<char>(u >> 8));
        }
    }
    // The hash is computed before its own bytes are appended, so it covers everything ahead of it,
    // as decode expects.
    put32(out, fnv1a(out));
    return out;
}

bool GhostPath::decode(std::string_view bytes, GhostPath& out, std::string& problem) {
    if (bytes.size() < kHeader + 4 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        problem = "is not a ghost recording";
        return false;
    }
    uint32_t count = get32(bytes, sizeof kMagic + 4);
    // The count is capped before it sizes the allocation below, and the exact length match keeps
    // the sample reads in bounds. A count of 0 is accepted and gives an empty path.
    if (count > kMaxSamples || bytes.size() != kHeader + count * kSampleBytes + 4) {
        problem = "has the wrong length";
        return false;
    }
    if (get32(bytes, bytes.size() - 4) != fnv1a(bytes.substr(0, bytes.size() - 4))) {
        problem = "fails its checksum";
        return false;
    }
    GhostPath path;
    path.score = static_cast<int32_t>(get32(bytes, sizeof kMagic));
    path.samples_.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        size_t at = kHeader + i * kSampleBytes;
        Sample& s = path.samples_[i];
        for (int k = 0; k < 3; ++k) {
            uint32_t bits = get32(bytes, at + 4 * k);
            std::memcpy(&s.position[k], &bits, 4);
        }
        for (int k = 0; k < 4; ++k) {
            auto lo = static_cast<unsigned char>(bytes[at + 12 + 2 * k]);
            auto hi = static_cast<unsigned char>(bytes[at + 13 + 2 * k]);
            s.rotation[k] = static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
        }
        // A matching checksum only shows the bytes are as written, so a non-finite position that
        // was encoded would still get this far.
        if (!std::isfinite(s.position[0]) || !std::isfinite(s.position[1]) ||
            !std::isfinite(s.position[2])) {
            problem = "holds a position that is not a number";
            return false;
        }
    }
    // Assigned only after the whole file has passed, so a failure leaves the caller's path as it
    // was.
    out = std::move(path);
    return true;
}

std::string ghostFile(const std::string& folder, int mode, int level) {
    std::string name = std::string("ghost-") + (mode == 1 ? "landing-" : "rings-") +
                       std::to_string(level) + ".bin";
    return (std::filesystem::path(folder) / name).string();
}

}  // namespace updraft
