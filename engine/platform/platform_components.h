#pragma once
#include "engine/core/component.h"

namespace updraft {

// Registers AudioSource.
void registerPlatformComponents(ComponentRegistry& registry);

}  // namespace updraft
