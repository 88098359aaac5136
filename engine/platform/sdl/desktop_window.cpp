/*
 * Runs the game's SDL window: open builds it step by step, poll turns each frame's events and
 * device states into one FrameInput, and present shows what was drawn. All state sits in Impl,
 * whose destructor takes down whatever open managed to start, so a failed open needs no clean-up
 * by the caller. Some state outlives a frame: the close request stays set once made, and the
 * lost-picture mark waits until it is taken. Apart from closeRequested, fullscreen and the like,
 * which read stored values, the methods need a successful open first. A screenshot is read from
 * the frame before present and may be written afterwards.
 */
#include "engine/platform/sdl/desktop_window.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/quoted_text.h"
#include "engine/platform/sdl/gl_driver_warm_up.h"
#include "engine/platform/virtual_phone.h"
#include "engine/render/gl_api.h"

namespace updraft {

namespace {

// Share of the stick's travel around its centre that counts as rest, since a released stick seldom
// reads exactly zero.
constexpr float kStickDeadZone = 0.15f;

// What lies beyond the dead zone is stretched over the full range, so the value grows from 0 at
// the zone's edge instead of jumping to 0.15. A reading of 0.575 gives (0.575 - 0.15) / 0.85 =
// 0.5. The axis reaches -32768, slightly past -1 after the division, which the clamp takes care
// of.
float stickAxis(SDL_GameController* pad, SDL_GameControllerAxis axis) {
    float v = SDL_GameControllerGetAxis(pad, axis) / 32767.0f;
    if (std::fabs(v) < kStickDeadZone) return 0;
    return clamp((v - std::copysign(kStickDeadZone, v)) / (1 - kStickDeadZone), -1, 1);
}

// SDL reads these attributes when the window and its context are created, so they must be set
// before both. The reset first clears what an earlier attempt asked for. ES is asked for as 3.0,
// the desktop core profile as 3.3.
void setContextAttributes(bool es) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

}  // namespace

// The handles and flags behind the window. A null handle or a false flag means that part was never
// started, which is what the destructor goes by.
struct DesktopWindow::Impl {
    WindowSettings settings;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // One pad at a time: the first to be added is used, and others are ignored while it is
    // connected.
    SDL_GameController* pad = nullptr;
    SDL_Sensor* accelerometer = nullptr;
    VirtualPhone phone;
    bool sdlStarted = false, ttfStarted = false, imageStarted = false;
    bool closeRequested = false;
    bool fullscreen = false;
    int fingersDown = 0;  // touches now on the screen
    // Set by window events in poll and cleared only by takeLostPicture, so it is not lost when
    // several polls pass between two drawn frames.
    bool lostPicture = false;
    std::vector<uint8_t> shot;  // a frame read back, top row first, RGBA
    int shotWidth = 0, shotHeight = 0;
    std::string description;

    // Runs in reverse dependence: devices and the context go before the window, and SDL itself
    // last, because the other handles belong to it.
    ~Impl() {
        if (pad) SDL_GameControllerClose(pad);
        if (accelerometer) SDL_SensorClose(accelerometer);
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (ttfStarted) TTF_Quit();
        if (imageStarted) IMG_Quit();
        if (sdlStarted) SDL_Quit();
    }

    // Makes both or neither. The window is destroyed when its context fails, because its pixel
    // format was chosen for the attributes set above and the next attempt needs a fresh one. On
    // success the new context is current on this thread.
    bool createWindowAndContext(bool es) {
        setContextAttributes(es);
        window = SDL_CreateWindow(
            settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
            settings.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window) return false;
        context = SDL_GL_CreateContext(window);
        if (context) return true;
        SDL_DestroyWindow(window);
        window = nullptr;
        return false;
    }

    // Takes the first accelerometer that opens; one that fails to open is passed over for the
    // next. When none is found the pointer stays null and poll uses the virtual phone.
    void openAccelerometer() {
        for (int i = 0; i < SDL_NumSensors(); ++i) {
            if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
            accelerometer = SDL_SensorOpen(i);
            if (accelerometer) {
                const char* name = SDL_SensorGetName(accelerometer);
                logLine("window: using the accelerometer " + safeQuote(name ? name : "?"));
                return;
            }
        }
    }

    // The sensor's reading turned into the game's: gravity's direction in g, in the axes of
    // the phone held in landscape. SDL gives the reaction to gravity in m/s^2 in the axes of
    // the device's natural (portrait) orientation.
    Vec3 sensorReading() {
        float data[3] = {0, 0, 0};
        // A failed read counts as a phone lying flat with its screen up, where gravity points
        // straight into the screen.
        if (SDL_SensorGetData(accelerometer, data, 3) != 0) return {0, 0, -1};
        // The minus signs turn the reaction into gravity itself. Lying flat, the sensor gives
        // about +9.81 on z, which becomes -1.
        Vec3 g{-data[0] / SDL_STANDARD_GRAVITY, -data[1] / SDL_STANDARD_GRAVITY,
               -data[2] / SDL_STANDARD_GRAVITY};
        // Turns x and y by a quarter to match the way the screen is held; z points out of the
        // screen either way. In landscape with the sensor reading +9.81 on x, g is (-1, 0, 0) and
        // the result is (0, -1, 0): gravity towards the bottom of the picture. The flipped case
        // reaches the same result from -9.81.
        switch (SDL_GetDisplayOrientation(0)) {
            case SDL_ORIENTATION_LANDSCAPE:
                return {-g.y, g.x, g.z};
            case SDL_ORIENTATION_LANDSCAPE_FLIPPED:
                return {g.y, -g.x, g.z};
            default:
                // Portrait and unknown orientations keep the device's own axes.
                return g;
        }
    }

    // The defaults describe the mouse: not a touch, finger 0. Coordinates must already be drawable
    // pixels.
    void pointer(FrameInput& in, PointerAction action, float x, float y, bool touch = false,
                 int finger = 0) {
        in.pointer.push_back({action, x, y, touch, finger});
    }

    // Window coordinates to drawable pixels.
    void toPixels(float& x, float& y) {
        // The ones are a fallback for the sizes, and the max below keeps a zero-sized window from
        // dividing by zero. With a 1280-point window and a 2560-pixel drawable, x = 100 becomes
        // 200.
        int ww = 1, wh = 1, dw = 1, dh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        x *= static_cast<float>(dw) / std::max(ww, 1);
        y *= static_cast<float>(dh) / std::max(wh, 1);
    }
};

DesktopWindow::DesktopWindow() : impl_(std::make_unique<Impl>()) {}
// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
DesktopWindow::~DesktopWindow() = default;

// The order matters: SDL comes before the window, the context before the GL functions are loaded,
// and those before the first gl call. Each started part is marked at once, so a return of false at
// any step leaves the destructor knowing what to close.
bool DesktopWindow::open(const WindowSettings& settings, GlDriverWarmUp* glDriver) {
    Impl& w = *impl_;
    w.settings = settings;
    // Without a display SDL falls back to drivers that show nothing, and the game would run
    // unseen until killed. Choosing one on purpose (SDL_VIDEODRIVER) is allowed.
    const bool driverChosen = SDL_getenv("SDL_VIDEODRIVER") != nullptr;
    if (!driverChosen && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY")) {
        logLine(
            "window: no display found (DISPLAY and WAYLAND_DISPLAY are unset); "
            "--headless --script FILE runs the game without one");
        return false;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        logLine("window: cannot start SDL video: " + safeQuote(SDL_GetError()));
        return false;
    }
    w.sdlStarted = true;
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // A display may be named in the environment and still refuse the connection; the driver SDL
    // settled on shows that.
    if (!driverChosen && (driver == "offscreen" || driver == "dummy" || driver == "evdev")) {
        logLine("window: the display cannot be reached (SDL fell back to its " + safeQuote(driver) +
                " driver); --headless --script FILE runs the game without one");
        return false;
    }
    // Pads and sensors are extras: the game runs without them.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        logLine("window: no gamepad support: " + safeQuote(SDL_GetError()));
    // Sensors are looked for once, here. Pads need no such search, because SDL reports them as
    // added-device events that poll handles.
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) w.openAccelerometer();

    if (glDriver) glDriver->wait();
    bool es = true;
    if (!w.createWindowAndContext(true)) {
        // Copied before the second attempt, which can overwrite SDL's single error text; the log
        // line below needs both reasons.
        std::string esError = SDL_GetError();
        es = false;
        if (!w.createWindowAndContext(false)) {
            logLine("window: no OpenGL ES 3.0 context (" + safeQuote(esError) +
                    ") and no OpenGL 3.3 context (" + safeQuote(SDL_GetError()) + ")");
            return false;
        }
    }
    if (glDriver) glDriver->release();
    std::string missing;
    // Looks up the GL functions through the context just made current. Until this succeeds none of
    // the gl:: functions may be called.
    if (!gl::load(SDL_GL_GetProcAddress, missing)) {
        logLine("window: the GL context lacks " + missing);
        return false;
    }
    const char* version = reinterpret_cast<const char*>(gl::GetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(gl::GetString(GL_RENDERER));
    // A request for desktop GL can still be answered with an ES context, so the version string is
    // checked too.
    gl::isEs = es || (version && std::strstr(version, "OpenGL ES"));
    w.description = std::string(version ? version : "?") + " (" + (renderer ? renderer : "?") + ")";
    // Not every driver lets the interval be chosen (GLX under Xvfb refuses 0); either way works.
    (void)SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
    keepScreenAwake();

    if (TTF_Init() != 0) {
        logLine("window: cannot start SDL_ttf: " + safeQuote(TTF_GetError()));
        return false;
    }
    // Marked only after TTF_Init succeeded, since TTF_Quit must answer a successful start.
    w.ttfStarted = true;
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    w.imageStarted = true;
    // Asked from the window rather than taken from the settings: on a high-density screen, or
    // where the window manager chose another size, the two differ.
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(w.window, &dw, &dh);
    logLine("window: " + std::to_string(dw) + "x" + std::to_string(dh) + ", " +
            safeQuote(w.description) + ", video driver " + safeQuote(driver));
    return true;
}

// Events are drained first, because that also refreshes the key and pad states read after the
// loop. Presses, releases and one-time signals come from events, so a tap shorter than a frame
// still counts; held directions come from the states. The result starts empty on each call, so a
// one-time signal lasts a single frame.
FrameInput DesktopWindow::poll(float seconds) {
    Impl& w = *impl_;
    FrameInput in;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                w.closeRequested = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && w.settings.focusLossPauses)
                    in.focusLost = true;
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    e.window.event == SDL_WINDOWEVENT_SHOWN ||
                    e.window.event == SDL_WINDOWEVENT_RESTORED ||
                    e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    w.lostPicture = true;
                break;
            case SDL_KEYDOWN:
                // Holding the key sends repeated key-down events, which would flip the mode back
                // and forth; only the first one counts.
                if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) setFullscreen(!w.fullscreen);
                break;
            case SDL_KEYUP:
                // Acts on release, so a held key gives one signal however often it repeats.
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
                    in.backReleased = true;
                if (e.key.keysym.sym == SDLK_r) in.recentreTilt = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                // Touches come as finger events below; SDL's mouse copies of them are skipped.
                if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID)
                    break;
                float x = static_cast<float>(e.button.x), y = static_cast<float>(e.button.y);
                w.toPixels(x, y);
                w.pointer(
                    in,
                    e.type == SDL_MOUSEBUTTONDOWN ? PointerAction::Press : PointerAction::Release,
                    x, y);
                break;
            }
            case SDL_MOUSEMOTION: {
                // A drag with the left button held (the touch stick follows it).
                if (!(e.motion.state & SDL_BUTTON_LMASK) || e.motion.which == SDL_TOUCH_MOUSEID)
                    break;
                float x = static_cast<float>(e.motion.x), y = static_cast<float>(e.motion.y);
                w.toPixels(x, y);
                w.pointer(in, PointerAction::Move, x, y);
                break;
            }
            case SDL_FINGERMOTION: {
                int dw = 1, dh = 1;
                SDL_GL_GetDrawableSize(w.window, &dw, &dh);
                // SDL gives finger positions as shares of the window, from 0 to 1, so they are
                // multiplied by the drawable's size and skip toPixels: 0.5 across 2560 pixels is
                // 1280.
                w.pointer(in, PointerAction::Move, e.tfinger.x * dw, e.tfinger.y * dh, true,
                          static_cast<int>(e.tfinger.fingerId));
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERUP: {
                // A second finger touching down is the two-finger tap that recentres the tilt.
                w.fingersDown = std::max(0, w.fingersDown + (e.type == SDL_FINGERDOWN ? 1 : -1));
                if (e.type == SDL_FINGERDOWN && w.fingersDown == 2) in.recentreTilt = true;
                int dw = 1, dh = 1;
                SDL_GL_GetDrawableSize(w.window, &dw, &dh);
                w.pointer(in,
                          e.type == SDL_FINGERDOWN ? PointerAction::Press : PointerAction::Release,
                          e.tfinger.x * dw, e.tfinger.y * dh, true,
                          static_cast<int>(e.tfinger.fingerId));
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                // In this event `which` is a device index, the form SDL_GameControllerOpen takes.
                // If opening fails, pad stays null and a later added device is tried.
                if (!w.pad) w.pad = SDL_GameControllerOpen(e.cdevice.which);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                // Here `which` is an instance id instead, so it is compared with the open pad's
                // own id. The removal of some other pad changes nothing.
                if (w.pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(w.pad)) ==
                                 e.cdevice.which) {
                    SDL_GameControllerClose(w.pad);
                    w.pad = nullptr;
                }
                break;
            default:
                break;
        }
    }

    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    // Each direction has two keys that count once when both are held. Opposite directions cancel:
    // right and left together give 1 - 1 = 0.
    auto held = [&](SDL_Scancode a, SDL_Scancode b) { return keys[a] || keys[b] ? 1.0f : 0.0f; };
    float turn = held(SDL_SCANCODE_RIGHT, SDL_SCANCODE_D) - held(SDL_SCANCODE_LEFT, SDL_SCANCODE_A);
    float pitch = held(SDL_SCANCODE_UP, SDL_SCANCODE_W) - held(SDL_SCANCODE_DOWN, SDL_SCANCODE_S);
    float stickTurn = 0, stickPitch = 0;
    if (w.pad) {
        // The pad's direction buttons count as keys.
        auto button = [&](SDL_GameControllerButton b) {
            return SDL_GameControllerGetButton(w.pad, b) ? 1.0f : 0.0f;
        };
        // Clamped because a key and a pad button may be held together: 1 + 1 would tilt twice as
        // far as either alone.
        turn = std::clamp(turn + button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) -
                              button(SDL_CONTROLLER_BUTTON_DPAD_LEFT),
                          -1.0f, 1.0f);
        pitch = std::clamp(pitch + button(SDL_CONTROLLER_BUTTON_DPAD_UP) -
                               button(SDL_CONTROLLER_BUTTON_DPAD_DOWN),
                           -1.0f, 1.0f);
        stickTurn = stickAxis(w.pad, SDL_CONTROLLER_AXIS_LEFTX);
        stickPitch = -stickAxis(w.pad, SDL_CONTROLLER_AXIS_LEFTY);  // stick up reads negative
    }
    // Updated even when a real accelerometer is in use, so its state keeps up with time; only the
    // reading handed on differs.
    w.phone.update(turn, pitch, stickTurn, stickPitch, seconds);
    in.accelerometer = w.accelerometer ? w.sensorReading() : w.phone.reading();
    SDL_GL_GetDrawableSize(w.window, &in.screenWidth, &in.screenHeight);
    // The window's scale: drawable pixels per window point (2 on a doubled-density screen).
    int ww = 1, wh = 1;
    SDL_GetWindowSize(w.window, &ww, &wh);
    // A drawable 2560 pixels wide in a 1280-point window gives 2. The max guards against a width
    // of zero.
    in.density = static_cast<float>(in.screenWidth) / static_cast<float>(std::max(ww, 1));
    return in;
}

bool DesktopWindow::closeRequested() const {
    return impl_->closeRequested;
}

void DesktopWindow::setFullscreen(bool fullscreen) {
    // Uses the desktop's resolution rather than switching the display's mode. The flag changes
    // only when SDL agrees, so after a refusal F11 asks for the same mode again.
    if (SDL_SetWindowFullscreen(impl_->window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        impl_->fullscreen = fullscreen;
}

bool DesktopWindow::fullscreen() const {
    return impl_->fullscreen;
}

int DesktopWindow::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return w;
}

int DesktopWindow::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return h;
}

void DesktopWindow::present() {
    SDL_GL_SwapWindow(impl_->window);
}

bool DesktopWindow::takeLostPicture() {
    // Reads and clears in one step, so each loss is reported once; several losses between two
    // calls count as one.
    return std::exchange(impl_->lostPicture, false);
}

bool DesktopWindow::waitForEvent(double seconds) {
    // Rounded to the nearest millisecond: 0.0166 s waits 17 ms, while 0.0004 s becomes 0 and only
    // checks the queue. A negative time is treated as 0, because SDL takes -1 as waiting without
    // end.
    int ms = static_cast<int>(std::lround(seconds * 1000));
    return SDL_WaitEventTimeout(nullptr, std::max(ms, 0)) == 1;
}

void DesktopWindow::setVsync(bool on) {
    (void)SDL_GL_SetSwapInterval(on ? 1 : 0);  // a driver that cannot keeps what it has
}

bool DesktopWindow::saveScreenshot(const std::string& path) {
    // The write is not tried when the read fails.
    return readScreenshot() && writeScreenshot(path);
}

bool DesktopWindow::readScreenshot() {
    Impl& s = *impl_;
    int w = drawableWidth(), h = drawableHeight();
    // Cleared before the size check, so a failed read cannot leave an older frame for
    // writeScreenshot to save.
    s.shot.clear();
    if (w <= 0 || h <= 0) return false;
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    // Rows are to arrive without padding, as the buffer is sized for exactly w * 4 bytes each.
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL's rows run bottom up; a picture's top down. The frame is opaque whatever the
    // framebuffer kept in its alpha.
    s.shot.resize(pixels.size());
    const size_t row = static_cast<size_t>(w) * 4;
    // Row y comes from row h - 1 - y: in a picture 3 rows high, row 0 is copied from row 2 and row
    // 1 stays in place.
    for (int y = 0; y < h; ++y) std::memcpy(&s.shot[y * row], &pixels[(h - 1 - y) * row], row);
    for (size_t i = 3; i < s.shot.size(); i += 4) s.shot[i] = 255;
    s.shotWidth = w;
    s.shotHeight = h;
    return true;
}

// Needs no GL call, only the stored frame. It returns false when no frame is held, which is also
// the case after an earlier write.
bool DesktopWindow::writeScreenshot(const std::string& path) {
    Impl& s = *impl_;
    if (s.shot.empty()) return false;
    // The surface borrows the pixels of shot without copying them, so shot must stay untouched
    // until the surface is freed. On a little-endian machine this format is the byte order R, G,
    // B, A.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        s.shot.data(), s.shotWidth, s.shotHeight, 32, s.shotWidth * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!surface) return false;
    bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) logLine("window: cannot write " + safeQuote(path) + ": " + safeQuote(IMG_GetError()));
    SDL_FreeSurface(surface);
    // Swapping with an empty vector gives the memory back, where clear would keep a whole frame's
    // worth reserved. The frame is dropped even if writing failed.
    std::vector<uint8_t>().swap(s.shot);
    return ok;
}

void DesktopWindow::keepScreenAwake() {
    SDL_DisableScreenSaver();
}

const std::string& DesktopWindow::contextDescription() const {
    return impl_->description;
}

}  // namespace updraft
