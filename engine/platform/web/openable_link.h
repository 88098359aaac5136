#pragma once
// Which links the page opens: a link can come from outside (a house ad's record), and a
// "javascript:" or "data:" link opened from the game's page would run in it.
#include <string>

namespace updraft {

// True for http:, https: and market: (the store) links, the scheme matched without regard to case.
bool isOpenableLink(const std::string& url);

}  // namespace updraft
