#pragma once
// Loads and starts the system's GL driver on a thread of its own while the rest of start-up
// goes on. A software driver (Mesa's llvmpipe under Xvfb) takes most of the time a window needs
// to open: loading it and its compiler, and probing the processors. It starts on an EGL display
// of no window system, which needs nothing but the driver; the window's own context then finds
// it loaded and set up. Where that display is not offered, nothing happens. Loading holds the
// dynamic loader's lock, which SDL's start and new threads wait for: what runs beside the
// thread is mostly the driver's set-up after it is loaded.
#include <memory>

namespace updraft {

class GlDriverWarmUp {
public:
    // Starts the thread at once, when a window system's display is named.
    GlDriverWarmUp();
    // Waits for the thread and lets go of what it opened.
    ~GlDriverWarmUp();
    GlDriverWarmUp(const GlDriverWarmUp&) = delete;
    GlDriverWarmUp& operator=(const GlDriverWarmUp&) = delete;

    // Waits until the driver is up; call before the window's GL context is made (the driver's
    // one-time start is not safe against a second thread doing it too).
    void wait();
    // Lets go of the thread's display; call once the window's context holds the driver, so the
    // driver stays loaded.
    void release();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace updraft
