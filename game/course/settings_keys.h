#pragma once
// Every stored-settings key of the game. "pressure" and "speed" are floats, the rest ints.
#include <string_view>

namespace updraft::keys {

inline constexpr std::string_view kMode = "mode";              // 1 landing, 2 ring course
inline constexpr std::string_view kLevel = "level";            // landing stage 1..3
inline constexpr std::string_view kInnerLevel = "innerLevel";  // ring course 1 or 2
inline constexpr std::string_view kRingIn = "Ring_In";         // ring-course difficulty 0..2
inline constexpr std::string_view kWindF = "windF";            // side-wind force
inline constexpr std::string_view kCScore = "CScore";          // carried score
inline constexpr std::string_view kHScore1 = "HScore1";        // best score, landing mode
inline constexpr std::string_view kHScore2 = "HScore2";        // best score, ring-course mode
inline constexpr std::string_view kDeathCount = "death_count";
inline constexpr std::string_view kIsPlayedOnce = "isPlayedOnce";
inline constexpr std::string_view kMusicOff = "musicOff";
inline constexpr std::string_view kSoundOff = "soundOff";
inline constexpr std::string_view kIsAdsWait = "isAdsWait";  // 1 while an ad covers the screen
inline constexpr std::string_view kIsCamp = "isCamp";        // 1 while the house ad counts down
inline constexpr std::string_view kType = "type";            // house-ad rotation 0..4
inline constexpr std::string_view kPressure = "pressure";    // float: the glider's pressure
inline constexpr std::string_view kSpeed = "speed";          // float: the glider's speed value

}  // namespace updraft::keys
