#pragma once
// Draws a GUI draw list under its transform: every rectangle where the transform puts it; a
// picture fills it by its layout (NAME.layout.json beside the picture: nine-slice frames,
// icons and captions at one uniform scale, see engine/gui/picture_layout.h), or stretched
// when it has none; text at the smaller of the two axis scales, placed by its alignment and
// made smaller should it not fit its rectangle's width. Quads are batched into one draw per
// texture run: a quad joins an earlier run of its texture when nothing drawn since overlaps
// it, so interleaved icons and labels still make two draws and the picture comes out the same.
// A picture of several pieces is drawn once at its size and then as one quad (see
// composed_pictures.h).
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/gui/draw_list.h"
#include "engine/gui/picture_layout.h"
#include "engine/render/composed_pictures.h"
#include "engine/render/gl_api.h"

namespace updraft::render {

class TextureCache;
class TextCache;
struct Texture;

class GuiRenderer {
public:
    GuiRenderer(TextureCache& textures, TextCache& text) : textures_(textures), text_(text) {}
    ~GuiRenderer();
    GuiRenderer(const GuiRenderer&) = delete;
    GuiRenderer& operator=(const GuiRenderer&) = delete;

    // Starts the driver compiling its programs; init() finishes them (and starts them first
    // when this was not called).
    void prepare();
    // The driver is done compiling what prepare() started.
    bool compiled() const { return programBuild_.compiled() && plainBuild_.compiled(); }
    [[nodiscard]] bool init();
    // Draws `list` into a drawable of width x height pixels: the immediate-mode items first,
    // then the retained ones, each in list order.
    void draw(const DrawList& list, int width, int height, uint64_t stamp);
    // Starts decoding the pictures `list` draws that are not loaded yet (see TextureCache).
    void prefetch(const DrawList& list);
    // Makes the textures of the pictures `list` draws that are decoded, stamped with `stamp`,
    // adding how many it made to `made`; false while any of them is still in decoding, or is
    // left for a later frame: once one is made, no more after `until`.
    bool loadDecoded(const DrawList& list, uint64_t stamp, int& made,
                     std::chrono::steady_clock::time_point until);
    int drawCalls() const { return drawCalls_; }
    int quads() const { return quads_; }
    // Frees the pictures drawn at their size last used before `stamp`; returns how many.
    int releaseUsedBefore(uint64_t stamp) { return composed_.releaseUsedBefore(stamp); }

private:
    struct Vertex {
        float x, y, u, v;
        uint8_t rgba[4];
    };
    struct Box {
        float x0, y0, x1, y1;
    };
    struct Run {
        GLuint texture;  // 0: plain colour
        bool blend;
        bool premultiplied;  // a picture drawn at its size (its colour times its alpha)
        std::vector<Vertex> vertices;
        std::vector<Box> boxes;  // of its quads
    };
    void addItem(const DrawItem& item, float scaleX, float scaleY, uint64_t stamp);
    // `picture` filling the window-pixel rect (x0, y0)-(x1, y1).
    void addPicture(const std::string& picture, float x0, float y0, float x1, float y1,
                    uint64_t stamp);
    // `text` of `item` aligned by `align` in the window-pixel rect, at `scale`.
    void addText(const DrawItem& item, TextAlign align, const std::string& text, float x0,
                 float y0, float x1, float y1, float scale, uint64_t stamp);
    // The texture of `picture`'s pieces_ drawn into the pixels (x0, y0)-(x1, y1), made on first
    // use; 0 when it cannot be made.
    GLuint composed(const std::string& picture, const Texture& sheet, int x0, int y0, int x1,
                    int y1, uint64_t stamp);
    // The layout of `picture`, read once; null when it has none.
    const PictureLayout* layout(const std::string& picture);
    void quad(GLuint texture, bool blend, float x0, float y0, float x1, float y1, float u0,
              float v0, float u1, float v1, const uint8_t rgba[4], bool premultiplied = false);

    TextureCache& textures_;
    TextCache& text_;
    ComposedPictures composed_;
    std::string composedKey_;  // kept for its capacity
    gl::ProgramBuild programBuild_, plainBuild_;
    GLuint program_ = 0, plainProgram_ = 0, vao_ = 0, vbo_ = 0;
    GLint viewportUniform_ = -1, plainViewportUniform_ = -1;
    std::vector<Vertex> vertices_;
    std::vector<Run> runs_;
    std::map<std::string, std::optional<PictureLayout>> layouts_;
    std::vector<PicturePiece> pieces_;
    size_t runsUsed_ = 0;  // runs_ keeps its vectors between frames
    int drawCalls_ = 0, quads_ = 0;
};

}  // namespace updraft::render
