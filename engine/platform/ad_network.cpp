/*
 * Turns gender and birthday into text options; both return the request, so calls chain.
 */
#include "engine/platform/ad_network.h"

#include <cstdio>

namespace updraft {

AdRequest& AdRequest::gender(Gender g) {
    return add("gender", g == Gender::Male ? "male" : g == Gender::Female ? "female" : "unknown");
}

AdRequest& AdRequest::birthday(int year, int month, int day) {
    char text[16];
    // 2001, 3, 7 gives 2001-03-07.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return add("birthday", text);
}

}  // namespace updraft
