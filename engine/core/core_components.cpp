/*
 * Adds Terrain to a component registry under the name "Terrain".
 */
#include "engine/core/core_components.h"

#include "engine/core/terrain.h"

namespace updraft {

void registerCoreComponents(ComponentRegistry& registry) {
    registry.add<Terrain>("Terrain");
}

}  // namespace updraft
