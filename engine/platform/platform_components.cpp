/*
 * Adds the audio source component to the given registry under a text name.
 */
#include "engine/platform/platform_components.h"

#include "engine/platform/audio_source.h"

namespace updraft {

void registerPlatformComponents(ComponentRegistry& registry) {
    registry.add<AudioSource>("AudioSource");
}

}  // namespace updraft
