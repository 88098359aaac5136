/*
 * Formats a number with fixed decimals, rounding before it prints, so that 2.5 with 0 decimals
 * gives "3", not "2".
 */
#include "game/screens/number_text.h"

#include <cmath>
#include <cstdio>

namespace updraft {

std::string fixedText(double value, int decimals) {
    double scale = std::pow(10.0, decimals);
    double rounded = std::round(value * scale) / scale;
    if (rounded == 0) rounded = 0;  // no "-0"
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, rounded);
    return text;
}

}  // namespace updraft
