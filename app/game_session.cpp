/*
 * Assembles a game session: it settles the folders, registers the component types, creates the
 * settings and then the engine over both, and finally hands the engine its systems and services.
 * The engine is given references and pointers to parts this object owns, so the session has to
 * stay in place while the engine is in use.
 */
#include "app/game_session.h"

#include <cstdlib>
#include <filesystem>

#include "app/backend_services.h"
#include "engine/core/core_components.h"
#include "engine/gui/gui_components.h"
#include "engine/physics/physics_components.h"
#include "engine/platform/platform_components.h"
#include "engine/render/render_components.h"
#include "game/course/settings_keys.h"
#include "game/game_components.h"

namespace updraft {

namespace fs = std::filesystem;

// The first non-empty source wins, and a variable set to nothing counts as unset. With no option
// and no XDG_DATA_HOME, a HOME of /home/u gives /home/u/.local/share/updraft. The last resort is
// relative to the working directory.
std::string resolveDataDir(const std::string& given) {
    if (!given.empty()) return given;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return (fs::path(xdg) / "updraft").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local" / "share" / "updraft").string();
    return "updraft-data";
}

namespace {

// The assets folder: $UPDRAFT_ASSETS when set, else the source tree's.
std::string resolveAssetsDir() {
    if (const char* env = std::getenv("UPDRAFT_ASSETS"); env && *env) return env;
    // This path is fixed when the program is built.
    return (fs::path(UPDRAFT_SOURCE_DIR) / "assets").string();
}

}  // namespace

GameSession::GameSession(const CommandLine& cl)
    : assetsDir_(resolveAssetsDir()),
      http_(makeHttpClient()),
      pictureDecoder_(makePictureDecoder()) {
    // The registry is filled before the engine is built on it, so scenes loaded later find their
    // component types.
    registerCoreComponents(registry_);
    registerPlatformComponents(registry_);
    registerRenderComponents(registry_);
    registerGuiComponents(registry_);
    registerPhysicsComponents(registry_);
    registerGameComponents(registry_);
    settings_ = std::make_unique<Settings>(resolveDataDir(cl.dataDir));
    // The glider writes these two for the HUD every frame: they alone never make a save due.
    settings_->markReadout(keys::kPressure);
    settings_->markReadout(keys::kSpeed);
    EngineOptions options;
    options.sceneDirs = {(fs::path(assetsDir_) / "scenes").string()};
    options.templateDirs = {(fs::path(assetsDir_) / "templates").string()};
    // An extra folder holds its scenes directly and its templates in a subfolder: `t` adds `t` and
    // `t/templates`. The assets folder keeps the two side by side instead.
    for (const std::string& dir : cl.sceneDirs) {
        options.sceneDirs.push_back(dir);
        options.templateDirs.push_back((fs::path(dir) / "templates").string());
    }
    options.seed = cl.seed;
    // The options are moved away here, so they must be complete by now.
    engine_ = std::make_unique<Engine>(registry_, *settings_, std::move(options));
    engine_->addSystem(touchStick_);  // first: it takes the stick's events before anything
    engine_->provide<TouchStick>(&touchStick_.stick());
    engine_->addSystem(gui_);
    engine_->provide<GuiSystem>(&gui_);
    engine_->addSystem(physics_);
    engine_->provide<PhysicsWorld>(&physics_);
    adNetwork_.setFill(cl.adFill);
    videoAds_.setReady(cl.videoAdsReady);
    engine_->provide<AdNetwork>(&adNetwork_);
    engine_->provide<VideoAds>(&videoAds_);
    // Provided under its concrete type, which is how `dumpState` looks it up, while the network
    // and video ads go by their general interfaces.
    engine_->provide<SimulatedAdScreen>(&adScreen_);
    engine_->addSystem(*http_);
    engine_->provide<HttpClient>(http_.get());
    engine_->provide<PictureStore>(&pictures_);
    engine_->provide<PictureDecoder>(pictureDecoder_.get());
    engine_->provide<PictureDecodeWorker>(&decodeWorker_);
    promotionServer_.baseUrl = cl.promoUrl;
    engine_->provide<PromotionServer>(&promotionServer_);
}

}  // namespace updraft
