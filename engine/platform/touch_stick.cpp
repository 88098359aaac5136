#include "engine/platform/touch_stick.h"

#include <algorithm>
#include <cmath>

namespace updraft {

void TouchStick::take(std::vector<PointerEvent>& events, float density,
                      const std::function<bool(float, float, bool)>& onButton, float seconds) {
    fullDrag_ = kFullDragDp * (density > 0 ? density : 1);
    const bool allowed = allowTouches_ || allowMouse_;
    // Not asked for this frame (a page or result screen is up): the stick stops steering but
    // keeps its pointer, whose release must not click what came up under it.
    if (!allowed && steering_) letGo();
    std::vector<PointerEvent> kept;
    kept.reserve(events.size());
    for (const PointerEvent& e : events) {
        const std::pair<bool, int> who{e.touch, e.touch ? e.finger : 0};
        // A press by the pointer that holds the stick (its release was lost): a new press.
        if (owner_ && *owner_ == who && e.action == PointerAction::Press) {
            letGo();
            owner_.reset();
        }
        if (owner_ && *owner_ == who) {
            if (e.action == PointerAction::Release) {
                letGo();
                owner_.reset();
            } else if (steering_) {
                drag(e.x, e.y);
            }
            continue;
        }
        if (e.action == PointerAction::Move) continue;
        bool may = e.touch ? allowTouches_ : allowMouse_;
        if (e.action == PointerAction::Press && !owner_ && may && !onButton(e.x, e.y, e.touch)) {
            owner_ = who;
            steering_ = true;
            centreX_ = fingerX_ = e.x;
            centreY_ = fingerY_ = e.y;
            turn_ = pitch_ = 0;
            continue;
        }
        kept.push_back(e);
    }
    events.swap(kept);
    allowTouches_ = allowMouse_ = false;
    phone_.update(0, 0, turn_, pitch_, seconds);
    // Sprung back: level exactly, so the reading is the device's own again.
    if (!steering_ && std::abs(phone_.roll()) < 1e-3f && std::abs(phone_.pitch()) < 1e-3f)
        phone_ = VirtualPhone{};
}

void TouchStick::drag(float x, float y) {
    fingerX_ = x;
    fingerY_ = y;
    turn_ = std::clamp((x - centreX_) / fullDrag_, -1.0f, 1.0f);
    pitch_ = std::clamp((centreY_ - y) / fullDrag_, -1.0f, 1.0f);  // window y grows downwards
}

void TouchStick::letGo() {
    steering_ = false;
    turn_ = pitch_ = 0;
}

Vec3 TouchStick::tiltOver(Vec3 reading) const {
    if (phone_.roll() == 0 && phone_.pitch() == 0) return reading;
    // The reading's own tilt angles (a phone in landscape: see virtual_phone.h), the stick's
    // added, as the virtual phone adds its stick to its keys.
    constexpr float kDegrees = 180.0f / 3.14159265f;
    float length = std::sqrt(reading.x * reading.x + reading.y * reading.y + reading.z * reading.z);
    float pitch = 0, roll = 0;
    if (length > 1e-6f) {
        pitch = std::asin(std::clamp(reading.y / length, -1.0f, 1.0f)) * kDegrees;
        roll = std::atan2(reading.x, -reading.z) * kDegrees;
        if (reading.x == 0 && reading.z == 0) roll = 0;
    }
    auto add = [](float own, float stick) {
        float limit = std::max(VirtualPhone::kMaxTiltDegrees, std::abs(own));
        return std::clamp(own + stick, -limit, limit);
    };
    return VirtualPhone::readingAt(add(roll, phone_.roll()), add(pitch, phone_.pitch()));
}

}  // namespace updraft
