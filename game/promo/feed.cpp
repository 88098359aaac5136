/*
 * Reading runs from readFeed, which cuts the flag, the priority and the record list out of the
 * body in that order and stops at the first part that fails, leaving the earlier results in the
 * struct. The list goes on to getJsonArray, which checks its size before parsing and fills each
 * record through readString. Failures travel as a return value with an error text, and no state is
 * kept between calls. isStoreIdentifier takes no part in the reading: an id that fails it still
 * sits in the list, so callers test it before building a path or link.
 */
#include "game/promo/feed.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>

#include "engine/core/quoted_text.h"

namespace updraft {

namespace {

// Piece `index` of `text` cut at every underscore, or nothing when there are fewer pieces.
// Only the pieces asked for are looked at.
std::optional<std::string_view> piece(std::string_view text, size_t index) {
    // With "true_2_[]" and index 1 the loop stops at start 5, and the next underscore at 6 ends
    // the piece "2". Underscores separate even inside JSON strings, so names and ids in a feed
    // must do without them.
    size_t start = 0;
    for (size_t i = 0; i < index; ++i) {
        size_t cut = text.find('_', start);
        if (cut == std::string_view::npos) return std::nullopt;
        start = cut + 1;
    }
    size_t end = text.find('_', start);
    return text.substr(start, end == std::string_view::npos ? text.size() - start : end - start);
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// A decimal 32-bit integer with optional white space around it and an optional sign.
std::optional<int> readInt(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    // from_chars takes a minus sign itself but rejects a plus.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    int value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The end test refuses trailing text such as "3.5" or "12a"; ec covers a number too large for
    // int.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

// Reads one string field by name; absent is empty. A text past kMaxFeedStringBytes fails, or,
// with `cut` given, is cut there between characters and counted in it.
bool readString(const nlohmann::json& record, const char* key, std::string& out,
                std::string& error, size_t* cut = nullptr) {
    auto it = record.find(key);
    if (it == record.end()) return true;
    if (!it->is_string()) return error = std::string("\"") + key + "\" is not a string", false;
    const auto& s = it->get_ref<const std::string&>();
    if (s.size() > kMaxFeedStringBytes) {
        if (!cut) return error = std::string("\"") + key + "\" is too long", false;
        out = utf8Prefix(s, kMaxFeedStringBytes);
        ++*cut;
        return true;
    }
    out = s;
    return true;
}

}  // namespace

namespace JsonHelper {

std::optional<std::vector<MyADS>> getJsonArray(std::string_view json, std::string& error,
                                               size_t* listed, size_t* cutNames) {
    // Checked before the text is copied and parsed, so an oversized list costs neither.
    if (json.size() > kMaxFeedArrayBytes) {
        error = "the record list is longer than " + std::to_string(kMaxFeedArrayBytes) + " bytes";
        return std::nullopt;
    }
    std::string wrapped = "{ \"array\": ";
    wrapped += json;
    wrapped += "}";
    // With exceptions off, bad input comes back as a discarded value. An empty list text ends here
    // too, since { "array": } is not JSON.
    nlohmann::json doc = nlohmann::json::parse(wrapped, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        error = "the record list is not JSON";
        return std::nullopt;
    }
    const nlohmann::json& array = doc["array"];
    if (!array.is_array()) {
        error = "the record list is not an array";
        return std::nullopt;
    }
    // Reports the full length before the cut: 450 records give 450 here and 300 kept. Records past
    // the cut are not checked, so a malformed one there does not fail the read.
    if (listed) *listed = array.size();
    const size_t kept = std::min(array.size(), kMaxFeedRecords);
    Wrapper<MyADS> out;
    out.array.reserve(kept);
    for (size_t i = 0; i < kept; ++i) {
        const nlohmann::json& record = array[i];
        if (!record.is_object()) {
            error = "a record is not an object";
            return std::nullopt;
        }
        MyADS ad;
        // No step uses the name, so a long one costs only its own end; the id makes a path.
        size_t cut = 0;
        if (!readString(record, "name", ad.name, error, &cut) ||
            !readString(record, "id", ad.id, error))
            return std::nullopt;
        if (cutNames) *cutNames += cut;
        out.array.push_back(std::move(ad));
    }
    // A member of a local is not moved implicitly on return, so the move is spelled out.
    return std::move(out.array);
}

}  // namespace JsonHelper

FeedRead readFeed(std::string_view body) {
    FeedRead read;
    // The match is exact: "True" or " true" turns the ads off, as does an empty body.
    read.showAds = piece(body, 0) == std::string_view("true");
    auto priorityText = piece(body, 1);
    if (!priorityText) {
        read.error = "no priority in the feed";
        return read;
    }
    auto priority = readInt(*priorityText);
    if (!priority) {
        read.error = "the priority is not a whole number";
        return read;
    }
    // The bound is the largest list, not this one, so FetchAds still compares the index with the
    // records that arrived.
    if (*priority < 0 || *priority >= static_cast<int>(kMaxFeedRecords)) {
        read.error = "the priority is out of range";
        return read;
    }
    read.priority = *priority;
    auto arrayText = piece(body, 2);
    if (!arrayText) {
        read.error = "no record list in the feed";
        return read;
    }
    read.ads = JsonHelper::getJsonArray(*arrayText, read.error, &read.listed, &read.cutNames);
    return read;
}

bool isStoreIdentifier(std::string_view id) {
    if (id.empty() || id.size() > kMaxStoreIdentifierBytes || id.front() == '.') return false;
    if (id.find("..") != std::string_view::npos) return false;
    for (char c : id) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '.' || c == '-';
        if (!ok) return false;
    }
    return true;
}

}  // namespace updraft
