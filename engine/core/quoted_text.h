#pragma once
// Text from outside the game (a damaged file's bytes, a feed's fields, a scene's names, a
// library's message) shown in a log line: whatever its bytes, the quote is valid UTF-8 on one
// line and of bounded length. A log line is text, not JSON: the dump's JSON writer escapes it.
#include <cstddef>
#include <string>
#include <string_view>

namespace updraft {

// Longer than any name, path or library message the log quotes; only a runaway text is cut.
inline constexpr size_t kQuoteBytes = 1024;

// `text` as it reads, printable characters (the quote mark and the backslash too) as they are:
// every byte that is not part of well-formed UTF-8 written as \xNN, control characters as \n,
// \r, \t, \xNN or \uNNNN (C1 controls, line and paragraph separators). Escapes and characters
// are never split: at most `maxBytes` bytes of them, then "…" when any were left out.
std::string safeQuote(std::string_view text, size_t maxBytes = kQuoteBytes);

// The longest start of `text` of at most `maxBytes` bytes that ends on a character boundary
// (for cutting stored text to fit a label without splitting a character).
std::string_view utf8Prefix(std::string_view text, size_t maxBytes);

}  // namespace updraft
