/*
 * Accepts a link by lower-casing the text before its first colon and comparing that with a fixed
 * list of schemes.
 */
#include "engine/platform/web/openable_link.h"

#include <cctype>

namespace updraft {

bool isOpenableLink(const std::string& url) {
    std::string scheme;
    for (char c : url) {
        if (c == ':') break;
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // Without a colon the loop has copied the whole text.
    if (scheme.size() == url.size()) return false;  // no scheme at all
    return scheme == "http" || scheme == "https" || scheme == "market";
}

}  // namespace updraft
