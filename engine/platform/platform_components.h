#pragma once
#include "engine/core/component.h"

namespace updraft {

// Registers MeshRenderer, Camera, Environment and AudioSource.
void registerPlatformComponents(ComponentRegistry& registry);

}  // namespace updraft
