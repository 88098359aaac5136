/*
 * Table-driven checks of two link functions: one decides by scheme whether a link may be opened,
 * the other turns a market link into an https page for a browser. The last loop ties them
 * together, so that a link the first accepts ends up as a web page.
 */
#include "engine/platform/web/openable_link.h"

#include <gtest/gtest.h>

namespace updraft {
namespace {

TEST(OpenableLink, StoreAndWebLinksOnly) {
    // The scheme decides, in upper or lower case: HTTP passes like http, JavaScript fails like
    // javascript, and a bare "details?id=x" fails for having none.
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

TEST(OpenableLink, StoreLinksBecomeTheStoresWebPageForTheSameName) {
    // The query is carried over unchanged, but the path differs: details and dev go under
    // /store/apps/, while search sits directly under /store/ and gains &c=apps.
    const std::pair<const char*, const char*> cases[] = {
        {"market://details?id=com.updraft.glider",
         "https://play.google.com/store/apps/details?id=com.updraft.glider"},
        {"MARKET://details?id=com.updraft.reefrunner",
         "https://play.google.com/store/apps/details?id=com.updraft.reefrunner"},
        {"market://search?q=pub:Updraft",
         "https://play.google.com/store/search?q=pub:Updraft&c=apps"},
        {"market://dev?id=5700313618786177705",
         "https://play.google.com/store/apps/dev?id=5700313618786177705"},
        {"market:details?id=com.updraft.glider",
         "https://play.google.com/store/apps/details?id=com.updraft.glider"},
        // A store link the page cannot read is the store's front page, never a blank one.
        {"market://details", "https://play.google.com/store/apps"},
        {"market://apps/collection/top", "https://play.google.com/store/apps"},
        // Other links stay as they are.
        {"https://example.org/game", "https://example.org/game"},
        {"http://example.org/?id=1", "http://example.org/?id=1"},
        {"details?id=x", "details?id=x"},
    };
    for (auto [url, page] : cases) EXPECT_EQ(browserStoreLink(url), page) << url;
    // This reads the expected pages, so it relies on the loop above having matched them to the
    // real results.
    for (auto [url, page] : cases) {
        if (isOpenableLink(url)) {
            EXPECT_TRUE(std::string(page).starts_with("http")) << url;
        }
    }
}

}  // namespace
}  // namespace updraft
