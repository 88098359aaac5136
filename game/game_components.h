#pragma once
// Registers every component type of the game with the scene loader.
#include "engine/core/component.h"

namespace updraft {

void registerGameComponents(ComponentRegistry& registry);

}  // namespace updraft
