#pragma once
// Everything one run of the program needs: component types, stored settings, the engine.
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/touch_stick_input.h"
#include "engine/core/engine.h"
#include "engine/gui/gui_system.h"
#include "engine/gui/picture_store.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/http_client.h"
#include "engine/platform/simulated/simulated_ad_screen.h"
#include "engine/render/picture_decode_worker.h"
#include "engine/render/picture_decoder.h"
#include "game/promo/promotion_server.h"

namespace updraft {

class GameSession {
public:
    explicit GameSession(const CommandLine& cl);

    Engine& engine() { return *engine_; }
    // The component types scenes may use; tests add their own before loading a scene.
    ComponentRegistry& registry() { return registry_; }
    Settings& settings() { return *settings_; }
    GuiSystem& gui() { return gui_; }
    TouchStick& touchStick() { return touchStick_.stick(); }
    PhysicsWorld& physics() { return physics_; }
    HttpClient& http() { return *http_; }
    PictureStore& pictures() { return pictures_; }
    // Decodes pictures, downloaded or from files (the build's own: see backend_services.h).
    const PictureDecoder& pictureDecoder() const { return *pictureDecoder_; }
    PictureDecodeWorker& decodeWorker() { return decodeWorker_; }
    const std::string& assetsDir() const { return assetsDir_; }
    // The simulated ad networks and where their ads sit on the screen; the backend calls
    // `ads().beginFrame` before every frame.
    SimulatedAdScreen& ads() { return adScreen_; }

private:
    std::string assetsDir_;
    ComponentRegistry registry_;
    std::unique_ptr<Settings> settings_;
    GuiSystem gui_;  // declared before the engine, so it outlives the frame loop that calls it
    TouchStickInput touchStick_{gui_};  // likewise
    PhysicsWorld physics_;              // likewise; it also outlives every body and collider
    std::unique_ptr<HttpClient> http_;  // likewise; it outlives every download a timed task holds
    PictureStore pictures_;
    std::unique_ptr<PictureDecoder> pictureDecoder_;
    PictureDecodeWorker decodeWorker_{*pictureDecoder_};  // downloaded pictures, off the frame
    PromotionServer promotionServer_;
    // Outlive the engine: the ad dispatcher lets go of its ads as it goes.
    SimulatedAdNetwork adNetwork_;
    SimulatedVideoAds videoAds_;
    SimulatedAdScreen adScreen_{adNetwork_, videoAds_};
    std::unique_ptr<Engine> engine_;
};

// The settings folder: the given one, else $XDG_DATA_HOME/updraft, else ~/.local/share/updraft.
std::string resolveDataDir(const std::string& given);

}  // namespace updraft
