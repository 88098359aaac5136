// The promotion server's base address: only plain http(s) folders take appended paths.
#include "game/promo/promotion_server.h"

#include <gtest/gtest.h>

using namespace updraft;

TEST(PromotionServer, OnlyHttpFoldersAreBaseAddresses) {
    const std::pair<const char*, bool> cases[] = {
        {"http://127.0.0.1:8765/ad_images/", true},
        {"https://promo.example/games/ad_images/", true},
        {"http://127.0.0.1:8765/ad_images", false},  // no folder to append to
        {"ftp://127.0.0.1/ad_images/", false},
        {"file:///tmp/ad_images/", false},
        {"http://host/ad_images/?x=1/", false},
        {"http://host/ad_images/#top/", false},
        {"http://host/ad images/", false},
        {"http://host/ad\\images/", false},
        {"http://host/ad_images/\n/", false},
        {"", false},
    };
    for (const auto& [url, ok] : cases) EXPECT_EQ(isPromotionBaseUrl(url), ok) << url;
}
