#pragma once
// Reads a JSON file from outside the game (a scene, a template, the settings file) within
// bounds, so a hostile file costs a quick refusal instead of the memory, time or stack it asks
// for. Every fault becomes a reason; nothing is thrown. Writes JSON text the same way: no
// string the game holds can make writing fail.
#include <cstddef>
#include <optional>
#include <string>

#include "engine/core/fields.h"

namespace updraft {

struct JsonLimits {
    size_t maxBytes = 8u << 20;   // file size
    int maxNesting = 256;         // arrays and objects inside one another
    size_t maxMembers = 20000;    // entries of one array or object
    size_t maxTextLength = 4096;  // a string or a key, in bytes
};

// Reads and parses `path` into `out`. On a fault returns what is wrong with the file, worded to
// follow "the file ": "cannot be read (...)", "is a directory", "is not valid JSON (...)",
// "is larger than N bytes"...; `out` is then unchanged.
[[nodiscard]] std::optional<std::string> readJsonFile(const std::string& path, Json& out,
                                                      const JsonLimits& limits = {});

// Checks a parsed document against `limits` without recursion; the reason of the first fault.
[[nodiscard]] std::optional<std::string> checkJsonLimits(const Json& doc, const JsonLimits& limits);

// Parses `text` and checks it; the same reasons as readJsonFile.
[[nodiscard]] std::optional<std::string> parseJson(const std::string& text, Json& out,
                                                   const JsonLimits& limits = {});

// The text of `doc` (`indent` < 0: one line). Never throws: bytes of a string that are not
// valid UTF-8 are written as U+FFFD. Every JSON the game writes goes through here.
[[nodiscard]] std::string jsonText(const Json& doc, int indent = -1);

}  // namespace updraft
