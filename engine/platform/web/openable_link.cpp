#include "engine/platform/web/openable_link.h"

#include <cctype>
#include <string_view>

namespace updraft {
namespace {

// The scheme in lower case, or nothing when the link has none.
std::string schemeOf(const std::string& url) {
    std::string scheme;
    for (char c : url) {
        if (c == ':') return scheme;
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return {};
}

constexpr std::string_view kStoreWeb = "https://play.google.com/store";

}  // namespace

bool isOpenableLink(const std::string& url) {
    std::string scheme = schemeOf(url);
    return scheme == "http" || scheme == "https" || scheme == "market";
}

std::string browserStoreLink(const std::string& url) {
    if (schemeOf(url) != "market") return url;
    std::string_view rest(url);
    rest.remove_prefix(7);  // "market:"
    if (rest.starts_with("//")) rest.remove_prefix(2);
    // The part before the query names the page; the query carries over as it is.
    size_t q = rest.find('?');
    std::string_view page = rest.substr(0, q);
    std::string_view query = q == std::string_view::npos ? std::string_view{} : rest.substr(q);
    std::string web(kStoreWeb);
    if ((page == "details" || page == "dev") && query.starts_with("?id="))
        web.append("/apps/").append(page).append(query);
    else if (page == "search" && query.starts_with("?q="))
        web.append("/search").append(query).append("&c=apps");
    else
        web.append("/apps");
    return web;
}

}  // namespace updraft
