#include "game/flight/coin_spin.h"

#include "engine/core/engine.h"

namespace updraft {

void CoinSpin::describe(TypeBuilder<CoinSpin>& t) {
    t.field("degreesPerSecond", &CoinSpin::degreesPerSecond);
}

void CoinSpin::onFrame() {
    float dt = engine().deltaTime();
    if (dt <= 0) return;
    // About world up: the last of the Euler turns.
    object().setRotation(angleAxis(degreesPerSecond * dt, Vec3::up()) * object().rotation());
}

}  // namespace updraft
