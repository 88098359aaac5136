#pragma once
// The game's log: one line per message, no level or prefix, on stderr; optionally copied to a
// file, and kept in memory for the scenario runner's dump. Safe to use from any thread.
#include <string>
#include <string_view>
#include <vector>

namespace updraft {

// Writes one log line, whole, from any thread.
void logLine(std::string_view line);

// Copies every later line to `path` (appending). Returns false when the file cannot be opened.
[[nodiscard]] bool logToFile(const std::string& path);

// Stops writing lines to stderr (tests that expect errors keep their output quiet).
void logSetQuiet(bool quiet);

// Lines written since the last call, oldest first; the buffer is emptied.
std::vector<std::string> logTakeRecent();

}  // namespace updraft
