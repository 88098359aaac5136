#pragma once
// Where the house ads come from: the build's base address, or the one the command line gives
// (--promo-url). The app provides one to the engine; the house-ad controller reads it when it
// is created.
#include <string>

namespace updraft {

struct PromotionServer {
    std::string baseUrl;  // a plain http(s) address whose path ends in '/'
};

// True for an address the controller may append paths to: http:// or https://, ending in
// '/', with no query, fragment, white space or control characters.
bool isPromotionBaseUrl(const std::string& url);

}  // namespace updraft
