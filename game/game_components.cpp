#include "game/game_components.h"

namespace updraft {

void registerGameComponents(ComponentRegistry& /*registry*/) {}

}  // namespace updraft
