/*
 * Turns the rects that components draw into hit tests during event passes and into draw items
 * during the repaint pass. beginPass sets the state the drawing calls read, and endPass settles
 * the press and drops the event and the list. A caller's rect is scaled to window pixels for hit
 * tests, and to canvas units for draw items and button identities. A press is remembered between
 * passes only as an id, so a button has to yield the same id in the press, release and repaint
 * passes for a click to complete.
 */
#include "engine/gui/gui.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace updraft {
namespace {

uint64_t mix(uint64_t seed, uint64_t value) {
    // A 64-bit hash combine (the golden-ratio constant keeps nearby values apart).
    return seed ^ (value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2));
}

uint64_t floatBits(float f) {
    float v = f == 0 ? 0.0f : f;  // one key for 0 and -0
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);  // std::bit_cast is missing from the browser's libc++
    return bits;
}

}  // namespace

void Gui::setTransform(float scaleX, float scaleY) {
    scaleX_ = scaleX;
    scaleY_ = scaleY;
}

void Gui::setCanvasTransform() {
    setTransform(static_cast<float>(screenWidth_) / kCanvasWidth,
                 static_cast<float>(screenHeight_) / kCanvasHeight);
}

Rect Gui::toCanvas(Rect r) const {
    // Draw items are in canvas units whatever transform the caller drew with.
    float kx = scaleX_ * kCanvasWidth / static_cast<float>(screenWidth_);
    // In a window 1200 pixels high, the identity transform gives ky = 800 / 1200, so y = 300
    // becomes 200; the canvas transform has scaleY_ = 1.5, which makes ky 1 and leaves y as it
    // was. beginPass keeps both screen sizes at 1 or more, so the divisor is never 0.
    float ky = scaleY_ * kCanvasHeight / static_cast<float>(screenHeight_);
    return {r.x * kx, r.y * ky, r.w * kx, r.h * ky};
}

bool Gui::hits(Rect rect, float x, float y) const {
    // Under a zero scale the rect has no area on screen, and the divisions below would have a zero
    // divisor.
    if (scaleX_ == 0 || scaleY_ == 0) return false;
    return rect.contains(x / scaleX_, y / scaleY_);
}

bool Gui::nearby(Rect rect, float x, float y) const {
    // In window pixels, where the slop is measured.
    return withinSlop({rect.x * scaleX_, rect.y * scaleY_, rect.w * scaleX_, rect.h * scaleY_}, x, y,
                      touchSlop_);
}

bool Gui::withinSlop(Rect rect, float x, float y, float slop) {
    // The distance outside the rect along this axis, 0 within it: for x = 100 and w = 50, a
    // pointer at 160 gives 10. Comparing squared lengths below rounds the slop area at the
    // corners.
    float dx = std::max({rect.x - x, 0.0f, x - (rect.x + rect.w)});
    float dy = std::max({rect.y - y, 0.0f, y - (rect.y + rect.h)});
    return dx * dx + dy * dy <= slop * slop;
}

float Gui::touchSlopPixels(float density) {
    // 160 dp to the inch over 25.4 mm to the inch, about 6.3 dp per mm; at density 2 the 3 mm slop
    // is about 37.8 pixels.
    constexpr float kDpPerMm = 160.0f / 25.4f;
    return kTouchSlopMm * kDpPerMm * std::max(density, 0.0f);
}

uint64_t Gui::buttonId(Rect rect, const GuiStyle& style) {
    Rect c = toCanvas(rect);
    uint64_t id = std::hash<std::string>{}(style.name);
    for (float f : {c.x, c.y, c.w, c.h}) id = mix(id, floatBits(f));
    id = mix(id, retained_ ? 1 : 0);
    // Alike buttons are numbered in drawing order, so the second of two twins mixes in 1 instead
    // of 0. Each call advances the count, so this must run exactly once per button drawn in a
    // pass.
    auto seen = std::find_if(buttonsSeen_.begin(), buttonsSeen_.end(),
                             [id](const auto& b) { return b.first == id; });
    if (seen == buttonsSeen_.end()) seen = buttonsSeen_.insert(seen, {id, 0});
    id = mix(id, static_cast<uint64_t>(seen->second++));
    return id == 0 ? 1 : id;  // 0 means no button
}

// Needs a non-null list_, which the callers check first. The reference holds only until the next
// item is added, since the list's vector may then reallocate.
DrawItem& Gui::record(DrawKind kind, Rect rect, const GuiStyle* style) {
    DrawItem& item = list_->add();
    item.kind = kind;
    item.rect = toCanvas(rect);
    item.retained = retained_;
    if (style) {
        item.name = style->name;
        item.picture = style->normal;
        item.color = style->color;
        item.font = style->font;
        // Text size follows the vertical scale alone: size 20 at ky = 2/3 is 13.33, rounded to 13.
        float ky = scaleY_ * kCanvasHeight / static_cast<float>(screenHeight_);
        item.fontSize = static_cast<int>(std::lround(static_cast<float>(style->fontSize) * ky));
        item.bold = style->bold;
        item.align = style->align;
    }
    return item;
}

void Gui::drawTexture(Rect rect, const std::string& texture) {
    if (!list_) return;
    DrawItem& item = record(DrawKind::Texture, rect, nullptr);
    item.name = texture;
    item.picture = texture;
}

void Gui::label(Rect rect, const std::string& text, const GuiStyle& style) {
    if (!list_) return;
    record(DrawKind::Label, rect, &style).text = text;
}

bool Gui::button(Rect rect, const GuiStyle& style, const std::string& text) {
    uint64_t id = buttonId(rect, style);
    if (pass_ == GuiPass::Event) {
        const float x = event_->x, y = event_->y;
        if (event_->action == PointerAction::Press) {
            // The last button drawn under the press lies on top: it takes the press.
            if (hits(rect, x, y)) {
                pressedButton_ = id;
            } else if (event_->touch && nearby(rect, x, y)) {
                // Later near buttons overwrite this one; endPass uses it only when the count is
                // exactly 1, where no overwrite has happened.
                nearButton_ = id;
                ++nearButtons_;
            }
            return false;
        }
        // The GuiSystem runs no pass for moves, so this is a release. The pressed id is still set,
        // because endPass clears it only after all buttons have been asked, and ids are never 0,
        // so without a press nothing matches.
        if (pressedButton_ != id) return false;
        return hits(rect, x, y) || (event_->touch && nearby(rect, x, y));
    }
    if (!list_) return false;
    // The slop widens only the button held by touch, matching the release test above, so it looks
    // active just where letting go would click it.
    bool over = pointerKnown_ && (hits(rect, pointerX_, pointerY_) ||
                                  (pointerTouch_ && pressedButton_ == id &&
                                   nearby(rect, pointerX_, pointerY_)));
    ButtonState state = ButtonState::Normal;
    if (over && pointerHeld_ && pressedButton_ == id) state = ButtonState::Active;
    if (over && !pointerHeld_) state = ButtonState::Hover;
    DrawItem& item = record(DrawKind::Button, rect, &style);
    item.text = text;
    item.picture = style.picture(state);
    return false;
}

void Gui::columns(std::initializer_list<float> offsets) {
    // Takes the list's last item whichever call added it, so this must directly follow the label
    // it belongs to.
    DrawItem* item = list_ ? list_->last() : nullptr;
    if (!item) return;
    float kx = scaleX_ * kCanvasWidth / static_cast<float>(screenWidth_);
    item->columns.clear();
    for (float o : offsets) item->columns.push_back(o * kx);
}

void Gui::extraPicture(Rect rect, const std::string& picture) {
    DrawItem* item = list_ ? list_->last() : nullptr;
    if (!item) return;
    item->extra = picture;
    item->extraRect = toCanvas(rect);
}

void Gui::beginPass(GuiPass pass, const PointerEvent* event, int screenWidth, int screenHeight,
                    float density, DrawList* list) {
    pass_ = pass;
    touchSlop_ = touchSlopPixels(density);
    nearButton_ = 0;
    nearButtons_ = 0;
    event_ = event;
    screenWidth_ = std::max(screenWidth, 1);
    screenHeight_ = std::max(screenHeight, 1);
    list_ = list;
    retained_ = false;
    // Numbering restarts in every pass, which lets twins get the same ids at press and at release.
    buttonsSeen_.clear();
    if (event && event->action == PointerAction::Press) {
        // Cleared before any button runs, so a 0 left in endPass means that no button was hit
        // directly.
        pressedButton_ = 0;  // a press on no button holds none
        pointerHeld_ = true;
    }
    // Layout and repaint passes carry no event and keep the last pointer, which the repaint needs
    // for hover and active pictures.
    if (event) {
        pointerKnown_ = true;
        pointerX_ = event->x;
        pointerY_ = event->y;
        pointerTouch_ = event->touch;
    }
}

void Gui::beginComponent() {
    setTransform(1, 1);
}

void Gui::beginRetained() {
    // This flag also enters buttonId, so a retained button is never numbered together with an
    // immediate-mode twin.
    retained_ = true;
    setCanvasTransform();
}

void Gui::endPass() {
    // A touch that hit no button presses the one button within its slop; near two or more,
    // it presses none.
    if (event_ && event_->action == PointerAction::Press && pressedButton_ == 0 &&
        nearButtons_ == 1)
        pressedButton_ = nearButton_;
    if (event_ && event_->action == PointerAction::Release) forgetPress();
    event_ = nullptr;
    list_ = nullptr;
    retained_ = false;
}

void Gui::forgetPress() {
    pointerHeld_ = false;
    pressedButton_ = 0;
}

}  // namespace updraft
