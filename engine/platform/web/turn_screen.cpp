#include "engine/platform/web/turn_screen.h"

namespace updraft {

void addTurnScreen(DrawList& overlay, int width, int height) {
    const Rect screen{0, 0, static_cast<float>(width), static_cast<float>(height)};
    // An opaque backdrop hides the stretched game behind; the picture keeps its shape
    // (its layout fits it, centred).
    for (const char* picture : {"turn_backdrop.png", "turn_phone.png"}) {
        DrawItem& item = overlay.items.emplace_back();
        item.rect = screen;
        item.name = picture;
        item.picture = picture;
        item.retained = true;  // over the ads too
    }
}

}  // namespace updraft
