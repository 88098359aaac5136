/*
 * Brings up an EGL display on a background thread, so that the driver's one-time set-up overlaps
 * with other work. The constructor starts the thread, whose run fills in the display and the
 * terminate pointer. Those fields have no lock: release joins the thread through wait before it
 * reads them. With no thread started, or none of the set-up succeeding, the display stays
 * EGL_NO_DISPLAY and release has nothing to terminate.
 */
#include "engine/platform/sdl/gl_driver_warm_up.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <dlfcn.h>

#include <cstdlib>
#include <thread>

namespace updraft {

namespace {

// A variable set to an empty string counts as not set.
bool displayNamed() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = std::getenv(name); v && *v) return true;
    return false;
}

}  // namespace

struct GlDriverWarmUp::Impl {
    std::thread thread;
    void* egl = nullptr;  // libEGL, loaded until the process ends (see loaded_libraries.h)
    EGLDisplay display = EGL_NO_DISPLAY;
    PFNEGLTERMINATEPROC terminate = nullptr;

    // A display of no window system needs nothing but the driver: starting one loads it and
    // runs its one-time set-up, which every later display shares.
    void run() {
        egl = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (!egl) return;
        auto getProc = reinterpret_cast<PFNEGLGETPROCADDRESSPROC>(dlsym(egl, "eglGetProcAddress"));
        auto initialize = reinterpret_cast<PFNEGLINITIALIZEPROC>(dlsym(egl, "eglInitialize"));
        terminate = reinterpret_cast<PFNEGLTERMINATEPROC>(dlsym(egl, "eglTerminate"));
        auto platformDisplay = getProc ? reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
                                             getProc("eglGetPlatformDisplayEXT"))
                                       : nullptr;
        if (!initialize || !terminate || !platformDisplay) return;
        display = platformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        // A display that did not initialize is forgotten, so release does not terminate it.
        if (display != EGL_NO_DISPLAY && !initialize(display, &major, &minor))
            display = EGL_NO_DISPLAY;
    }
};

GlDriverWarmUp::GlDriverWarmUp() : impl_(std::make_unique<Impl>()) {
    if (displayNamed()) impl_->thread = std::thread([this] { impl_->run(); });
}

GlDriverWarmUp::~GlDriverWarmUp() {
    release();
}

void GlDriverWarmUp::wait() {
    // Not joinable when no thread was started or an earlier call joined it, so repeated calls
    // return at once.
    if (impl_->thread.joinable()) impl_->thread.join();
}

void GlDriverWarmUp::release() {
    wait();
    if (impl_->display != EGL_NO_DISPLAY) impl_->terminate(impl_->display);
    // Cleared so that the destructor's release, after an explicit one, does not terminate the
    // display again.
    impl_->display = EGL_NO_DISPLAY;
}

}  // namespace updraft
