#include "engine/core/quoted_text.h"

namespace updraft {
namespace {

constexpr char kHex[] = "0123456789abcdef";
constexpr const char* kEllipsis = "\xe2\x80\xa6";  // U+2026, in UTF-8

// Length of the well-formed UTF-8 sequence `s` starts with, or 0 when its first byte starts
// none: no overlong forms, no surrogates, nothing past U+10FFFF.
size_t sequenceLength(std::string_view s) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    size_t length = 0;
    unsigned char low = 0x80, high = 0xbf;  // the second byte's range
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        if (lead == 0xe0) low = 0xa0;
        if (lead == 0xed) high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0) low = 0x90;
        if (lead == 0xf4) high = 0x8f;
    } else {
        return 0;
    }
    if (s.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xbf) return 0;
    return length;
}

// One character or escape of the quote.
struct Unit {
    char bytes[8];
    size_t size = 0;
    void add(char c) { bytes[size++] = c; }
    void addHex(unsigned value, int digits) {
        for (int d = digits - 1; d >= 0; --d) add(kHex[(value >> (4 * d)) & 0xf]);
    }
};

// The unit for the start of `s`; `used` is how many bytes of `s` it stands for.
Unit nextUnit(std::string_view s, size_t& used) {
    Unit u;
    auto c = static_cast<unsigned char>(s[0]);
    size_t length = sequenceLength(s);
    used = length == 0 ? 1 : length;
    if (length == 0 || c < 0x20 || c == 0x7f) {
        u.add('\\');
        if (c == '\n') {
            u.add('n');
        } else if (c == '\r') {
            u.add('r');
        } else if (c == '\t') {
            u.add('t');
        } else {
            u.add('x');
            u.addHex(c, 2);
        }
        return u;
    }
    // U+0080..U+009F, and U+2028 and U+2029, which some readers take for line breaks.
    unsigned control = 0;
    auto second = length > 1 ? static_cast<unsigned char>(s[1]) : 0u;
    auto third = length > 2 ? static_cast<unsigned char>(s[2]) : 0u;
    if (c == 0xc2 && second <= 0x9f) control = second;
    if (c == 0xe2 && second == 0x80 && (third == 0xa8 || third == 0xa9))
        control = 0x2000u + (third - 0x80u);
    if (control) {
        u.add('\\');
        u.add('u');
        u.addHex(control, 4);
        return u;
    }
    for (size_t i = 0; i < length; ++i) u.add(s[i]);
    return u;
}

}  // namespace

std::string safeQuote(std::string_view text, size_t maxBytes) {
    std::string out;
    out.reserve(text.size() < maxBytes ? text.size() : maxBytes);
    for (size_t at = 0; at < text.size();) {
        size_t used = 0;
        Unit u = nextUnit(text.substr(at), used);
        if (out.size() + u.size > maxBytes) return out + kEllipsis;
        out.append(u.bytes, u.size);
        at += used;
    }
    return out;
}

std::string_view utf8Prefix(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    size_t end = maxBytes;
    // Back to the first byte of the character the cut falls in.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) --end;
    return text.substr(0, end);
}

}  // namespace updraft
