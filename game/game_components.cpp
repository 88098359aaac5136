#include "game/game_components.h"

#include "game/atmosphere/atmosphere_zone.h"
#include "game/course/ring.h"
#include "game/flight/collider1.h"
#include "game/flight/flight_script.h"
#include "game/flight/smooth_follow.h"
#include "game/screens/loading_animation.h"
#include "game/screens/menu.h"

namespace updraft {

void registerGameComponents(ComponentRegistry& registry) {
    registry.add<Ring>("Ring");
    registry.add<FlightScript>("FlightScript");
    registry.add<Collider1>("Collider1");
    registry.add<SmoothFollow>("SmoothFollow");
    registry.add<Menu>("Menu");
    registry.add<loadingAnimation>("loadingAnimation");
    registry.add<AtmosphereZone>("AtmosphereZone");
}

}  // namespace updraft
