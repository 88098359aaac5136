#pragma once
// Haptic feedback of the game's moments, through the device's vibration (a no-op where it has
// none), unless the player turned it off (the option "opt.vibrationOff").
#include "engine/core/engine.h"
#include "engine/platform/device.h"
#include "game/course/option_keys.h"

namespace updraft::haptics {

inline constexpr int kRingMs = 25;   // a ring passed
inline constexpr int kCoinMs = 15;   // a coin picked up
inline constexpr int kCrashMs = 120;  // the glider broke or crashed

inline void buzz(Engine& engine, int milliseconds) {
    if (engine.settings().getInt(keys::kOptVibrationOff) == 1) return;
    if (auto* device = engine.service<DeviceServices>()) device->vibrate(milliseconds);
}

}  // namespace updraft::haptics
