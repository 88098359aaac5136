/*
 * Ties the game's component types to text names in the registry the caller passes in. Each name is
 * a string literal spelled like its type, so renaming a class leaves the registered name as it was
 * until the string is changed too. The types come from the headers included above, so a component
 * added here needs both its include and its own line in the function.
 */
#include "game/game_components.h"

#include "game/ads/ads_calling_script.h"
#include "game/atmosphere/atmosphere_zone.h"
#include "game/course/ring.h"
#include "game/flight/camera_opening.h"
#include "game/flight/collider1.h"
#include "game/flight/crash_puff.h"
#include "game/flight/flight_recorder.h"
#include "game/flight/flight_script.h"
#include "game/flight/ghost_glider.h"
#include "game/flight/smooth_follow.h"
#include "game/flight/touch_controls.h"
#include "game/flight/vario_tone.h"
#include "game/promo/home_ads.h"
#include "game/screens/fps_readout.h"
#include "game/screens/game_over_reason.h"
#include "game/screens/guide_arrow.h"
#include "game/screens/history_page.h"
#include "game/screens/loading_animation.h"
#include "game/screens/menu.h"
#include "game/screens/options_page.h"
#include "game/screens/pressure_warning.h"

namespace updraft {

// Fills only the registry it is given and keeps nothing itself, so these names exist there only
// after this call.
void registerGameComponents(ComponentRegistry& registry) {
    registry.add<Ring>("Ring");
    registry.add<FlightScript>("FlightScript");
    registry.add<Collider1>("Collider1");
    registry.add<SmoothFollow>("SmoothFollow");
    registry.add<CameraOpening>("CameraOpening");
    registry.add<CrashPuff>("CrashPuff");
    registry.add<Menu>("Menu");
    // The small first letter follows the type's own spelling, unlike the other names here; a
    // capital would register a different string.
    registry.add<loadingAnimation>("loadingAnimation");
    registry.add<AtmosphereZone>("AtmosphereZone");
    registry.add<HomeAds>("HomeAds");
    registry.add<AdsCallingScript>("AdsCallingScript");
    registry.add<FlightRecorder>("FlightRecorder");
    registry.add<GhostGlider>("GhostGlider");
    registry.add<VarioTone>("VarioTone");
    registry.add<OptionsPage>("OptionsPage");
    registry.add<HistoryPage>("HistoryPage");
    registry.add<FpsReadout>("FpsReadout");
    registry.add<GuideArrow>("GuideArrow");
    registry.add<PressureWarning>("PressureWarning");
    registry.add<GameOverReason>("GameOverReason");
    registry.add<TouchControls>("TouchControls");
}

}  // namespace updraft
