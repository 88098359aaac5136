#pragma once
// For tests of damaged outside input: the bytes of a damaged file, and what every log line must
// be whatever it quotes.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

namespace updraft::test {

// `count` random bytes, the same for the same seed on every run.
inline std::string randomBytes(unsigned seed, size_t count) {
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

// Well-formed UTF-8 (nlohmann-json's strict writing refuses anything else).
inline bool isUtf8(const std::string& text) {
    try {
        (void)nlohmann::json(text).dump();
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

// A log line as the log promises it: well-formed UTF-8 without line breaks or control bytes.
inline bool isPrintableLine(const std::string& line) {
    for (unsigned char c : line)
        if (c < 0x20 || c == 0x7f) return false;
    return isUtf8(line);
}

}  // namespace updraft::test
