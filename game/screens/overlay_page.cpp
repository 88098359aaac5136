/*
 * Keeps a page open or closed over the main menu or a paused run. onGui offers the page's button
 * while closed; while open it draws the surround, hands the rows to drawPage and ends with the
 * back button. Opening and both ways of closing, button and back key, go through setOpen, which
 * also messages the ads object when no Ring shares the page's object.
 */
#include "game/screens/overlay_page.h"

#include "engine/core/engine.h"
#include "engine/gui/gui.h"
#include "game/course/ring.h"
#include "game/course/settings_keys.h"
#include "game/screens/menu.h"

namespace updraft {

bool OverlayPage::anyOpen(const SceneObject& object) {
    for (const auto& c : object.components())
        if (auto* page = dynamic_cast<const OverlayPage*>(c.get()); page && page->isOpen)
            return true;
    return false;
}

bool OverlayPage::overPause() const {
    return object().getComponent<Ring>() != nullptr;
}

void OverlayPage::setOpen(bool open) {
    // Repeating the current state ends here, so the ads object gets one message per real change.
    if (open == isOpen) return;
    isOpen = open;
    if (overPause()) return;
    // The ad dispatcher's codes: 3 removes the banner, 2 asks for it.
    if (SceneObject* ads = engine().findByName("ads"))
        engine().send(*ads, "AdsCallReceive", open ? 3 : 2);
}

void OverlayPage::onFrame() {
    if (isOpen && engine().input().backReleased) setOpen(false);
}

void OverlayPage::onGui(Gui& gui) {
    gui.setCanvasTransform();
    if (engine().settings().getInt(keys::kIsAdsWait) == 1) return;
    if (!isOpen) {
        const Menu* menu = object().getComponent<Menu>();
        const Ring* ring = object().getComponent<Ring>();
        bool shown = menu ? menu->mainMenuShown() : ring && ring->pauseShown();
        if (shown && gui.button(openRect, openBtn)) {
            setOpen(true);
            onOpen();
        }
        // The pass that opens the page also ends here; the page is drawn from the next pass on.
        return;
    }
    if (!backdrop.empty()) gui.drawTexture({0, 0, kCanvasWidth, kCanvasHeight}, backdrop);
    gui.drawTexture({440, 28, 400, 90}, title);
    gui.drawTexture({140, 135, 1000, 600}, panel);
    drawPage(gui);
    // Last, so a click that closes the page leaves the rest of this pass as it was.
    if (gui.button({65, 65, 91, 89}, backBtn)) setOpen(false);
}

}  // namespace updraft
