#pragma once
// An RGBA colour, each channel 0..1.
namespace updraft {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

}  // namespace updraft
