#include "engine/platform/web/web_device.h"

#include <emscripten/emscripten.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/quoted_text.h"
#include "engine/platform/web/openable_link.h"

namespace updraft {

void WebDevice::openUrl(const std::string& url) {
    if (!isOpenableLink(url)) {
        logLine("device: refusing to open " + safeQuote(url));
        return;
    }
    // A new tab keeps the game's page; without an opener the store page cannot reach back. A
    // page cannot open the store's app: its web page instead.
    std::string page = browserStoreLink(url);
    EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, page.c_str());
}

void WebDevice::keepScreenAwake() {
    EM_ASM({
        if (Module.keepAwake) Module.keepAwake();
    });
}

void WebDevice::vibrate(int milliseconds) {
    EM_ASM({
        if (Module.vibrate) Module.vibrate($0);
    }, milliseconds);
}

void WebDevice::sceneUnloading(Engine& engine) {
    unused_.sceneUnloading(engine);
    // The level's keep-awake ends with it (the next one asks again, the menu does not).
    EM_ASM({
        if (Module.releaseAwake) Module.releaseAwake();
    });
}

void WebDevice::releaseUnusedAssets() {
    (void)unused_.release(engine_, renderer_, pictures_);
}

}  // namespace updraft
