/*
 * Draws the sky in two passes that share one set of ray uniforms: an indexed grid coloured at its
 * vertices, then a small blended square for the sun. init has to succeed before draw, as it
 * finishes the programs, finds their uniforms and builds the vertex arrays. Each draw rebuilds the
 * grid's index list from the cells still open, projects the sun onto the screen to place its
 * square, and leaves depth, scissor and blend state at fixed values rather than at what it found.
 */
#include "engine/render/sky_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/render/render_components.h"

namespace updraft::render {

namespace {

constexpr float kSunRadius = 0.07f;       // half the side of the disc's square, in view rays

// Put in front of the sky's own shader bodies, so the names here must match those looked up in
// Uniforms::locate.
const char* kRayUniforms = R"(
uniform vec3 uForward;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSun;  // towards the sun
uniform vec3 uSunColor;
uniform vec2 uCloudShift;
)";

// Squaring three times makes glow the 8th power of toSun, a tight halo beside the wide squared
// term. The square root quickens the gradient near the horizon: a ray with y 0.25 is already half
// way to uSkyTop. The 0.04 floor keeps the cloud division finite, and cover is zero below y 0.03,
// so the stretched noise there never shows. Depth comes out as exactly 1, the far plane.
const char* kGridVertexBody = R"(
layout(location = 0) in vec2 aPosition;
out vec3 vColor;
void main() {
    vec3 dir = normalize(uForward + aPosition.x * uRight + aPosition.y * uUp);
    float up = max(dir.y, 0.0);
    vec3 sky = mix(uSkyHorizon, uSkyTop, sqrt(up));
    float toSun = max(dot(dir, uSun), 0.0);
    float glow = toSun * toSun;
    glow *= glow;
    glow *= glow;
    sky += uSunColor * (glow * 0.18 + toSun * toSun * 0.05);
    // Clouds on a layer high above: seen through it along the ray, thinning to the horizon.
    vec2 layer = dir.xz / max(dir.y, 0.04) * 0.9 + uCloudShift;
    float n = noise(layer) * 0.65 + noise(layer * 2.3 + 7.0) * 0.35;
    float cover = smoothstep(0.56, 0.78, n) * smoothstep(0.03, 0.2, dir.y);
    vec3 cloud = mix(vec3(0.97, 0.97, 0.99), uSunColor, 0.15 + 0.3 * glow);
    vColor = mix(sky, cloud, cover * 0.85);
    gl_Position = vec4(aPosition, 1.0, 1.0);
}
)";

// The ray is passed on unnormalised because it varies linearly over the screen; normalising it
// here would bend the values blended between corners. The fragment shader normalises it per pixel.
const char* kSunVertexBody = R"(
layout(location = 0) in vec2 aPosition;
out vec3 vRay;
void main() {
    vRay = uForward + aPosition.x * uRight + aPosition.y * uUp;
    gl_Position = vec4(aPosition, 1.0, 1.0);
}
)";

// Added onto the sky: the disc (the 512th power of the cosine, by squaring).
const char* kSunFragmentBody = R"(
in vec3 vRay;
out vec4 fragColor;
void main() {
    float disc = max(dot(normalize(vRay), uSun), 0.0);
    for (int i = 0; i < 9; ++i) disc *= disc;
    fragColor = vec4(uSunColor * disc * 0.8, 1.0);
}
)";

}  // namespace

// A uniform the program doesn't use, such as uSkyTop in the sun's, gets -1, which GL ignores when
// it is set. That lets draw feed both programs through one lambda.
void SkyRenderer::Uniforms::locate(GLuint program) {
    forward = gl::GetUniformLocation(program, "uForward");
    right = gl::GetUniformLocation(program, "uRight");
    up = gl::GetUniformLocation(program, "uUp");
    skyTop = gl::GetUniformLocation(program, "uSkyTop");
    skyHorizon = gl::GetUniformLocation(program, "uSkyHorizon");
    sun = gl::GetUniformLocation(program, "uSun");
    sunColor = gl::GetUniformLocation(program, "uSunColor");
    cloudShift = gl::GetUniformLocation(program, "uCloudShift");
}

// Needs the GL context still current. Handles are zero until made, so this also holds after an
// init that failed part way.
SkyRenderer::~SkyRenderer() {
    for (GLuint b : {gridVbo_, gridIbo_, sunVbo_})
        if (b) gl::DeleteBuffers(1, &b);
    for (GLuint a : {gridVao_, sunVao_})
        if (a) gl::DeleteVertexArrays(1, &a);
    if (gridProgram_) gl::DeleteProgram(gridProgram_);
    if (sunProgram_) gl::DeleteProgram(sunProgram_);
}

void SkyRenderer::prepare() {
    // The noise functions go before the body because GLSL needs them declared before they are
    // called.
    std::string gridVertex = std::string(kRayUniforms) + kNoiseGlsl + kGridVertexBody;
    std::string sunVertex = std::string(kRayUniforms) + kSunVertexBody;
    std::string sunFragment = std::string(kRayUniforms) + kSunFragmentBody;
    gridBuild_ = gl::ProgramBuild("sky", gridVertex.c_str(), kVertexColorFragmentShader);
    sunBuild_ = gl::ProgramBuild("sun", sunVertex.c_str(), sunFragment.c_str());
}

bool SkyRenderer::init() {
    // Testing one build is enough, since prepare starts both.
    if (!gridBuild_.started()) prepare();
    gridProgram_ = gridBuild_.finish();
    sunProgram_ = sunBuild_.finish();
    if (!gridProgram_ || !sunProgram_) return false;
    grid_.locate(gridProgram_);
    sunDisc_.locate(sunProgram_);

    // The grid's corners in screen coordinates, row by row from the bottom.
    std::vector<float> corners;
    // Both loops include their end, giving 41 x 26 = 1066 corners, few enough for 16-bit indices.
    for (int r = 0; r <= kRows; ++r)
        for (int c = 0; c <= kColumns; ++c) {
            corners.push_back(-1.0f + 2.0f * static_cast<float>(c) / kColumns);
            corners.push_back(-1.0f + 2.0f * static_cast<float>(r) / kRows);
        }
    gl::GenVertexArrays(1, &gridVao_);
    gl::BindVertexArray(gridVao_);
    gl::GenBuffers(1, &gridVbo_);
    gl::BindBuffer(GL_ARRAY_BUFFER, gridVbo_);
    gl::BufferData(GL_ARRAY_BUFFER, corners.size() * sizeof(float), corners.data(),
                   GL_STATIC_DRAW);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    gl::GenBuffers(1, &gridIbo_);  // filled each frame with the cells drawn
    // This binding is recorded in gridVao_, which is still bound; draw relies on that to reach the
    // index buffer.
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, gridIbo_);
    gl::GenVertexArrays(1, &sunVao_);
    gl::BindVertexArray(sunVao_);
    gl::GenBuffers(1, &sunVbo_);
    gl::BindBuffer(GL_ARRAY_BUFFER, sunVbo_);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    gl::BindVertexArray(0);
    return true;
}

void SkyRenderer::draw(const SceneView& view, const Environment& env, const ViewRays& rays,
                       int fromRow, const std::vector<uint8_t>& covered, int width, int height,
                       float seconds) {
    drawCalls_ = 0;
    if (fromRow >= height) return;
    const Vec3 sun = view.lightDirection * -1.0f;
    auto apply = [&](const Uniforms& u) {
        gl::Uniform3f(u.forward, rays.forward.x, rays.forward.y, rays.forward.z);
        gl::Uniform3f(u.right, rays.right.x, rays.right.y, rays.right.z);
        gl::Uniform3f(u.up, rays.up.x, rays.up.y, rays.up.z);
        gl::Uniform3f(u.skyTop, env.skyTop.x, env.skyTop.y, env.skyTop.z);
        gl::Uniform3f(u.skyHorizon, env.skyHorizon.x, env.skyHorizon.y, env.skyHorizon.z);
        gl::Uniform3f(u.sun, sun.x, sun.y, sun.z);
        gl::Uniform3f(u.sunColor, env.lightColor.x, env.lightColor.y, env.lightColor.z);
        gl::Uniform2f(u.cloudShift, seconds * 0.004f, seconds * 0.0015f);
    };
    // The sky lies at depth 1, the same as a depth buffer cleared to its usual value, so GL_LESS
    // would reject it. Nothing is to be hidden by the sky, hence no depth writes.
    gl::DepthMask(GL_FALSE);
    gl::DepthFunc(GL_LEQUAL);
    gl::Enable(GL_SCISSOR_TEST);
    // Trims the first grid row, which may start below fromRow: with height 1000 and fromRow 410,
    // firstRow is 10, whose cells begin at pixel 400.
    gl::Scissor(0, fromRow, width, height - fromRow);

    // Only the cells the terrain may leave open: a software rasteriser shades hidden pixels
    // before their depth test.
    int firstRow = std::clamp(fromRow * kRows / std::max(height, 1), 0, kRows - 1);
    indices_.clear();
    // Corners run 41 to a row but cells 40, so the strides differ: corner (3, 2) is index 85,
    // while cell (3, 2) is entry 83 of covered.
    auto at = [](int c, int r) { return static_cast<uint16_t>(r * (kColumns + 1) + c); };
    for (int r = firstRow; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            if (covered.empty() || !covered[r * kColumns + c])
                indices_.insert(indices_.end(), {at(c, r), at(c + 1, r), at(c + 1, r + 1),
                                                 at(c, r), at(c + 1, r + 1), at(c, r + 1)});
    gl::UseProgram(gridProgram_);
    apply(grid_);
    gl::BindVertexArray(gridVao_);
    if (!indices_.empty()) {
        gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, indices_.size() * sizeof(uint16_t),
                       indices_.data(), GL_STREAM_DRAW);
        gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_SHORT,
                         nullptr);
        ++drawCalls_;
    }

    // The disc, where it is on screen: its square in screen coordinates.
    float ahead = dot(sun, rays.forward);
    float rightLen2 = dot(rays.right, rays.right), upLen2 = dot(rays.up, rays.up);
    // A sun behind the camera would project to a mirrored point on screen, so it is left out; the
    // tests also guard the divisions below.
    if (ahead > 0 && rightLen2 > 0 && upLen2 > 0) {
        // Solves sun = ahead * (forward + x * right + y * up), for a unit forward and axes at
        // right angles. With right 0.5 long, ahead 0.8 and a dot product of 0.1, x is 0.1 / 0.25 /
        // 0.8 = 0.5.
        float x = dot(sun, rays.right) / rightLen2 / ahead;
        float y = dot(sun, rays.up) / upLen2 / ahead;
        float hx = kSunRadius / std::sqrt(rightLen2), hy = kSunRadius / std::sqrt(upLen2);
        // The margin of half a square keeps a sun whose centre has just left the screen.
        if (std::fabs(x) < 1 + hx && std::fabs(y) < 1 + hy) {
            const float quad[12] = {x - hx, y - hy, x + hx, y - hy, x + hx, y + hy,
                                    x - hx, y - hy, x + hx, y + hy, x - hx, y + hy};
            gl::UseProgram(sunProgram_);
            apply(sunDisc_);
            gl::BindVertexArray(sunVao_);
            // Unlike the index buffer, the GL_ARRAY_BUFFER binding isn't part of a vertex array,
            // so it has to be set again before the upload.
            gl::BindBuffer(GL_ARRAY_BUFFER, sunVbo_);
            gl::BufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STREAM_DRAW);
            gl::Enable(GL_BLEND);
            gl::BlendFunc(GL_ONE, GL_ONE);
            gl::DrawArrays(GL_TRIANGLES, 0, 6);
            gl::Disable(GL_BLEND);
            ++drawCalls_;
        }
    }
    gl::Disable(GL_SCISSOR_TEST);
    gl::DepthMask(GL_TRUE);
    gl::DepthFunc(GL_LESS);
    gl::BindVertexArray(0);
}

}  // namespace updraft::render
