#pragma once
// A page over the main menu or the pause screen (the options, the history). Each page puts a
// small button on the screen it sits over; while it is open it covers that screen, which then
// draws nothing and leaves the back key to the page. Pages sit on the object of the screen's
// component ("Menu" with Menu, "RingController" with Ring), after it, so they draw over it.
#include <string>

#include "engine/core/component.h"
#include "engine/gui/gui_style.h"

namespace updraft {

class Gui;

class OverlayPage : public Component {
public:
    Rect openRect;         // the page's button on the main menu, canvas units
    GuiStyle openBtn;      // that button
    std::string backdrop;  // full-canvas picture behind the page; none over a paused run
    std::string title;     // the page's title picture
    std::string panel;     // the panel behind its rows
    GuiStyle backBtn;      // leaves the page
    bool isOpen = false;   // the page is up

    // Whether a page on `object` is open.
    static bool anyOpen(const SceneObject& object);

    // The back key closes an open page.
    void onFrame() override;
    // The page's button while its screen shows, or the page itself while open.
    void onGui(Gui& gui) override;

    // Whether the page sits over a paused run rather than the main menu.
    bool overPause() const;

protected:
    // Opens or closes the page. Over the main menu the menu's banner would cover the page's
    // title on a phone: it goes while the page is open and is asked for again after.
    void setOpen(bool open);

    template <class T>
    static void describePage(TypeBuilder<T>& t) {
        // The members are the base's; the builder takes them as the page type's.
        using Page = T;
        t.field("openRect", static_cast<Rect Page::*>(&OverlayPage::openRect))
            .field("openBtn", static_cast<GuiStyle Page::*>(&OverlayPage::openBtn))
            .field("backdrop", static_cast<std::string Page::*>(&OverlayPage::backdrop))
            .field("title", static_cast<std::string Page::*>(&OverlayPage::title))
            .field("panel", static_cast<std::string Page::*>(&OverlayPage::panel))
            .field("backBtn", static_cast<GuiStyle Page::*>(&OverlayPage::backBtn))
            .field("isOpen", static_cast<bool Page::*>(&OverlayPage::isOpen));
    }
    // Called when the page opens, before its first drawing.
    virtual void onOpen() {}
    // The page's rows, over its panel, in the reference canvas.
    virtual void drawPage(Gui& gui) = 0;
};

}  // namespace updraft
