#pragma once
// The number texts of the screens.
#include <string>

namespace updraft {

// `value` in fixed point with `decimals` digits after a full stop, rounded half away from
// zero (12.6 with 0 decimals gives "13", 12 with 1 gives "12.0"); a value that rounds to zero
// shows no minus sign.
std::string fixedText(double value, int decimals);

}  // namespace updraft
