/*
 * Runs a table of links through isOpenableLink: market, http and https links are accepted, while
 * other schemes, a text without a scheme and an empty one are refused.
 */
#include "engine/platform/web/openable_link.h"

#include <gtest/gtest.h>

namespace updraft {
namespace {

TEST(OpenableLink, StoreAndWebLinksOnly) {
    // The HTTP row needs the scheme to match whatever its letter case.
    const std::pair<const char*, bool> cases[] = {
        {"market://details?id=com.updraft.glider", true},
        {"https://example.org/game", true},
        {"HTTP://example.org/", true},
        {"javascript:alert(1)", false},
        {"JavaScript:alert(1)", false},
        {"data:text/html,<script>1</script>", false},
        {"file:///etc/passwd", false},
        {"details?id=x", false},
        {"", false},
    };
    for (auto [url, openable] : cases) EXPECT_EQ(isOpenableLink(url), openable) << url;
}

}  // namespace
}  // namespace updraft
