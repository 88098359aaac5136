#pragma once
// The 3D view drawn at a scale of the drawable (see render_scale.h): the scene goes into a
// corner of the scaled size of an offscreen picture (kept across changes of scale), which is
// then stretched (bilinear) over the whole drawable, into whatever framebuffer was bound
// before (the screen, or a still frame's capture) in one draw, with no clear or copy besides;
// the GUI is then drawn over it at full size. At scale 1 nothing of this is used.
#include "engine/render/gl_api.h"

namespace updraft::render {

class ScaledView {
public:
    ScaledView() = default;
    ~ScaledView();
    ScaledView(const ScaledView&) = delete;
    ScaledView& operator=(const ScaledView&) = delete;

    // The scaled size of a width x height drawable (at least a pixel each way).
    static void scaledSize(int width, int height, float scale, int& scaledWidth,
                           int& scaledHeight);
    // Binds the offscreen picture of scaledWidth x scaledHeight for the scene. False (once
    // logged) when this context cannot make one: the scene is then drawn at full size.
    bool begin(int width, int height, int scaledWidth, int scaledHeight);
    // Starts the driver compiling the stretching program, which the first begin() finishes.
    void prepare();
    // The driver is done compiling what prepare() started.
    bool compiled() const { return programBuild_.compiled(); }
    // Stretches the picture over the width x height of `begin` in the framebuffer bound before.
    void finish();

private:
    bool makeTarget(int width, int height);
    void freeTarget();

    GLuint framebuffer_ = 0, color_ = 0, depth_ = 0;
    gl::ProgramBuild programBuild_;
    GLuint program_ = 0, vao_ = 0;
    int targetWidth_ = 0, targetHeight_ = 0;
    int width_ = 0, height_ = 0;
    int usedWidth_ = 0, usedHeight_ = 0;  // the corner of the picture the scene is in
    GLint scaleUniform_ = -1, lastUniform_ = -1;
    GLint output_ = 0;  // the framebuffer to stretch into
    bool unusable_ = false;
    bool checked_ = false;  // a target was made and found complete
};

}  // namespace updraft::render
