// Fuzzes the house-ad feed reader on the text a promotion server sends. Checked for every
// input: the read stays within the feed's bounds and is whole or failed, never in between; and
// what it read, written back in the feed's format, reads the same.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "game/promo/feed.h"

using namespace updraft;

namespace {

// The feed text for what `read` holds. Underscores cut the feed, so the records' own are
// written as JSON escapes.
std::string writeFeed(const FeedRead& read) {
    nlohmann::json records = nlohmann::json::array();
    for (const MyADS& ad : *read.ads) records.push_back({{"name", ad.name}, {"id", ad.id}});
    std::string list;
    for (char c : records.dump()) list += c == '_' ? std::string("\\u005f") : std::string(1, c);
    return std::string(*read.showAds ? "true" : "false") + "_" + std::to_string(*read.priority) +
           "_" + list;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FeedRead read = readFeed(std::string_view(reinterpret_cast<const char*>(data), size));
    fuzzCheck(read.showAds.has_value(), "the show flag is always read");
    fuzzCheck(read.error.empty() == read.ads.has_value(), "a read is whole or has a reason");
    if (read.priority)
        fuzzCheck(*read.priority >= 0 && *read.priority < static_cast<int>(kMaxFeedRecords),
                  "the priority is within the records' range");
    if (!read.ads) return 0;
    fuzzCheck(read.priority.has_value(), "records come only after a priority");
    fuzzCheck(read.ads->size() <= kMaxFeedRecords, "at most the records a feed may hold");
    for (const MyADS& ad : *read.ads) {
        fuzzCheck(ad.name.size() <= kMaxFeedStringBytes && ad.id.size() <= kMaxFeedStringBytes,
                  "names and ids within their bound");
        if (isStoreIdentifier(ad.id))
            fuzzCheck(ad.id.find('/') == std::string::npos && ad.id.find("..") == std::string::npos,
                      "a store identifier cannot leave the pictures' folder");
    }
    std::string again = writeFeed(read);
    if (again.size() - again.find('_', again.find('_') + 1) - 1 > kMaxFeedArrayBytes)
        return 0;  // escaped underscores can take a full list past the bound
    FeedRead reread = readFeed(again);
    fuzzCheck(reread.error.empty() && reread.ads && reread.showAds == read.showAds &&
                  reread.priority == read.priority && reread.ads->size() == read.ads->size(),
              "a feed written back reads the same");
    for (size_t i = 0; i < read.ads->size(); ++i)
        fuzzCheck((*reread.ads)[i].name == (*read.ads)[i].name &&
                      (*reread.ads)[i].id == (*read.ads)[i].id,
                  "every record written back reads the same");
    return 0;
}
