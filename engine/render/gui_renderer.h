#pragma once
// Draws a GUI draw list: pictures stretched into their rectangles and text placed by its
// alignment, as textured quads batched into one draw per texture run. A quad joins an earlier
// run of its texture when nothing drawn since overlaps it, so interleaved icons and labels
// still make two draws and the picture comes out the same.
#include <cstdint>
#include <vector>

#include "engine/gui/draw_list.h"
#include "engine/render/gl_api.h"

namespace updraft::render {

class TextureCache;
class TextCache;

class GuiRenderer {
public:
    GuiRenderer(TextureCache& textures, TextCache& text) : textures_(textures), text_(text) {}
    ~GuiRenderer();
    GuiRenderer(const GuiRenderer&) = delete;
    GuiRenderer& operator=(const GuiRenderer&) = delete;

    [[nodiscard]] bool init();
    // Draws `list` into a drawable of width x height pixels: the immediate-mode items first,
    // then the retained ones, each in list order.
    void draw(const DrawList& list, int width, int height, uint64_t stamp);
    int drawCalls() const { return drawCalls_; }
    int quads() const { return quads_; }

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
        std::vector<Vertex> vertices;
        std::vector<Box> boxes;  // of its quads
    };
    void addItem(const DrawItem& item, float scaleX, float scaleY, uint64_t stamp);
    void quad(GLuint texture, bool blend, float x0, float y0, float x1, float y1, float u0,
              float v0, float u1, float v1, const uint8_t rgba[4]);

    TextureCache& textures_;
    TextCache& text_;
    GLuint program_ = 0, plainProgram_ = 0, vao_ = 0, vbo_ = 0;
    GLint viewportUniform_ = -1, plainViewportUniform_ = -1;
    std::vector<Vertex> vertices_;
    std::vector<Run> runs_;
    size_t runsUsed_ = 0;  // runs_ keeps its vectors between frames
    int drawCalls_ = 0, quads_ = 0;
};

}  // namespace updraft::render
