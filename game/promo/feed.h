#pragma once
// The house-ad feed's wire format, read without side effects: the text is cut at every
// underscore; piece 0 is the show flag ("true" turns house ads on), piece 1 the priority,
// piece 2 a JSON array of {"name", "id"} records; later pieces are ignored.
//
// The feed comes from a server, so every part is bounded: a violation is a failed read,
// never a crash or an unbounded allocation.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace updraft {

// One promoted game.
struct MyADS {
    std::string name;  // the game's name; no step uses it
    std::string id;    // its store identifier: names the picture and forms the store link
};

// Reads a JSON array by wrapping it as the one field of an object.
template <class T>
struct Wrapper {
    std::vector<T> array;
};

// An owner lists a few hundred games at most; a longer list is cut here.
inline constexpr size_t kMaxFeedRecords = 300;
inline constexpr size_t kMaxFeedArrayBytes = 64 * 1024;
// A record's name or id. An id past it fails the read; a name is cut to it.
inline constexpr size_t kMaxFeedStringBytes = 128;
inline constexpr size_t kMaxStoreIdentifierBytes = 100;

namespace JsonHelper {

// The records of the JSON array `json`, or nothing with `error` set. Records are filled by
// field name; a missing key leaves its field empty. Past kMaxFeedRecords the list is cut, and
// `listed` (when given) tells how many records it held. A name past kMaxFeedStringBytes is cut
// there, between characters, and counted in `cutNames` (when given).
[[nodiscard]] std::optional<std::vector<MyADS>> getJsonArray(std::string_view json,
                                                             std::string& error,
                                                             size_t* listed = nullptr,
                                                             size_t* cutNames = nullptr);

}  // namespace JsonHelper

// What a feed text gave, in the order the controller assigns it. A failed read keeps what
// was read before the failure: `showAds` is set whenever the text is, `priority` once it
// read, `ads` only when everything read.
struct FeedRead {
    std::optional<bool> showAds;
    std::optional<int> priority;  // 0 .. kMaxFeedRecords - 1
    std::optional<std::vector<MyADS>> ads;
    size_t listed = 0;  // the records the feed listed; more than `ads` holds when it was cut
    size_t cutNames = 0;  // names of the records kept that were cut to kMaxFeedStringBytes
    std::string error;  // empty when the whole feed read
};

[[nodiscard]] FeedRead readFeed(std::string_view body);

// True for a store identifier that may go into a picture path and a store link: letters,
// digits, '.' and '-', not starting with '.', no "..", at most kMaxStoreIdentifierBytes.
bool isStoreIdentifier(std::string_view id);

}  // namespace updraft
