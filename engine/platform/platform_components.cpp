#include "engine/platform/platform_components.h"

#include "engine/platform/audio_source.h"
#include "engine/platform/render_components.h"

namespace updraft {

void registerPlatformComponents(ComponentRegistry& registry) {
    registry.add<MeshRenderer>("MeshRenderer");
    registry.add<BlobShadow>("BlobShadow");
    registry.add<Camera>("Camera");
    registry.add<Animator>("Animator");
    registry.add<Environment>("Environment");
    registry.add<AudioSource>("AudioSource");
}

}  // namespace updraft
