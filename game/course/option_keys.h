#pragma once
// Stored-settings keys of the player's options. They all start with "opt.", which no other key
// of the game uses, and every one reads 0 (absent) for the game as it plays without options.
#include <string_view>

namespace updraft::keys {

inline constexpr std::string_view kOptionPrefix = "opt.";
inline constexpr std::string_view kOptSensitivity = "opt.tiltSensitivity";  // step -2..2
inline constexpr std::string_view kOptDeadZone = "opt.deadZone";            // step -2..2
inline constexpr std::string_view kOptInvertPitch = "opt.invertPitch";      // 1: pitch inverted
inline constexpr std::string_view kOptShowFps = "opt.showFps";              // 1: FPS readout
inline constexpr std::string_view kOptFrameCap = "opt.frameCap";    // 0 device, 1 30, 2 60, 3 none
inline constexpr std::string_view kOptVarioTone = "opt.varioTone";  // 1: climb/sink beeps
inline constexpr std::string_view kOptGhostOff = "opt.ghostOff";    // 1: no ghost glider
// 1: no guide arrow, no pressure warning, no game-over reason line
inline constexpr std::string_view kOptGuideOff = "opt.guideOff";
inline constexpr std::string_view kOptVibrationOff = "opt.vibrationOff";  // 1: no haptics
// 0: the platform's own (the browser adapts, the desktop draws every pixel), 1 adapt, 2 full
inline constexpr std::string_view kOptRenderScale = "opt.renderScale";
// 0: tilt where the device gives readings, else the touch stick; 1 tilt; 2 the touch stick
inline constexpr std::string_view kOptControls = "opt.controls";
// 1: the touch stick's hint has been shown on this device
inline constexpr std::string_view kOptStickHintShown = "opt.stickHintShown";

}  // namespace updraft::keys

namespace updraft::keys {

static_assert(kOptSensitivity.starts_with(kOptionPrefix) &&
              kOptDeadZone.starts_with(kOptionPrefix) &&
              kOptInvertPitch.starts_with(kOptionPrefix) &&
              kOptShowFps.starts_with(kOptionPrefix) && kOptFrameCap.starts_with(kOptionPrefix) &&
              kOptVarioTone.starts_with(kOptionPrefix) && kOptGhostOff.starts_with(kOptionPrefix) &&
              kOptGuideOff.starts_with(kOptionPrefix) &&
              kOptVibrationOff.starts_with(kOptionPrefix) &&
              kOptRenderScale.starts_with(kOptionPrefix) &&
              kOptControls.starts_with(kOptionPrefix) &&
              kOptStickHintShown.starts_with(kOptionPrefix));

}  // namespace updraft::keys
