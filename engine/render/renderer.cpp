#include "engine/render/renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/quoted_text.h"
#include "engine/core/terrain.h"
#include "engine/gui/draw_list.h"
#include "engine/render/blob_shadow_renderer.h"
#include "engine/render/flush_in_parts.h"
#include "engine/render/gui_renderer.h"
#include "engine/render/pixel_font_rasterizer.h"
#include "engine/render/mesh_batches.h"
#include "engine/render/occlusion_grid.h"
#include "engine/render/primitive_mesh.h"
#include "engine/render/render_components.h"
#include "engine/render/scaled_view.h"
#include "engine/render/scene_contents.h"
#include "engine/render/scene_view.h"
#include "engine/render/sky_renderer.h"
#include "engine/render/still_frame.h"
#include "engine/render/terrain_renderer.h"
#include "engine/render/text_cache.h"
#include "engine/render/texture_cache.h"

namespace updraft {

using namespace render;

namespace {

// Meshes nearer than this (world units) are drawn before the terrain, the rest after it, so the
// depth test spares most hidden pixels either way.
constexpr float kNearMeshes = 60.0f;
// Pictures' textures made in one frame, after the first: a phone's browser counts a long frame.
constexpr std::chrono::milliseconds kTextureTimePerFrame{4};

}  // namespace

struct Renderer::Impl {
    std::string assetsDir;
    TextureCache textures;
    TextCache text;
    GuiRenderer gui{textures, text};
    TerrainRenderer terrain;
    SkyRenderer sky;
    BlobShadowRenderer shadows;
    StillFrame still;
    ScaledView scaledView;
    float sceneScale = 1;
    int guiX = 0, guiY = 0, guiW = 0, guiH = 0;  // width 0: the whole drawable
    FrameKey frameKey;
    RenderStats stats;

    MeshBatches meshes;
    // Visible instances of this frame by mesh and texture, near opaque ones, the other opaque
    // ones and translucent ones; kept between frames for capacity.
    Batches nearBatches, farBatches;
    Batches translucent;  // drawn last, blended over everything else
    SceneContents scene;  // of this frame
    // The meshes of this frame inside the view, before the occlusion test.
    struct InView {
        const SceneContents::Mesh* mesh;
        std::string key;
        Mat4 model;
        float distance, radius;
        bool box;  // an opaque box or building, which fills the unit cube its model places
    };
    std::vector<InView> inView;  // kept between frames for capacity
    OcclusionGrid occlusion;     // of this frame's opaque boxes and buildings
    bool hiddenMesh(const InView& v) const {
        if (v.box) {
            Vec3 corners[8];
            OcclusionGrid::boxCorners(v.model, corners);
            return occlusion.hidden(corners, 8);
        }
        Vec3 centre = v.mesh->object->position(), r{v.radius, v.radius, v.radius};
        return occlusion.boxHidden(centre - r, centre + r);
    }
    std::string sceneWithoutCamera;
    uint64_t stampNow = 0;
    uint64_t shownStamp = 0;  // of the last frame drawn, which the screen still shows
    FlushInParts budget;
    std::chrono::steady_clock::time_point lastStart;  // of the last render call
    bool lastDrawn = false;  // whether the last render call drew its frame
    bool inParts = true;     // this frame is handed to the driver in parts

    // The camera's view of this frame and what the passes need of its shape.
    struct FrameView {
        SceneView view;
        Quat rotation;
        float aspect = 1, tanY = 1, nearPlane = 1, farPlane = 1;
        ViewRays rays() const {
            return {view.cameraForward, rotation * Vec3::right() * (tanY * aspect),
                    rotation * Vec3::up() * tanY};
        }
    };

    Impl(std::string dir, std::unique_ptr<TextRasterizer> rasterizer)
        : assetsDir(dir),
          textures(dir + "/textures"),
          text(std::make_unique<PixelFontRasterizer>(std::move(rasterizer))) {}
    void prepareShaders();
    bool init();
    bool initPart(int part);
    // Draws the scene unless the frame is the same as the last one drawn (then false, and
    // nothing is drawn); the key covers `gui` and `overlay` too, since the picture holds them.
    bool drawScene(Engine& engine, const DrawList* gui, const DrawList* overlay, int width,
                   int height);
    // The steps of drawScene, in order.
    FrameView viewOf(const Engine& engine, int width, int height);
    void batchVisibleMeshes(const FrameView& frame, int height);
    bool sameAsLastFrame(const FrameView& frame, const DrawList* gui, const DrawList* overlay,
                         int width, int height, double seconds);
    void drawPasses(const FrameView& frame, int width, int height, float seconds);

    void addToKey(const DrawList* list);
    void drawBatches(const SceneView& view, const Batches& lists) {
        meshes.draw(view, lists, textures, stampNow, stats);
    }
    int skyFromRow(const SceneView& view, const ViewRays& rays, float farPlane, int height) const;
    void markCoveredSky(const FrameView& frame, const ViewRays& rays);
    std::vector<uint8_t> skyCovered;  // by sky grid cell: the terrain surely hides it
    void makeFrameKey(const SceneView& view, const Environment& env, int width, int height,
                      double seconds);
};

void Renderer::Impl::prepareShaders() {
    gui.prepare();
    terrain.prepare();
    sky.prepare();
    shadows.prepare();
    meshes.prepare();
    scaledView.prepare();
    gl::Flush();  // to the driver now, not with the next frame's commands
}

bool Renderer::Impl::init() {
    prepareShaders();
    for (int part = 0; part < kInitParts; ++part)
        if (!initPart(part)) return false;
    return true;
}

bool Renderer::Impl::initPart(int part) {
    switch (part) {
        case 0: textures.init(); return gui.init();
        case 1: return terrain.init();
        case 2: return sky.init();
        case 3: return shadows.init();
        default: return meshes.init();
    }
}

// The first row from the bottom that may show sky: below it every ray meets the terrain. A
// row's rays run along a line, so its two ends tell for all of it.
int Renderer::Impl::skyFromRow(const SceneView& view, const ViewRays& rays, float farPlane,
                               int height) const {
    constexpr int kRowStep = 8;
    int from = 0;
    for (int row = kRowStep; row <= height; row += kRowStep) {
        float v = 2.0f * static_cast<float>(row) / static_cast<float>(height) - 1.0f;
        Vec3 left = rays.forward - rays.right + rays.up * v;
        Vec3 right = rays.forward + rays.right + rays.up * v;
        if (!terrain.surelyHits(view.camera, left, farPlane) ||
            !terrain.surelyHits(view.camera, right, farPlane))
            break;
        from = row;
    }
    return from;
}

// Marks the sky's grid cells whose every ray surely meets the terrain: they need no sky.
void Renderer::Impl::markCoveredSky(const FrameView& frame, const ViewRays& rays) {
    constexpr int kColumns = SkyRenderer::kColumns, kRows = SkyRenderer::kRows;
    skyCovered.assign(kColumns * kRows, 0);
    // Well inside the far plane, where depths are still short of the sky's.
    const float reach = 0.95f * frame.farPlane;
    auto ray = [&](int c, int r) {
        float x = -1.0f + 2.0f * static_cast<float>(c) / kColumns;
        float y = -1.0f + 2.0f * static_cast<float>(r) / kRows;
        return rays.forward + rays.right * x + rays.up * y;
    };
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            const Vec3 corners[4] = {ray(c, r), ray(c + 1, r), ray(c + 1, r + 1), ray(c, r + 1)};
            skyCovered[r * kColumns + c] =
                terrain.surelyCovers(frame.view.camera, corners, reach, frame.nearPlane) ? 1 : 0;
        }
}

void Renderer::Impl::makeFrameKey(const SceneView& view, const Environment& env, int width,
                                  int height, double seconds) {
    FrameKey& k = frameKey;
    k.clear();
    k.add(width);
    k.add(height);
    k.add(view.viewProjection);
    k.add(view.camera);
    k.add(view.lightDirection);
    k.add(view.lightColor);
    k.add(view.ambient);
    k.add(view.fog);
    k.add(view.fogColor);
    k.add(view.fogStart);
    k.add(view.fogEnd);
    k.add(env.skyTop);
    k.add(env.skyHorizon);
    // The clouds drift with time: a still view takes their new place once a second.
    k.add(static_cast<int64_t>(std::floor(seconds)));
    for (auto& [t, handle] : scene.terrains) {
        k.add(t);
        k.add(t->color);
    }
    for (const Batches* lists : {&nearBatches, &farBatches, &translucent})
        for (auto& [key, list] : *lists) {
            k.add(key.first);
            k.add(key.second);
            k.addAll(list);
        }
    k.addAll(shadows.queued());
}

void Renderer::Impl::addToKey(const DrawList* list) {
    FrameKey& k = frameKey;
    k.add(list != nullptr);
    if (!list) return;
    k.add(list->scaleX);
    k.add(list->scaleY);
    k.add(list->items.size());
    for (const DrawItem& item : list->items) {
        k.add(item.kind);
        k.add(item.rect);
        k.add(item.name);
        k.add(item.text);
        k.add(item.picture);
        k.add(item.color);
        k.add(item.font);
        k.add(item.fontSize);
        k.add(item.bold);
        k.add(item.align);
        k.add(item.retained);
    }
}

bool Renderer::Impl::drawScene(Engine& engine, const DrawList* gui, const DrawList* overlay,
                               int width, int height) {
    // A loaded scene's terrain replaces the old one's chunks at once.
    terrain.releaseGone();
    // Meshes are culled once the camera is known, so the one walk gathers them first.
    scene.gather(engine);
    FrameView frame = viewOf(engine, width, height);
    batchVisibleMeshes(frame, height);
    scene.queueShadows(shadows);
    // The key is 15 KB a level frame: not made where every frame is drawn.
    if (still.usable() &&
        sameAsLastFrame(frame, gui, overlay, width, height, engine.realtime())) {
        shadows.dropQueued();
        return false;
    }
    // Pictures new to the GUI are decoded while the scene is drawn.
    for (const DrawList* list : {gui, overlay})
        if (list) this->gui.prefetch(*list);
    drawPasses(frame, width, height, static_cast<float>(engine.realtime()));
    return true;
}

Renderer::Impl::FrameView Renderer::Impl::viewOf(const Engine& engine, int width, int height) {
    static const Camera kDefaultCamera;
    FrameView frame;
    Vec3 eye{0, 10, 0};
    if (scene.camera) {
        eye = scene.camera->object().position();
        frame.rotation = scene.camera->object().rotation();
    } else if (sceneWithoutCamera != engine.sceneName()) {
        sceneWithoutCamera = engine.sceneName();
        logLine("renderer: scene " + safeQuote(engine.sceneName()) + " has no active camera");
    }
    const Camera& cam = scene.camera ? *scene.camera : kDefaultCamera;
    const Environment& env = *scene.environment;
    frame.aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
    float nearPlane = std::max(cam.nearPlane, 0.01f);
    frame.nearPlane = nearPlane;
    frame.farPlane = std::max(cam.farPlane, nearPlane * 2);
    frame.tanY = std::tan(cam.fieldOfView * 3.14159265f / 360.0f);
    Mat4 projection = perspective(cam.fieldOfView, frame.aspect, nearPlane, frame.farPlane);

    SceneView& view = frame.view;
    view.viewProjection = projection * viewMatrix(eye, frame.rotation);
    view.frustum = Frustum::fromViewProjection(view.viewProjection);
    view.camera = eye;
    view.cameraForward = frame.rotation * Vec3::forward();
    Vec3 light = normalize(env.lightDirection);
    view.lightDirection = length(light) > 0 ? light : Vec3{0, -1, 0};
    view.lightColor = env.lightColor;
    view.ambient = env.ambient;
    view.fog = env.fog;
    view.fogColor = env.fogColor;
    view.fogStart = env.fogStart;
    view.fogEnd = env.fogEnd;
    return frame;
}

// Sorts the meshes in view into the near, far and translucent batches, each round one at the
// detail its size on screen needs, opaque ones nearest first; opaque ones wholly behind opaque
// boxes and buildings are left out.
void Renderer::Impl::batchVisibleMeshes(const FrameView& frame, int height) {
    for (Batches* lists : {&nearBatches, &farBatches, &translucent})
        for (auto& [key, list] : *lists) list.clear();
    const SceneView& view = frame.view;
    const Vec3 eye = view.camera;
    const float pixelsPerUnit = 0.5f * static_cast<float>(height) / frame.tanY;  // at distance 1
    inView.clear();
    for (const SceneContents::Mesh& c : scene.meshes) {
        Vec3 position = c.object->position();
        Vec3 scale = c.object->lossyScale();
        float largest = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
        float dist = distance(position, eye);
        // A round shape's detail needs its radius, so the normal mesh is looked up first.
        const MeshRenderer& r = *c.renderer;
        InView v{&c, {}, {}, dist, 0, r.opacity >= 1 && (r.mesh == "box" || r.mesh == "building")};
        const GpuMesh* m = meshes.mesh(*c.renderer, RoundDetail::Normal, v.key);
        if (!m) continue;
        v.radius = m->boundingRadius * largest;
        if (!view.frustum.sphereVisible(position, v.radius)) {
            ++stats.objectsCulled;
            continue;
        }
        if (isRound(c.renderer->mesh))
            if (RoundDetail detail =
                    roundDetailFor(v.radius * pixelsPerUnit / std::max(dist, 0.01f));
                detail != RoundDetail::Normal)
                meshes.mesh(*c.renderer, detail, v.key);
        v.model = modelMatrix(position, c.object->rotation(), scale);
        inView.push_back(std::move(v));
    }
    occlusion.begin(view.viewProjection, frame.nearPlane);
    for (const InView& v : inView)
        if (v.box) occlusion.addBox(v.model, eye);
    for (const InView& v : inView) {
        const MeshRenderer& renderer = *v.mesh->renderer;
        if (renderer.opacity >= 1 && hiddenMesh(v)) {
            ++stats.objectsCulled;
            continue;
        }
        Instance inst;
        std::copy(v.model.m, v.model.m + 16, inst.model);
        inst.color[0] = renderer.color.x;
        inst.color[1] = renderer.color.y;
        inst.color[2] = renderer.color.z;
        inst.color[3] = std::clamp(renderer.opacity, 0.0f, 1.0f);
        Batches& lists = renderer.opacity < 1             ? translucent
                         : v.distance - v.radius < kNearMeshes ? nearBatches
                                                               : farBatches;
        lists[{v.key, renderer.texture}].push_back(inst);
        ++stats.objectsDrawn;
    }

    // Opaque instances nearest first, so the depth test spares the pixels they hide (a street
    // of buildings seen along its length).
    auto nearer = [&](const Instance& a, const Instance& b) {
        auto dist2 = [&](const Instance& i) {
            float dx = i.model[12] - eye.x, dy = i.model[13] - eye.y, dz = i.model[14] - eye.z;
            return dx * dx + dy * dy + dz * dz;
        };
        return dist2(a) < dist2(b);
    };
    for (Batches* lists : {&nearBatches, &farBatches})
        for (auto& [key, list] : *lists) std::stable_sort(list.begin(), list.end(), nearer);
}

// Makes this frame's key (scene, GUI, ads and where they go) and compares it with the last
// frame drawn's.
bool Renderer::Impl::sameAsLastFrame(const FrameView& frame, const DrawList* gui,
                                     const DrawList* overlay, int width, int height,
                                     double seconds) {
    makeFrameKey(frame.view, *scene.environment, width, height, seconds);
    frameKey.add(sceneScale);
    for (int v : {guiX, guiY, guiW, guiH}) frameKey.add(v);
    addToKey(gui);
    addToKey(overlay);
    return !still.mustDraw(frameKey);
}

// The 3D passes into the drawable (or, below scale 1, into a smaller picture stretched over it
// last): near meshes, terrain, far meshes, sky, shadows, translucent meshes.
void Renderer::Impl::drawPasses(const FrameView& frame, int width, int height, float seconds) {
    bool scaled = false;
    if (sceneScale < 1) {
        int sw = width, sh = height;
        ScaledView::scaledSize(width, height, sceneScale, sw, sh);
        scaled = scaledView.begin(width, height, sw, sh);
        if (scaled) {
            width = sw;
            height = sh;
        }
    }
    const SceneView& view = frame.view;
    gl::Viewport(0, 0, width, height);
    // The sky covers every pixel that nothing else does: only depth needs clearing.
    gl::Clear(GL_DEPTH_BUFFER_BIT);
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LESS);
    gl::Enable(GL_CULL_FACE);
    gl::CullFace(GL_BACK);
    gl::FrontFace(GL_CCW);

    drawBatches(view, nearBatches);
    // The raster threads start on the near meshes while the terrain is sent.
    if (inParts) gl::Flush();
    terrain.resetStats();
    for (auto& [t, handle] : scene.terrains) terrain.draw(*t, handle, view, occlusion, inParts);
    stats.terrainChunks = terrain.chunksDrawn();
    stats.drawCalls += terrain.drawCalls();
    stats.triangles += terrain.trianglesDrawn();
    drawBatches(view, farBatches);
    ViewRays rays = frame.rays();
    markCoveredSky(frame, rays);
    sky.draw(view, *scene.environment, rays, skyFromRow(view, rays, frame.farPlane, height),
             skyCovered, width, height, seconds);
    stats.drawCalls += sky.drawCalls();
    shadows.draw(view);
    stats.drawCalls += shadows.drawCalls();
    // Translucent meshes over the finished scene: tested against its depth, writing none.
    gl::Enable(GL_BLEND);
    gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl::DepthMask(GL_FALSE);
    drawBatches(view, translucent);
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);
    gl::Disable(GL_CULL_FACE);
    gl::Disable(GL_DEPTH_TEST);
    if (scaled) scaledView.finish();
}

Renderer::Renderer(std::string assetsDir, std::unique_ptr<render::TextRasterizer> text)
    : impl_(std::make_unique<Impl>(std::move(assetsDir), std::move(text))) {}

Renderer::~Renderer() = default;

bool Renderer::init() {
    return impl_->init();
}

void Renderer::prepareShaders() {
    impl_->prepareShaders();
}

bool Renderer::shadersCompiled() const {
    const Impl& r = *impl_;
    return r.gui.compiled() && r.terrain.compiled() && r.sky.compiled() && r.shadows.compiled() &&
           r.meshes.compiled() && r.scaledView.compiled();
}

bool Renderer::initPart(int part) {
    return impl_->initPart(part);
}

bool Renderer::render(Engine& engine, const DrawList* gui, const DrawList* overlay, int width,
                      int height) {
    Impl& r = *impl_;
    r.stats = {};
    r.stampNow = engine.frameCount();
    // A worker that cannot be waited for decodes the GUI's new pictures before the frame that
    // shows them: until they are all in, the screen keeps the last frame drawn, and each one's
    // texture is made in the frame it comes in, a few milliseconds' worth a frame, so that no
    // frame makes them all; nor draws the frame too: that is left to the next.
    if (!r.textures.canWait()) {
        bool ready = true;
        int made = 0;
        auto until = std::chrono::steady_clock::now() + kTextureTimePerFrame;
        for (const DrawList* list : {gui, overlay}) {
            if (!list) continue;
            r.gui.prefetch(*list);
            ready = r.gui.loadDecoded(*list, r.stampNow, made, until) && ready;
        }
        if (!ready || made > 0) return false;
    }
    auto now = std::chrono::steady_clock::now();
    r.inParts = r.budget.shortOfTime(std::chrono::duration<double>(now - r.lastStart).count(),
                                     r.lastDrawn);
    r.lastStart = now;
    r.lastDrawn = r.drawScene(engine, gui, overlay, width, height);
    if (!r.lastDrawn) return false;
    r.shownStamp = r.stampNow;
    bool inset = r.guiW > 0 && r.guiH > 0 && (r.guiW != width || r.guiH != height);
    int gw = inset ? r.guiW : width, gh = inset ? r.guiH : height;
    if (inset) gl::Viewport(r.guiX, height - r.guiY - gh, gw, gh);  // GL counts from the bottom
    for (const DrawList* list : {gui, overlay}) {
        if (!list || list->items.empty()) continue;
        r.gui.draw(*list, gw, gh, r.stampNow);
        r.stats.drawCalls += r.gui.drawCalls();
        r.stats.triangles += r.gui.quads() * 2;
    }
    if (inset) gl::Viewport(0, 0, width, height);
    return true;
}

void Renderer::renderGuiOnly(const DrawList& gui, int width, int height, uint64_t stamp) {
    impl_->stats = {};
    impl_->still.redrawNext();  // the screen no longer shows the last frame drawn
    impl_->shownStamp = stamp;
    gl::Viewport(0, 0, width, height);
    gl::ClearColor(0, 0, 0, 1);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    impl_->gui.draw(gui, width, height, stamp);
    impl_->stats.drawCalls = impl_->gui.drawCalls();
}

void Renderer::setPictureDecoder(const PictureDecoder* decoder) {
    impl_->textures.setPictureDecoder(decoder);
}

void Renderer::setDecodeWorker(PictureDecodeWorker* worker, bool canWait) {
    impl_->textures.setDecodeWorker(worker, canWait);
}

void Renderer::setPictureStore(const PictureStore* store) {
    impl_->textures.setPictureStore(store);
}

void Renderer::releaseUsedBefore(uint64_t stamp) {
    // What the screen still shows stays, however long ago it was drawn.
    stamp = std::min(stamp, impl_->shownStamp);
    int pictures = impl_->textures.releaseUsedBefore(stamp) + impl_->gui.releaseUsedBefore(stamp);
    int strings = impl_->text.releaseUsedBefore(stamp);
    impl_->terrain.releaseGone();
    if (pictures > 0 || strings > 0)
        logLine("renderer: released " + std::to_string(pictures) + " pictures and " +
                std::to_string(strings) + " texts");
}

void Renderer::setSkipStillFrames(bool on) {
    impl_->still.setEnabled(on);
}

void Renderer::redrawNext() {
    impl_->still.redrawNext();
}

void Renderer::setFrameBudget(double seconds) {
    impl_->budget.setSeconds(seconds);
}

void Renderer::setGuiRect(int x, int y, int width, int height) {
    impl_->guiX = x;
    impl_->guiY = y;
    impl_->guiW = width;
    impl_->guiH = height;
}

void Renderer::setSceneScale(float scale) {
    impl_->sceneScale = std::clamp(scale, 0.05f, 1.0f);
}

const RenderStats& Renderer::stats() const {
    return impl_->stats;
}

}  // namespace updraft
