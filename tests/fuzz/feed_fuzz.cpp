// Fuzzes the house-ad feed reader with any body a promotion server could send. Checked for
// every input: the show flag is always read and is on only for a first piece of exactly
// "true"; a priority read lies in its range; a record list comes only with a priority and no
// error, and keeps within its bounds; every id accepted as a store identifier is free of the
// characters that would change a path or a link; a second read gives the same.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "game/promo/feed.h"

using namespace updraft;

namespace {

bool safeIdentifier(std::string_view id) {
    for (char c : id) {
        auto u = static_cast<unsigned char>(c);
        if (u <= ' ' || u >= 0x7f || c == '/' || c == '\\' || c == '?' || c == '#' || c == '%' ||
            c == '&' || c == ':')
            return false;
    }
    return !id.empty() && id.size() <= kMaxStoreIdentifierBytes;
}

bool same(const FeedRead& a, const FeedRead& b) {
    if (a.showAds != b.showAds || a.priority != b.priority || a.error != b.error) return false;
    if (a.ads.has_value() != b.ads.has_value()) return false;
    if (!a.ads) return true;
    if (a.ads->size() != b.ads->size()) return false;
    for (size_t i = 0; i < a.ads->size(); ++i)
        if ((*a.ads)[i].name != (*b.ads)[i].name || (*a.ads)[i].id != (*b.ads)[i].id) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    FeedRead f = readFeed(body);
    fuzzCheck(f.showAds.has_value(), "the show flag is always read");
    std::string_view first = body.substr(0, body.find('_'));
    fuzzCheck(*f.showAds == (first == "true"), "house ads are on only for exactly \"true\"");
    if (f.priority)
        fuzzCheck(*f.priority >= 0 && *f.priority < static_cast<int>(kMaxFeedRecords),
                  "a priority read lies in its range");
    fuzzCheck(f.ads.has_value() == f.error.empty(), "a record list comes exactly without error");
    if (f.ads) {
        fuzzCheck(f.priority.has_value(), "a record list comes with a priority");
        fuzzCheck(f.ads->size() <= kMaxFeedRecords, "the number of records is bounded");
        for (const MyADS& ad : *f.ads) {
            fuzzCheck(ad.name.size() <= kMaxFeedStringBytes && ad.id.size() <= kMaxFeedStringBytes,
                      "a record's texts are bounded");
            fuzzCheck(ad.id.find('_') == std::string::npos, "no id holds the cut character");
            if (isStoreIdentifier(ad.id))
                fuzzCheck(safeIdentifier(ad.id), "an accepted id cannot change a path or a link");
        }
    }
    fuzzCheck(same(f, readFeed(body)), "a second read gives the same");
    return 0;
}
