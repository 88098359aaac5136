#include "engine/platform/sdl/gl_driver_warm_up.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <thread>

namespace updraft {

namespace {

// Asking GLX for a screen's extensions makes it load the screen's driver and start it.
using QueryExtensionsString = const char* (*)(Display*, int);

bool usesX11() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return false;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return !driver || !*driver || std::strcmp(driver, "x11") == 0;
}

}  // namespace

struct GlDriverWarmUp::Impl {
    std::thread thread;
    void* gl = nullptr;  // libGL, as SDL loads it
    Display* display = nullptr;

    void run() {
        gl = dlopen("libGL.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!gl) return;
        auto query = reinterpret_cast<QueryExtensionsString>(dlsym(gl, "glXQueryExtensionsString"));
        display = XOpenDisplay(nullptr);
        if (query && display) (void)query(display, DefaultScreen(display));
    }
};

GlDriverWarmUp::GlDriverWarmUp() : impl_(std::make_unique<Impl>()) {
    if (!usesX11()) return;
    // Two threads use Xlib from here on (SDL calls this too, later; the first call counts).
    if (!XInitThreads()) return;
    impl_->thread = std::thread([this] { impl_->run(); });
}

GlDriverWarmUp::~GlDriverWarmUp() {
    wait();
    release();
}

void GlDriverWarmUp::wait() {
    if (impl_->thread.joinable()) impl_->thread.join();
}

void GlDriverWarmUp::release() {
    wait();
    if (impl_->display) XCloseDisplay(impl_->display);
    impl_->display = nullptr;
    if (impl_->gl) dlclose(impl_->gl);
    impl_->gl = nullptr;
}

}  // namespace updraft
