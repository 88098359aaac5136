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

// Told the path of every file that `writeFileAtomically` wrote or `keepDamagedCopy` moved
// (both its names), on the thread that did it: the browser copies the data folder into its
// storage after each (web_storage.js). None by default.
using FileChangedHook = void (*)(const std::string& path);
void setFileChangedHook(FileChangedHook hook);

}  // namespace updraft
