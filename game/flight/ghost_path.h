#pragma once
// A recorded flight: the glider's pose at a fixed rate of game time, compact enough to keep
// (20 bytes a sample, 5 samples a second: 6 kB a minute), and the score of the run it came from.
// Stored as ghost-<level>.bin in the data folder: a header, the samples and a checksum.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace updraft {

struct GhostPose {
    Vec3 position;
    Quat rotation;
};

class GhostPath {
public:
    static constexpr float kSampleSeconds = 0.2f;  // game time between two samples
    // Room for ten minutes of flight: recording within it never allocates.
    static constexpr int kReservedSamples = 3000;

    // Prepares an empty recording with room for kReservedSamples.
    void startRecording(int score = 0);
    // Adds the pose of the next sample time (the first sample is at 0 s).
    void add(Vec3 position, Quat rotation);
    int size() const { return static_cast<int>(samples_.size()); }
    bool empty() const { return samples_.empty(); }
    // Seconds from the first sample to the last.
    float duration() const;
    // The pose `seconds` after the first sample, between the two samples around it; held at the
    // ends. Asserts the path is not empty.
    GhostPose at(float seconds) const;

    int score = 0;  // of the run that flew it

    // The file's bytes, and the path they hold. Decoding checks the header, the length and the
    // checksum; on failure it says why in `problem`.
    std::string encode() const;
    [[nodiscard]] static bool decode(std::string_view bytes, GhostPath& out, std::string& problem);

private:
    struct Sample {
        float position[3];
        int16_t rotation[4];  // quaternion x, y, z, w times 32767
    };
    static GhostPose pose(const Sample& s);

    std::vector<Sample> samples_;
};

// The ghost file of the landing stage or ring course `level` of `mode`, in `folder`.
std::string ghostFile(const std::string& folder, int mode, int level);

}  // namespace updraft
