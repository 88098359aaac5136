#pragma once
// Text from outside the game (a damaged file's bytes, a feed's fields, a scene's names, a
// library's message) shown in a log line: whatever its bytes, the quote is valid UTF-8 on one
// line and of bounded length, so the log and every JSON that carries it stay well-formed.
#include <cstddef>
#include <string>
#include <string_view>

namespace updraft {

// Enough to recognise a name or a file's first bytes.
inline constexpr size_t kQuoteBytes = 80;
// A file's path, or a library's message (its position and the bytes it stopped at come
// after a long preamble).
inline constexpr size_t kLongQuoteBytes = 240;

// `text` with every byte that is not part of well-formed UTF-8 written as \xNN, control
// characters as \n, \r, \t, \xNN or \uNNNN (C1 controls, line and paragraph separators), and
// '\' and '"' as \\ and \". Escapes and characters are never split: at most `maxBytes` bytes
// of them, then "…" when any were left out.
std::string safeQuote(std::string_view text, size_t maxBytes = kQuoteBytes);

// The longest start of `text` of at most `maxBytes` bytes that ends on a character boundary
// (for cutting stored text to fit a label without splitting a character).
std::string_view utf8Prefix(std::string_view text, size_t maxBytes);

}  // namespace updraft
