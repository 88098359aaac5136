#pragma once
// Turns a coin's look slowly about the vertical, on game time (it stops while time does), so a
// trail of coins glints as the glider comes up to it. Only the look turns: the coin's trigger
// zone is its parent and stays put.
#include "engine/core/component.h"

namespace updraft {

class CoinSpin : public Component {
public:
    float degreesPerSecond = 60;

    static void describe(TypeBuilder<CoinSpin>& t);
    void onFrame() override;
};

}  // namespace updraft
