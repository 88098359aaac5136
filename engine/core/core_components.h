#pragma once
#include "engine/core/component.h"

namespace updraft {

// Registers the core's own component types (Terrain).
void registerCoreComponents(ComponentRegistry& registry);

}  // namespace updraft
