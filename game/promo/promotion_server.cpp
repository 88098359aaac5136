/*
 * Judges a base address by its characters alone, without contacting the server.
 */
#include "game/promo/promotion_server.h"

namespace updraft {

bool isPromotionBaseUrl(const std::string& url) {
    bool scheme = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    // The scheme test comes first, so back() is not called on an empty string.
    if (!scheme || url.back() != '/') return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f || c == '?' || c == '#' || c == '\\')
            return false;
    return true;
}

}  // namespace updraft
