/*
 * Checks PNG and JPEG data by walking its structure, without decoding any pixels.
 * readPictureSize() picks the format by its first bytes and reads the declared size;
 * checkPictureData() refuses too many pixels and then walks the chunks or segments to the end
 * marker. checkDecodedSize() comes after decoding and compares the result with the same header.
 */
#include "engine/render/picture_decoder.h"

#include <cstdint>

namespace updraft {

namespace {

// The caller makes sure that at + bytes lies within b. The cast keeps bytes from 0x80 up from
// being sign-extended; 0x01 0x02 reads as 258.
uint32_t bigEndian(std::string_view b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | static_cast<uint8_t>(b[at + i]);
    return v;
}

std::optional<PictureSize> pngSize(std::string_view b) {
    // Signature, then the IHDR chunk: length, type, width, height.
    if (b.size() < 24 || b.substr(12, 4) != "IHDR") return std::nullopt;
    uint32_t w = bigEndian(b, 16, 4), h = bigEndian(b, 20, 4);
    // The upper bound keeps both values within int.
    if (w == 0 || h == 0 || w > 1u << 30 || h > 1u << 30) return std::nullopt;
    return PictureSize{static_cast<int>(w), static_cast<int>(h)};
}

std::optional<PictureSize> jpegSize(std::string_view b) {
    size_t at = 2;  // after the start-of-image marker
    while (at + 4 <= b.size()) {
        if (static_cast<uint8_t>(b[at]) != 0xFF) return std::nullopt;
        uint8_t marker = static_cast<uint8_t>(b[at + 1]);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
            at += 2;
            continue;
        }
        uint32_t length = bigEndian(b, at + 2, 2);
        if (length < 2) return std::nullopt;
        // 0xC4, 0xC8 and 0xCC fall in the range of the frame headers but are not frame headers.
        bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // Marker, length and precision take 5 bytes, then height and width 2 each, with height
            // first.
            if (at + 9 > b.size()) return std::nullopt;
            uint32_t h = bigEndian(b, at + 5, 2), w = bigEndian(b, at + 7, 2);
            if (w == 0 || h == 0) return std::nullopt;
            return PictureSize{static_cast<int>(w), static_cast<int>(h)};
        }
        // The length counts its own two bytes but not the marker's: a length of 16 moves on by 18.
        at += 2 + length;
    }
    return std::nullopt;
}

constexpr const char* kCutShort = "the picture's data is cut short";
constexpr const char* kNoPictureData = "the picture has no picture data";

// Every chunk whole, IDAT before IEND.
bool pngWhole(std::string_view b, std::string& error) {
    size_t at = 8;
    bool data = false;
    // 12 bytes are a chunk's length, type and checksum, the least a chunk can take.
    while (at + 12 <= b.size()) {
        uint32_t length = bigEndian(b, at, 4);
        std::string_view type = b.substr(at + 4, 4);
        // Written as a subtraction so that a huge length cannot overflow; the loop's condition
        // keeps the right side from going below zero.
        if (length > b.size() - at - 12) break;
        if (type == "IDAT" && length > 0) data = true;
        if (type == "IEND") {
            if (!data) error = kNoPictureData;
            return data;
        }
        at += 12 + length;
    }
    error = kCutShort;
    return false;
}

// Where the entropy-coded data that starts at `at` ends (at its next marker), or npos when the
// data runs to the end.
size_t scanEnd(std::string_view b, size_t at) {
    for (size_t i = at; i + 1 < b.size(); ++i) {
        if (static_cast<uint8_t>(b[i]) != 0xFF) continue;
        uint8_t next = static_cast<uint8_t>(b[i + 1]);
        // Inside coded data, 0xFF 0x00 is a stuffed data byte, 0xD0 to 0xD7 are restart markers
        // and a repeated 0xFF is fill, so none of them ends the scan.
        if (next == 0x00 || (next >= 0xD0 && next <= 0xD7) || next == 0xFF) continue;
        return i;
    }
    return std::string_view::npos;
}

// Every segment whole, a frame header, each scan with data, and the end-of-image marker.
bool jpegWhole(std::string_view b, std::string& error) {
    size_t at = 2;
    bool frame = false, scan = false;
    while (at + 2 <= b.size()) {
        if (static_cast<uint8_t>(b[at]) != 0xFF) {
            error = "the picture's data is damaged";
            return false;
        }
        uint8_t marker = static_cast<uint8_t>(b[at + 1]);
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        // The end-of-image marker counts as success only after a scan with data.
        if (marker == 0xD9) {
            if (!scan) error = kNoPictureData;
            return scan;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        if (at + 4 > b.size()) break;
        size_t length = bigEndian(b, at + 2, 2);
        if (length < 2 || at + 2 + length > b.size()) break;
        frame = frame || (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                          marker != 0xCC);
        at += 2 + length;
        // Only a start-of-scan segment is followed by coded data, which has no length of its own
        // and must be searched for its end.
        if (marker != 0xDA) continue;
        size_t end = scanEnd(b, at);
        if (end == std::string_view::npos) break;
        if (!frame || end == at) {
            error = kNoPictureData;
            return false;
        }
        scan = true;
        // Goes on from the marker that ended the scan, as a progressive JPEG has several scans.
        at = end;
    }
    error = kCutShort;
    return false;
}

}  // namespace

std::optional<PictureSize> readPictureSize(std::string_view bytes) {
    if (bytes.size() >= 8 && bytes.substr(0, 8) == "\x89PNG\r\n\x1a\n") return pngSize(bytes);
    if (bytes.size() >= 3 && static_cast<uint8_t>(bytes[0]) == 0xFF &&
        static_cast<uint8_t>(bytes[1]) == 0xD8)
        return jpegSize(bytes);
    return std::nullopt;
}

bool checkPictureData(std::string_view bytes, std::string& error) {
    auto size = readPictureSize(bytes);
    if (!size) {
        error = "not a JPEG or PNG picture";
        return false;
    }
    if (static_cast<long>(size->width) * size->height > kMaxPicturePixels) {
        error = "the picture is larger than " + std::to_string(kMaxPicturePixels) + " pixels";
        return false;
    }
    // readPictureSize() accepted the data, so the first byte is 0x89 for PNG or 0xFF for JPEG.
    return static_cast<uint8_t>(bytes[0]) == 0x89 ? pngWhole(bytes, error)
                                                  : jpegWhole(bytes, error);
}

bool checkDecodedSize(std::string_view bytes, int width, int height, std::string& error) {
    auto size = readPictureSize(bytes);
    // Reads the header again, so `bytes` must be the data that was decoded.
    if (size && size->width == width && size->height == height) return true;
    error = "the decoded picture is " + std::to_string(width) + " x " + std::to_string(height) +
            " pixels, not the size its header declares";
    return false;
}

}  // namespace updraft
