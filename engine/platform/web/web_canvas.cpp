#include "engine/platform/web/web_canvas.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/quoted_text.h"
#include "engine/platform/virtual_phone.h"
#include "engine/platform/web/device_motion.h"
#include "engine/render/gl_api.h"

namespace updraft {

struct WebCanvas::Impl {
    std::string selector;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    int width = 0, height = 0;  // drawing buffer, pixels
    int guiX = 0, guiY = 0, guiW = 0, guiH = 0;  // the GUI's rectangle in it
    int polls = 0;
    std::string description;
    FrameInput pending;  // events since the last poll
    VirtualPhone phone;
    bool left = false, right = false, up = false, down = false;  // tilt keys held
    bool motionSeen = false;
    double lastMotionAt = -1e9;  // ms, emscripten_get_now()
    bool mouseHeld = false;
    int fingersDown = 0;  // touches now on the canvas
    Vec3 motion;  // the last accelerationIncludingGravity, m/s^2
    bool reversedMotion = false;
    bool portrait = false;  // a touch screen held upright

    // CSS pixels on the canvas to drawing-buffer pixels.
    void pointer(PointerAction action, double x, double y, bool touch, int finger = 0) {
        if (portrait) return;  // the turn-your-phone screen covers the game
        double cssW = 1, cssH = 1;
        emscripten_get_element_css_size(selector.c_str(), &cssW, &cssH);
        pending.pointer.push_back(
            {action, static_cast<float>(x * width / std::max(cssW, 1.0) - guiX),
             static_cast<float>(y * height / std::max(cssH, 1.0) - guiY), touch, finger});
    }

    // Holding or letting go of a tilt key; true when `code` is one.
    bool tiltKey(const char* code, bool held) {
        auto is = [&](const char* a, const char* b) {
            return std::strcmp(code, a) == 0 || std::strcmp(code, b) == 0;
        };
        if (is("ArrowLeft", "KeyA"))
            left = held;
        else if (is("ArrowRight", "KeyD"))
            right = held;
        else if (is("ArrowUp", "KeyW"))
            up = held;
        else if (is("ArrowDown", "KeyS"))
            down = held;
        else
            return false;
        return true;
    }

    void resize() {
        double cssW = 0, cssH = 0;
        emscripten_get_element_css_size(selector.c_str(), &cssW, &cssH);
        double ratio = emscripten_get_device_pixel_ratio();
        int w = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
        int h = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
        bool resized = w != width || h != height;
        if (resized) {
            width = w;
            height = h;
            emscripten_set_canvas_element_size(selector.c_str(), w, h);
        }
        // The insets change with the orientation and the browser's bars: looked at now and then.
        if (resized || polls++ % 30 == 0) safeArea(ratio);
    }

    // The GUI's rectangle: the buffer less the page's safe-area insets (CSS px, web_page.js).
    void safeArea(double ratio) {
        double inset[4] = {0, 0, 0, 0};  // left, top, right, bottom
        for (int i = 0; i < 4; ++i)
            inset[i] = EM_ASM_DOUBLE({ return Module.safeAreaInsets ? Module.safeAreaInsets()[$0] : 0; }, i);
        auto px = [&](double css) { return std::max(0, static_cast<int>(std::lround(css * ratio))); };
        int left = px(inset[0]), top = px(inset[1]), right = px(inset[2]), bottom = px(inset[3]);
        // A rectangle of at least half the buffer each way, whatever the page says.
        if (left + right > width / 2) left = right = 0;
        if (top + bottom > height / 2) top = bottom = 0;
        guiX = left;
        guiY = top;
        guiW = width - left - right;
        guiH = height - top - bottom;
    }

    // Event handlers: each gets its Impl as `data`.
    static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* data) {
        auto* w = static_cast<Impl*>(data);
        if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
            if (!w->mouseHeld) return EM_FALSE;
            w->pointer(PointerAction::Move, e->targetX, e->targetY, false);
            return EM_FALSE;
        }
        if (e->button != 0) return EM_FALSE;
        w->mouseHeld = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
        w->pointer(
            type == EMSCRIPTEN_EVENT_MOUSEDOWN ? PointerAction::Press : PointerAction::Release,
            e->targetX, e->targetY, false);
        return EM_TRUE;
    }

    static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* data) {
        auto* w = static_cast<Impl*>(data);
        PointerAction action = type == EMSCRIPTEN_EVENT_TOUCHSTART ? PointerAction::Press
                               : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? PointerAction::Move
                                                                    : PointerAction::Release;
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            if (!t.isChanged) continue;
            if (action == PointerAction::Press && ++w->fingersDown == 2 && !w->portrait)
                w->pending.recentreTilt = true;  // the two-finger tap, as on the desktop
            if (action == PointerAction::Release) w->fingersDown = std::max(0, w->fingersDown - 1);
            w->pointer(action, t.targetX, t.targetY, true, static_cast<int>(t.identifier));
        }
        return EM_TRUE;  // no mouse events copied from the touch
    }

    static EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* data) {
        auto* w = static_cast<Impl*>(data);
        bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
        if (std::strcmp(e->code, "Escape") == 0) {
            if (!down) w->pending.backReleased = true;
            return EM_TRUE;
        }
        return w->tiltKey(e->code, down) ? EM_TRUE : EM_FALSE;  // other keys keep their page use
    }

    static EM_BOOL onMotion(int, const EmscriptenDeviceMotionEvent* e, void* data) {
        // An event without the reading leaves NaN here (emscripten does not fill in
        // supportedFields).
        if (!std::isfinite(e->accelerationIncludingGravityX) ||
            !std::isfinite(e->accelerationIncludingGravityY) ||
            !std::isfinite(e->accelerationIncludingGravityZ))
            return EM_FALSE;
        auto* w = static_cast<Impl*>(data);
        Vec3 reading{static_cast<float>(e->accelerationIncludingGravityX),
                     static_cast<float>(e->accelerationIncludingGravityY),
                     static_cast<float>(e->accelerationIncludingGravityZ)};
        if (!w->motionSeen && !carriesGravity(reading)) return EM_FALSE;
        w->motion = reading;
        w->lastMotionAt = emscripten_get_now();
        if (!w->motionSeen) logLine("canvas: using the device's motion sensor");
        w->motionSeen = true;
        return EM_FALSE;
    }

    static EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
        if (e->hidden) static_cast<Impl*>(data)->pending.backReleased = true;
        return EM_FALSE;
    }
};

namespace {

void* glEntryPoint(const char* name) {
    return emscripten_webgl_get_proc_address(name);
}

}  // namespace

WebCanvas::WebCanvas(std::string selector) : impl_(std::make_unique<Impl>()) {
    impl_->selector = std::move(selector);
}

WebCanvas::~WebCanvas() {
    if (impl_->context) emscripten_webgl_destroy_context(impl_->context);
}

bool WebCanvas::open() {
    Impl& w = *impl_;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.antialias = EM_FALSE;
    // WebGL 2 itself is all the renderer needs; turning on every extension the browser offers
    // costs a query of each, a long hold of the page's thread as it starts.
    attributes.enableExtensionsByDefault = EM_FALSE;
    // Sized first, so that the context's buffers are made once, at the size they keep.
    w.resize();
    w.context = emscripten_webgl_create_context(w.selector.c_str(), &attributes);
    if (w.context <= 0) {
        logLine("canvas: this browser has no WebGL 2");
        w.context = 0;
        return false;
    }
    emscripten_webgl_make_context_current(w.context);
    // The one extension used where there is one: shaders compiled while the start-up goes on.
    gl::parallelCompile =
        emscripten_webgl_enable_extension(w.context, "KHR_parallel_shader_compile") == EM_TRUE;
    std::string missing;
    if (!gl::load(glEntryPoint, missing)) {
        logLine("canvas: WebGL 2 lacks " + missing);
        return false;
    }
    gl::isEs = true;  // WebGL 2 takes "#version 300 es" shaders
    const char* version = reinterpret_cast<const char*>(gl::GetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(gl::GetString(GL_RENDERER));
    w.description = std::string(version ? version : "?") + " (" + (renderer ? renderer : "?") + ")";
    // clang-format off
    w.reversedMotion = EM_ASM_INT({
        return /iPad|iPhone|iPod/.test(navigator.userAgent) ||
               (navigator.platform === 'MacIntel' && navigator.maxTouchPoints > 1);
    });
    // clang-format on

    const char* target = w.selector.c_str();
    emscripten_set_mousedown_callback(target, &w, EM_TRUE, Impl::onMouse);
    emscripten_set_mouseup_callback(target, &w, EM_TRUE, Impl::onMouse);
    emscripten_set_touchstart_callback(target, &w, EM_TRUE, Impl::onTouch);
    emscripten_set_touchend_callback(target, &w, EM_TRUE, Impl::onTouch);
    emscripten_set_touchmove_callback(target, &w, EM_TRUE, Impl::onTouch);
    emscripten_set_touchcancel_callback(target, &w, EM_TRUE, Impl::onTouch);
    emscripten_set_mousemove_callback(target, &w, EM_TRUE, Impl::onMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, &w, EM_TRUE, Impl::onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, &w, EM_TRUE, Impl::onKey);
    emscripten_set_devicemotion_callback(&w, EM_TRUE, Impl::onMotion);
    emscripten_set_visibilitychange_callback(&w, EM_TRUE, Impl::onVisibility);
    // Upright on a touch screen: the page keeps the answer of a media query up to date.
    // clang-format off
    EM_ASM({
        var query = window.matchMedia('(orientation: portrait) and (pointer: coarse)');
        Module.portrait = query.matches;
        var changed = function () { Module.portrait = query.matches; };
        if (query.addEventListener) query.addEventListener('change', changed);
        else if (query.addListener) query.addListener(changed);
    });
    // clang-format on
    logLine("canvas: " + std::to_string(w.width) + "x" + std::to_string(w.height) + ", " +
            safeQuote(w.description));
    return true;
}

FrameInput WebCanvas::poll(float seconds) {
    Impl& w = *impl_;
    w.resize();
    bool upright = EM_ASM_INT({ return Module.portrait ? 1 : 0; }) != 0;
    if (upright != w.portrait)
        logLine(upright ? "canvas: held upright; the game waits" : "canvas: held sideways");
    w.portrait = upright;
    FrameInput in = std::move(w.pending);
    w.pending = FrameInput{};
    // Held upright, the game is covered: a run in play pauses as when focus is lost, and
    // stays paused (Resume cannot be reached until the phone is turned back).
    if (w.portrait) in.focusLost = true;
    // The page counts the browser's back navigations (see web_page.js).
    if (EM_ASM_INT({
            var n = Module.backPresses | 0;
            Module.backPresses = 0;
            return n;
        }) > 0)
        in.backReleased = true;
    auto held = [](bool key) { return key ? 1.0f : 0.0f; };
    w.phone.update(held(w.right) - held(w.left), held(w.up) - held(w.down), seconds);
    if (w.motionSeen) {
        int angle = EM_ASM_INT({
            return (screen.orientation && screen.orientation.angle) || window.orientation || 0;
        });
        in.accelerometer = tiltFromDeviceMotion(w.motion, angle, w.reversedMotion);
    } else {
        in.accelerometer = w.phone.reading();
    }
    // A phone sends motion events many times a second: a second without one is none.
    constexpr double kReadingsLapseMs = 1000;
    if (EM_ASM_INT({ return Module.motionRefused ? 1 : 0; }) != 0)
        in.tiltReadings = TiltReadings::Refused;
    else if (emscripten_get_now() - w.lastMotionAt > kReadingsLapseMs)
        in.tiltReadings = TiltReadings::Waiting;
    in.screenWidth = w.guiW;
    in.screenHeight = w.guiH;
    in.density = static_cast<float>(emscripten_get_device_pixel_ratio());
    return in;
}

bool WebCanvas::portrait() const {
    return impl_->portrait;
}

int WebCanvas::drawableWidth() const {
    return impl_->width;
}

int WebCanvas::drawableHeight() const {
    return impl_->height;
}

int WebCanvas::guiX() const {
    return impl_->guiX;
}

int WebCanvas::guiY() const {
    return impl_->guiY;
}

int WebCanvas::guiWidth() const {
    return impl_->guiW;
}

int WebCanvas::guiHeight() const {
    return impl_->guiH;
}

const std::string& WebCanvas::contextDescription() const {
    return impl_->description;
}

}  // namespace updraft
