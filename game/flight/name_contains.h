#pragma once
// Contacts and zones are told apart by parts of the other object's name: an ordinal,
// case-sensitive substring test ("circle", "Outer", "Ring", "Coin", "Col").
#include <string>

namespace updraft {

inline bool nameContains(const std::string& name, const char* part) {
    return name.find(part) != std::string::npos;
}

}  // namespace updraft
