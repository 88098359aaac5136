/*
 * Turns a draw list into quads, gathers them into runs on the CPU and submits the runs from one
 * vertex buffer. draw() walks the items through addItem(), which hands pictures to addPicture()
 * and labels to addText(); both end in quad(), which picks the run. GL draws for the screen start
 * after that walk, because composed() may render a picture midway with the same program, vertex
 * array and buffer. init() must have succeeded before draw(). The members pieces_, composedKey_
 * and runs_ are scratch space shared by these methods.
 */
#include "engine/render/gui_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "engine/core/atomic_file.h"
#include "engine/core/log.h"
#include "engine/render/text_cache.h"
#include "engine/render/texture_cache.h"

namespace updraft::render {

namespace {

// Maps pixels to clip space and turns y over: with an 800 x 600 viewport, (0, 0) becomes (-1, 1)
// and (800, 600) becomes (1, -1). Both programs use this shader, so one vertex array serves them
// both.
const char* kVertexShader = R"(
layout(location = 0) in vec2 aPosition;  // pixels, y down
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uViewport;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uViewport.x * 2.0 - 1.0, 1.0 - aPosition.y / uViewport.y * 2.0,
                       0.0, 1.0);
}
)";

// The vertex colour is a tint: white leaves a picture as it is, while text gets its item's colour
// and alpha here.
const char* kFragmentShader = R"(
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

// Quads of one colour (pictures whose pixels are all alike) skip the texture fetch.
const char* kPlainFragmentShader = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Clamping comes before the cast, so 1.2 gives 255 instead of wrapping round; 0.5 gives 127.5,
// rounded to 128.
uint8_t channel(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

// The cells of a label laid out in columns: its text split at each run of three spaces.
std::vector<std::string> cells(const std::string& text) {
    // Starts with one empty cell, so back() is valid and an empty text still gives one cell.
    std::vector<std::string> out(1);
    for (size_t i = 0; i < text.size();) {
        // The whole run of spaces is one separator, however long: "a     b" gives "a" and "b",
        // with no empty cell between. One or two spaces stay part of the text.
        if (text.compare(i, 3, "   ") == 0) {
            while (i < text.size() && text[i] == ' ') ++i;
            out.emplace_back();
        } else {
            out.back() += text[i++];
        }
    }
    return out;
}

// The picture an item fills its rectangle with, if any (its extra picture aside).
const std::string& itemPicture(const DrawItem& item) {
    // Both branches are members of the item, so the result refers into it without a copy and must
    // not outlive it. An explicit picture wins over the name.
    return item.picture.empty() && item.kind == DrawKind::Texture ? item.name : item.picture;
}

}  // namespace

// Needs the context still current if init() made anything; ids left at zero are skipped.
GuiRenderer::~GuiRenderer() {
    if (vbo_) gl::DeleteBuffers(1, &vbo_);
    if (vao_) gl::DeleteVertexArrays(1, &vao_);
    if (program_) gl::DeleteProgram(program_);
    if (plainProgram_) gl::DeleteProgram(plainProgram_);
}

// Both builds are started before either is waited for, so the driver can work on the two together.
void GuiRenderer::prepare() {
    programBuild_ = gl::ProgramBuild("gui", kVertexShader, kFragmentShader);
    plainBuild_ = gl::ProgramBuild("plain gui", kVertexShader, kPlainFragmentShader);
}

bool GuiRenderer::init() {
    if (!programBuild_.started()) prepare();
    program_ = programBuild_.finish();
    plainProgram_ = plainBuild_.finish();
    // If just one program failed, the other stays in its member and the destructor deletes it.
    if (!program_ || !plainProgram_) return false;
    viewportUniform_ = gl::GetUniformLocation(program_, "uViewport");
    plainViewportUniform_ = gl::GetUniformLocation(plainProgram_, "uViewport");
    gl::UseProgram(program_);
    // Uniforms belong to the program in use, hence UseProgram first. The value stays with the
    // program, so texture unit 0 is set once here and matches the ActiveTexture calls later.
    gl::Uniform1i(gl::GetUniformLocation(program_, "uTexture"), 0);
    gl::GenVertexArrays(1, &vao_);
    gl::BindVertexArray(vao_);
    gl::GenBuffers(1, &vbo_);
    // VertexAttribPointer records the buffer bound at that moment, so the buffer must be bound
    // before the attributes are described. Later BufferData calls refill the same buffer, and the
    // vertex array remains valid.
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                            reinterpret_cast<void*>(offsetof(Vertex, u)));
    gl::EnableVertexAttribArray(2);
    // GL_TRUE scales the bytes to 0..1 for the shader, so 255 arrives as 1.0.
    gl::VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                            reinterpret_cast<void*>(offsetof(Vertex, rgba)));
    gl::BindVertexArray(0);
    return true;
}

// Appends a rectangle to a run, looking from the newest run backwards. Joining an older run draws
// the quad before all the runs after it, which is allowed only when it overlaps none of their
// boxes.
void GuiRenderer::quad(GLuint texture, bool blend, float x0, float y0, float x1, float y1, float u0,
                       float v0, float u1, float v1, const uint8_t rgba[4], bool premultiplied) {
    // How far back to look for a run to join: enough for a busy screen, bounded per quad.
    constexpr size_t kSearchRuns = 64;
    const Box box{x0, y0, x1, y1};
    auto overlaps = [&](const Box& b) {
        // Strict comparisons: boxes that merely share an edge do not overlap, so a row of touching
        // icons and labels can still be batched.
        return b.x0 < box.x1 && box.x0 < b.x1 && b.y0 < box.y1 && box.y0 < b.y1;
    };
    Run* target = nullptr;
    for (size_t back = 0; back < std::min(runsUsed_, kSearchRuns); ++back) {
        Run& run = runs_[runsUsed_ - 1 - back];
        // Tested before the overlap: quads in the same run are drawn in the order they were added,
        // so overlapping one of them does no harm.
        if (run.texture == texture) {
            target = &run;
            break;
        }
        // Any older run would be drawn beneath this one, which the new quad has to cover, so the
        // search ends and a new run is opened.
        if (std::any_of(run.boxes.begin(), run.boxes.end(), overlaps)) break;
    }
    if (!target) {
        // Grows only when every slot is taken. The pointer is set afterwards because growing may
        // move the runs.
        if (runsUsed_ == runs_.size()) runs_.emplace_back();
        target = &runs_[runsUsed_++];
        // The slot may hold an earlier frame's run, so each field is set anew; clear() keeps the
        // vectors' memory.
        target->texture = texture;
        target->blend = blend;
        target->premultiplied = premultiplied;
        target->vertices.clear();
        target->boxes.clear();
    }
    auto v = [&](float x, float y, float u, float vv) {
        target->vertices.push_back({x, y, u, vv, {rgba[0], rgba[1], rgba[2], rgba[3]}});
    };
    // Two triangles sharing the diagonal from top left to bottom right, six vertices in all, as
    // there is no index buffer.
    v(x0, y0, u0, v0);
    v(x1, y0, u1, v0);
    v(x1, y1, u1, v1);
    v(x0, y0, u0, v0);
    v(x1, y1, u1, v1);
    v(x0, y1, u0, v1);
    target->boxes.push_back(box);
    ++quads_;
}

// The returned pointer refers into a std::map, whose nodes stay put when other layouts are added.
const PictureLayout* GuiRenderer::layout(const std::string& picture) {
    auto it = layouts_.find(picture);
    if (it != layouts_.end()) return it->second ? &*it->second : nullptr;
    // Inserted empty before the file is read, so a missing or rejected layout is remembered too,
    // and is neither read nor logged again each frame.
    std::optional<PictureLayout>& entry = layouts_[picture];
    std::string base = picture;
    // The layout is named after the picture without its extension: "panel.png" looks for
    // "panel.layout.json".
    for (const char* ext : {".png", ".jpg", ".jpeg"})
        if (base.size() > std::string(ext).size() &&
            base.compare(base.size() - std::string(ext).size(), std::string::npos, ext) == 0)
            base.resize(base.size() - std::string(ext).size());
    std::string text;
    if (!readWholeFile(textures_.dir() + "/" + base + ".layout.json", text))
        return nullptr;  // stretched whole
    // Parsing with exceptions off gives a discarded value for bad input, which the next line turns
    // into an error text.
    Json json = Json::parse(text, nullptr, false);
    std::string error = json.is_discarded() ? "not JSON" : "";
    if (error.empty()) entry = parsePictureLayout(json, error);
    if (!entry) logLine("renderer: the layout of " + picture + " is ignored: " + error);
    return entry ? &*entry : nullptr;
}

// Takes one of three ways: a single stretched quad without a layout, one quad of a composed
// texture for several pieces, or the pieces straight from the picture's own texture when there is
// just one or composing failed.
void GuiRenderer::addPicture(const std::string& picture, float x0, float y0, float x1, float y1,
                             uint64_t stamp) {
    static const uint8_t white[4] = {255, 255, 255, 255};
    const Texture& t = textures_.get(picture, stamp);
    const PictureLayout* l = layout(picture);
    if (!l) {
        // Opaque pictures skip blending, the costliest part of a quad on a software rasteriser.
        if (t.solid) {
            // Texture 0 selects the plain program in draw(); the picture's colour travels in the
            // vertices and the texture coordinates go unused.
            quad(0, t.color[3] < 255, x0, y0, x1, y1, 0, 0, 1, 1, t.color);
        } else {
            quad(t.id, !t.opaque, x0, y0, x1, y1, 0, 0, 1, 1, white);
        }
        return;
    }
    pieces_.clear();
    layoutPieces(*l, {x0, y0, x1 - x0, y1 - y0}, pieces_);
    // A single piece is one quad already, so composing it would save nothing. For several, the
    // edges are widened to whole pixels: 10.3 to 50.6 becomes 10 to 51.
    if (pieces_.size() > 1) {
        // Whole pixels around it, so that its pixels are the screen's.
        int px0 = static_cast<int>(std::floor(x0)), py0 = static_cast<int>(std::floor(y0));
        int px1 = static_cast<int>(std::ceil(x1)), py1 = static_cast<int>(std::ceil(y1));
        if (GLuint id = composed(picture, t, px0, py0, px1, py1, stamp)) {
            // Drawn into from the bottom row up: its top is the texture's last row.
            quad(id, true, static_cast<float>(px0), static_cast<float>(py0),
                 static_cast<float>(px1), static_cast<float>(py1), 0, 1, 1, 0, white, true);
            return;
        }
    }
    // Source rectangles are in texture pixels; dividing by the size gives coordinates, so x = 16
    // in a 64 pixel wide texture is u = 0.25.
    const float tw = static_cast<float>(t.width), th = static_cast<float>(t.height);
    for (const PicturePiece& p : pieces_)
        quad(t.id, !t.opaque, p.screen.x, p.screen.y, p.screen.x + p.screen.w,
             p.screen.y + p.screen.h, p.source.x / tw, p.source.y / th,
             (p.source.x + p.source.w) / tw, (p.source.y + p.source.h) / th, white);
}

// Looks the picture up by a key that leaves out its whole-pixel position, so moving it by whole
// pixels reuses the texture. A left edge at 10.25 or at 110.25 gives the same 0.25, written as 16.
GLuint GuiRenderer::composed(const std::string& picture, const Texture& sheet, int x0, int y0,
                             int x1, int y1, uint64_t stamp) {
    // The pieces' place within the first pixel (in 64ths), with the size, name the picture.
    auto sixtyFourths = [](float v) { return std::to_string(std::lround(v * 64)); };
    // Needs at least one piece in pieces_; the caller comes here with two or more.
    const Rect& first = pieces_.front().screen;
    composedKey_ = picture;
    for (float v : {first.x - static_cast<float>(x0), first.y - static_cast<float>(y0),
                    first.w, first.h})
        composedKey_ += ' ' + sixtyFourths(v);
    for (int v : {x1 - x0, y1 - y0}) composedKey_ += ' ' + std::to_string(v);
    if (GLuint id = composed_.find(composedKey_, stamp)) return id;
    GLuint id = composed_.begin(composedKey_, x1 - x0, y1 - y0, stamp);
    if (!id) return 0;
    static const uint8_t white[4] = {255, 255, 255, 255};
    const float tw = static_cast<float>(sheet.width), th = static_cast<float>(sheet.height);
    const float ox = static_cast<float>(x0), oy = static_cast<float>(y0);
    std::vector<Vertex> vertices;
    for (const PicturePiece& p : pieces_) {
        // Moves the piece from window pixels to the texture's own, where (x0, y0) is the origin.
        float sx0 = p.screen.x - ox, sy0 = p.screen.y - oy;
        float sx1 = sx0 + p.screen.w, sy1 = sy0 + p.screen.h;
        float u0 = p.source.x / tw, v0 = p.source.y / th;
        float u1 = (p.source.x + p.source.w) / tw, v1 = (p.source.y + p.source.h) / th;
        for (auto [x, y, u, v] : {std::array{sx0, sy0, u0, v0}, std::array{sx1, sy0, u1, v0},
                                  std::array{sx1, sy1, u1, v1}, std::array{sx0, sy0, u0, v0},
                                  std::array{sx1, sy1, u1, v1}, std::array{sx0, sy1, u0, v1}})
            vertices.push_back({x, y, u, v, {white[0], white[1], white[2], white[3]}});
    }
    gl::UseProgram(program_);
    // The viewport is the picture's size for now; draw() sets the window's size again after the
    // walk.
    gl::Uniform2f(viewportUniform_, static_cast<float>(x1 - x0), static_cast<float>(y1 - y0));
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, sheet.id);
    gl::BindVertexArray(vao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Overwrites the shared buffer, which is harmless during the walk because draw() uploads its
    // own vertices later.
    gl::BufferData(GL_ARRAY_BUFFER, vertices.size() * sizeof(Vertex), vertices.data(),
                   GL_STREAM_DRAW);
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_CULL_FACE);
    // Each layer over the ones below as over the screen; the alpha left is what the screen
    // shows through.
    gl::Enable(GL_BLEND);
    // Alpha uses GL_ONE so that it is not multiplied by itself: a layer of alpha 0.5 over an empty
    // pixel leaves 0.5, not 0.25. Colour does get multiplied by alpha, which is why the result is
    // later drawn as premultiplied.
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl::DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    gl::BindVertexArray(0);
    gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl::Disable(GL_BLEND);
    composed_.end();
    return id;
}

void GuiRenderer::addText(const DrawItem& item, TextAlign align, const std::string& text,
                          float x0, float y0, float x1, float y1, float scale, uint64_t stamp) {
    // The alignment is a cell of a 3 x 3 grid counted row by row: 5 is column 2, row 1, so
    // right-aligned and vertically centred.
    int column = static_cast<int>(align) % 3, row = static_cast<int>(align) / 3;
    // Rendered at the window's pixel size, so text stays sharp at any window size; at the
    // uniform scale, so it keeps its shape; smaller where it would not fit the rect's width.
    int pixels = std::max(1, static_cast<int>(std::lround(item.fontSize * scale)));
    const TextImage* t = &text_.get(item.font, item.bold, pixels, text, column, stamp);
    // Shrinks in proportion and measures again, since glyph widths need not scale exactly: 20
    // pixels with a width of 130 in a 100 wide rectangle gives 15. One pixel of excess is
    // tolerated, and text still too wide after three tries is drawn as it is.
    for (int tries = 0; tries < 3 && t->width > x1 - x0 + 1 && pixels > 1; ++tries) {
        pixels = std::max(1, static_cast<int>(pixels * (x1 - x0) / static_cast<float>(t->width)));
        t = &text_.get(item.font, item.bold, pixels, text, column, stamp);
    }
    if (t->width == 0) return;
    // Text wider than its rectangle sticks out on both sides when centred, and on the left when
    // right-aligned.
    float x = column == 0 ? x0 : (column == 1 ? (x0 + x1 - t->width) / 2 : x1 - t->width);
    float y = row == 0 ? y0 : (row == 1 ? (y0 + y1 - t->height) / 2 : y1 - t->height);
    // Whole pixels keep the glyphs crisp.
    x = std::round(x);
    y = std::round(y);
    const uint8_t rgba[4] = {channel(item.color.r), channel(item.color.g), channel(item.color.b),
                             channel(item.color.a)};
    quad(t->texture, true, x, y, x + t->width, y + t->height, t->u0, t->v0, t->u1, t->v1, rgba);
}

void GuiRenderer::prefetch(const DrawList& list) {
    for (const DrawItem& item : list.items) {
        if (const std::string& picture = itemPicture(item); !picture.empty())
            textures_.prefetch(picture);
        if (!item.extra.empty()) textures_.prefetch(item.extra);
    }
}

bool GuiRenderer::loadDecoded(const DrawList& list, uint64_t stamp, int& made,
                              std::chrono::steady_clock::time_point until) {
    bool all = true;
    auto load = [&](const std::string& picture) {
        if (picture.empty()) return;
        bool make = !textures_.loaded(picture);
        // The deadline counts only once something was made, so a late call still makes one texture
        // and loading moves on. The loop is not cut short: pictures already loaded further down
        // the list still get their stamp.
        if (!textures_.ready(picture) ||
            (make && made > 0 && std::chrono::steady_clock::now() > until)) {
            all = false;
            return;
        }
        // The layout is read along with the texture, so that draw() finds it cached instead of
        // reading the file.
        made += make ? 1 : 0;
        (void)textures_.get(picture, stamp);
        (void)layout(picture);
    };
    for (const DrawItem& item : list.items) {
        load(itemPicture(item));
        load(item.extra);
    }
    return all;
}

void GuiRenderer::addItem(const DrawItem& item, float scaleX, float scaleY, uint64_t stamp) {
    float x0 = item.rect.x * scaleX, y0 = item.rect.y * scaleY;
    // The far edge is scaled as a sum, not as a scaled width added to x0, so that items sharing an
    // edge in the list still meet in pixels.
    float x1 = (item.rect.x + item.rect.w) * scaleX, y1 = (item.rect.y + item.rect.h) * scaleY;
    if (const std::string& picture = itemPicture(item); !picture.empty())
        addPicture(picture, x0, y0, x1, y1, stamp);
    if (!item.text.empty() && item.fontSize > 0) {
        const float scale = std::min(scaleX, scaleY);
        if (item.columns.empty()) {
            addText(item, item.align, item.text, x0, y0, x1, y1, scale, stamp);
        } else {
            std::vector<std::string> parts = cells(item.text);
            // Cells beyond the last column are dropped, and columns without a cell stay empty.
            for (size_t i = 0; i < parts.size() && i < item.columns.size(); ++i) {
                float from = x0 + item.columns[i] * scaleX;
                // A cell ends where the next column starts, the last one at the item's right edge.
                float to = i + 1 < item.columns.size() ? x0 + item.columns[i + 1] * scaleX : x1;
                // Each cell from its column's left edge, in the label's row.
                auto left = static_cast<TextAlign>(static_cast<int>(item.align) / 3 * 3);
                // Only the row of the alignment is kept, so 5 becomes 3. The max() keeps the width
                // from going negative when a column starts past its end.
                addText(item, left, parts[i], from, y0, std::max(from, to), y1, scale, stamp);
            }
        }
    }
    if (!item.extra.empty()) {
        // This rectangle is in list coordinates like the item's own, not relative to it, and is
        // drawn last, over the text.
        const Rect& b = item.extraRect;
        addPicture(item.extra, b.x * scaleX, b.y * scaleY, (b.x + b.w) * scaleX,
                   (b.y + b.h) * scaleY, stamp);
    }
}

void GuiRenderer::draw(const DrawList& list, int width, int height, uint64_t stamp) {
    runsUsed_ = 0;
    drawCalls_ = quads_ = 0;
    // Done before the walk, because the runs hold text texture ids until the draws below.
    text_.trim(stamp);
    // Two passes, so a retained item covers an immediate one even when it comes earlier in the
    // list.
    for (bool retained : {false, true})
        for (const DrawItem& item : list.items)
            if (item.retained == retained) addItem(item, list.scaleX, list.scaleY, stamp);
    if (runsUsed_ == 0) return;
    vertices_.clear();
    // Joined in run order, so that one upload serves all draws and each run's start is the sum of
    // the counts before it.
    for (size_t i = 0; i < runsUsed_; ++i)
        vertices_.insert(vertices_.end(), runs_[i].vertices.begin(), runs_[i].vertices.end());

    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_CULL_FACE);
    gl::Enable(GL_BLEND);
    gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // Each program has its own viewport uniform, so both are set before either is used.
    gl::UseProgram(plainProgram_);
    gl::Uniform2f(plainViewportUniform_, w, h);
    gl::UseProgram(program_);
    gl::Uniform2f(viewportUniform_, w, h);
    // This and the flag below mirror the GL state just set, so that the loop makes a call only on
    // a change; they must agree with the lines above.
    GLuint inUse = program_;
    bool premultiplied = false;
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindVertexArray(vao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl::BufferData(GL_ARRAY_BUFFER, vertices_.size() * sizeof(Vertex), vertices_.data(),
                   GL_STREAM_DRAW);
    GLint first = 0;
    for (size_t i = 0; i < runsUsed_; ++i) {
        GLsizei count = static_cast<GLsizei>(runs_[i].vertices.size());
        GLuint program = runs_[i].texture ? program_ : plainProgram_;
        if (program != inUse) gl::UseProgram(inUse = program);
        if (runs_[i].texture) gl::BindTexture(GL_TEXTURE_2D, runs_[i].texture);
        if (runs_[i].premultiplied != premultiplied) {
            premultiplied = runs_[i].premultiplied;
            // Premultiplied colour already contains its alpha; GL_SRC_ALPHA would apply it twice,
            // turning a factor of 0.5 into 0.25.
            gl::BlendFunc(premultiplied ? GL_ONE : GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        if (runs_[i].blend) {
            gl::Enable(GL_BLEND);
        } else {
            gl::Disable(GL_BLEND);
        }
        gl::DrawArrays(GL_TRIANGLES, first, count);
        // With runs of 12 and 6 vertices, the draws start at 0 and 12.
        first += count;
        ++drawCalls_;
    }
    gl::BindVertexArray(0);
    // Restores the usual blend function if the last run changed it. Depth test and face culling
    // stay off, so later drawing that needs them must enable them.
    if (premultiplied) gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl::Disable(GL_BLEND);
}

}  // namespace updraft::render
