#pragma once
// Names and tags of the scene objects that the game looks up.
#include <array>
#include <string_view>

namespace updraft {

inline constexpr std::array<std::string_view, 13> kLookedUpNames = {
    "ads",      "RingController", "Target1", "Target2", "Target3", "glider", "ragdoll",
    "Survivor", "target",         "central", "coins1",  "coins2",  "coins3"};

}  // namespace updraft
