#pragma once
// Which links the page opens: a link can come from outside (a house ad's record), and a
// "javascript:" or "data:" link opened from the game's page would run in it.
#include <string>

namespace updraft {

// True for http:, https: and market: (the store) links, the scheme matched without regard to case.
bool isOpenableLink(const std::string& url);

// The store's web page for a market: link, which a browser cannot open itself (it shows a blank
// page): "market://details?id=X" is the game's page, "market://search?q=X" the store's search
// (a maker's games with "pub:NAME"), "market://dev?id=X" a maker's page; any other market: link
// is the store's front page. Links of every other scheme come back as they are.
std::string browserStoreLink(const std::string& url);

}  // namespace updraft
