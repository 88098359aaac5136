#pragma once
// Files of the data folder written so that a crash leaves either the old or the new contents,
// never a mix: a temporary file beside the target, fsync, rename, then fsync of the folder.
#include <optional>
#include <string>
#include <string_view>

namespace updraft {

// Writes `bytes` to `path` atomically. False on failure (errno tells why); the old file stays.
[[nodiscard]] bool writeFileAtomically(const std::string& path, std::string_view bytes);

// Reads the whole file. False when it cannot be read.
[[nodiscard]] bool readWholeFile(const std::string& path, std::string& bytes);

// Moves a damaged file aside as PATH.damaged, or PATH.damaged-N, keeping every earlier copy.
// Returns the reason when it cannot.
[[nodiscard]] std::optional<std::string> keepDamagedCopy(const std::string& path);

}  // namespace updraft
