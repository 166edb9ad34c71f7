#include "platform/render/RenderSystem.h"

#include <SDL.h>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <stb_image_write.h>

#include "platform/base/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameInterpolation.h"
#include "platform/render/GlApi.h"
#include "platform/render/GraphicsQuality.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Particles.h"
#include "platform/render/Shaders.h"
#include "platform/render/WorldBend.h"
#include "platform/time/Time.h"

namespace canopy {

namespace {

// Used when the scene has no Light: a sun high up behind the camera's right shoulder.
const glm::vec3 kDefaultLightDirection = glm::normalize(glm::vec3(-0.35f, -1.f, 0.55f));
const glm::vec3 kDefaultLightColour(1.f, 0.96f, 0.88f);
const glm::vec3 kDefaultAmbient(0.42f, 0.47f, 0.52f);
const glm::vec3 kDefaultGroundAmbient(0.33f, 0.31f, 0.22f);

// Shadows are cast by shapes standing on or over the track (within this far of its middle) and
// no further ahead than this; at quality 1 only the runner's and those close ahead.
constexpr float kShadowHalfWidth = 11.5f;
constexpr float kShadowReach[] = {0.f, 50.f, 110.f};
constexpr float kShadowTopBelow = 14.f;
// Beyond the start of the fog, meshes whose bounding sphere would cover less than this radius in
// pixels are left out: the sphere is generous (a unit box's is 3.5 times its half size), so what is
// left out is under a pixel across and nearly the fog's colour.
constexpr float kTinyPixels = 2.5f;
// The font atlas's deepest mip level: deeper ones would bleed between glyphs.
constexpr int kAtlasLevels = 2;

glm::vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }

// The version line has to come first in a shader, so it is passed as a separate string ahead of
// the body, which lets desktop GL and GLES share one source. Returns 0 on failure, a name GL never
// gives to a shader.
unsigned compile(GLenum kind, const char* body, bool es, const char* what) {
    const char* header = es ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
    const char* parts[2] = {header, body};
    const GLuint s = gl::CreateShader(kind);
    gl::ShaderSource(s, 2, parts, nullptr);
    gl::CompileShader(s);
    GLint ok = 0;
    gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl::GetShaderInfoLog(s, sizeof log, nullptr, log);
        logLine("Renderer: the ", what, " shader does not compile: ", log);
        gl::DeleteShader(s);
        return 0;
    }
    return s;
}

unsigned link(const char* vertex, const char* fragment, bool es, const char* what) {
    const unsigned vs = compile(GL_VERTEX_SHADER, vertex, es, what);
    const unsigned fs = compile(GL_FRAGMENT_SHADER, fragment, es, what);
    if (!vs || !fs) return 0;
    const GLuint p = gl::CreateProgram();
    gl::AttachShader(p, vs);
    gl::AttachShader(p, fs);
    gl::LinkProgram(p);
    // Deleting an attached shader only marks it; GL frees it together with the program.
    gl::DeleteShader(vs);
    gl::DeleteShader(fs);
    GLint ok = 0;
    gl::GetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl::GetProgramInfoLog(p, sizeof log, nullptr, log);
        logLine("Renderer: the ", what, " program does not link: ", log);
        gl::DeleteProgram(p);
        return 0;
    }
    return p;
}

// With a buffer bound, GL reads these pointer arguments as byte offsets into it.
const void* offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

// Grows a GL buffer to hold at least `needed` elements (doubling), then uploads.
void upload(GLenum target, unsigned buffer, size_t& capacity, size_t needed, size_t elementSize, const void* data) {
    // Binding an index buffer changes the bound vertex array, so the caller must bind the right
    // vertex array first.
    gl::BindBuffer(target, buffer);
    if (needed > capacity) {
        // From a capacity of 16384, a need of 20000 gives 32768, while a need of 40000 gives
        // exactly 40000. The new storage drops the old contents, which does no harm because the
        // whole used range is uploaded next.
        capacity = std::max(needed, capacity * 2);
        gl::BufferData(target, GLsizeiptr(capacity * elementSize), nullptr, GL_DYNAMIC_DRAW);
    }
    gl::BufferSubData(target, 0, GLsizeiptr(needed * elementSize), data);
}

// Mesa's software rasterizer allocates its vertex and bin buffers afresh for every frame. Above
// glibc's mmap threshold each one is a new mapping, faulted in page by page and unmapped again:
// at a few thousand meshes that was half of the main thread's time. Kept in the heap instead, the
// same memory is reused frame after frame. GLIBC_TUNABLES, when set, has the last word.
void keepRasterizerMemory() {
    if (std::getenv("GLIBC_TUNABLES")) return;
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
}

} // namespace

int RenderSystem::detailMesh(MeshKind kind, int level) {
    int round = -1;
    switch (kind) {
    case MeshKind::Cylinder: round = 0; break;
    case MeshKind::Capsule: round = 1; break;
    case MeshKind::Sphere: round = 2; break;
    case MeshKind::Cone: round = 3; break;
    case MeshKind::Coin: round = 4; break;
    default: break;
    }
    if (round < 0 || level <= 0) return int(kind);
    return kLighter + round * (MeshLibrary::kDetailLevels - 1) + std::min(level, MeshLibrary::kDetailLevels - 1) - 1;
}

// Ground-like meshes (the plane, the long strip-cut boxes of the track) go after everything else:
// what stands on them hides parts of them, and drawn later those parts fail the depth test
// instead of being shaded and then covered. A kind's lighter forms come right after it, so that
// see-through things keep the order of their kinds whatever form they are drawn in; see-through
// ones are drawn lightest (farthest) first.
const std::array<int, RenderSystem::kDrawMeshes>& RenderSystem::drawRank(bool blended) {
    static const auto ranks = [] {
        std::array<std::array<int, kDrawMeshes>, 2> r{};
        for (int b = 0; b < 2; ++b) {
            int next = 0;
            auto kind = [&](int k) {
                for (int i = 0; i < MeshLibrary::kDetailLevels; ++i) {
                    const int level = b ? MeshLibrary::kDetailLevels - 1 - i : i;
                    const int mesh = detailMesh(MeshKind(k), level);
                    if (level == 0 || mesh != k) r[size_t(b)][size_t(mesh)] = next++;
                }
            };
            for (int k = 0; k < kMeshKindCount; ++k)
                if (k != int(MeshKind::Plane)) kind(k);
            kind(int(MeshKind::Plane));
            for (int f = 0; f < kLongBoxForms; ++f) r[size_t(b)][size_t(kLongBox + f)] = next++;
        }
        return r;
    }();
    return ranks[blended ? 1 : 0];
}

const std::array<int, RenderSystem::kDrawMeshes>& RenderSystem::meshAtRank(bool blended) {
    static const auto meshes = [] {
        std::array<std::array<int, kDrawMeshes>, 2> m{};
        for (int b = 0; b < 2; ++b)
            for (int k = 0; k < kDrawMeshes; ++k) m[size_t(b)][size_t(drawRank(b != 0)[size_t(k)])] = k;
        return m;
    }();
    return meshes[blended ? 1 : 0];
}

RenderSystem& RenderSystem::get() {
    static RenderSystem r;
    return r;
}

bool RenderSystem::createContext(int width, int height, const char* title, bool visible, bool es) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Depth and stencil (shadows darken each pixel once) for a world drawn straight into the window.
    // A world drawn into its own target has them there, and a window without them lets Mesa's
    // software rasterizer stretch the target over it on its fast path for plain textured rectangles,
    // at a small part of a shaded pass's cost (it takes that path only when the window has no depth
    // buffer).
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, windowDepth_ ? 24 : 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, windowDepth_ ? 8 : 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                         (visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window_) return false;
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return false;
    }
    gles_ = es;
    return true;
}

bool RenderSystem::init(int width, int height, const char* title, bool visible) {
    if (active()) return true;
    if (width < 1 || height < 1) {
        logLine("Renderer: window size ", width, "x", height, " is not valid; using 540x960");
        width = 540;
        height = 960;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        logLine("Renderer: no display (", SDL_GetError(), "); nothing will be drawn");
        return false;
    }
    videoInit_ = true;
    keepRasterizerMemory();
    // Without a stored choice, a window paced to the display picks one from its first seconds (the
    // frames' work is measured by the loop that paces them). The level stored decides the window's
    // buffers: at the full one the world is drawn straight into the window, which needs a depth
    // buffer; below it, into the smaller target, and the window is better without one. A level that
    // changes later still draws right, through the target (a copy at the window's size if the window
    // has no depth buffer), only without that saving.
    GraphicsQuality::startMeasuring(!GraphicsQuality::load() && visible);
    windowDepth_ = depthRefused_ || GraphicsQuality::worldScale() >= 1.f;
#ifdef __EMSCRIPTEN__
    const bool esOnly = true; // the page has WebGL 2 (GLES 3.0), and any context it gives is that
#else
    const bool esOnly = false;
#endif
    if (esOnly || !createContext(width, height, title, visible, false)) {
        const std::string coreError = SDL_GetError();
        if (!createContext(width, height, title, visible, true)) {
            const std::string esError = SDL_GetError();
            logLine("Renderer: no OpenGL 3.3 core or GLES 3.0 context (", coreError,
                    esError == coreError ? std::string() : "; " + esError, "); nothing will be drawn");
            shutdown();
            return false;
        }
    }
    const char* missing = nullptr;
    if (!gl::load(missing)) {
        logLine("Renderer: the GL driver lacks ", missing, "; nothing will be drawn");
        shutdown();
        return false;
    }
    // Pacing is the driver's job when hidden; a visible window waits for the display.
    if (SDL_GL_SetSwapInterval(visible ? 1 : 0) != 0 && visible) SDL_GL_SetSwapInterval(0);
    visible_ = visible;
    vsyncWanted_ = visible;
    if (!setUp()) {
        shutdown();
        return false;
    }
    updateDrawableSize();
    if (!windowDepth_ && !bindWorldTarget(1.f)) {
        logLine("Renderer: no offscreen target for the world; the window gets a depth buffer of its own");
        shutdown();
        depthRefused_ = true;
        return init(width, height, title, visible);
    }
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    logLine("Renderer: ", reinterpret_cast<const char*>(gl::GetString(GL_VERSION)), " on ",
            reinterpret_cast<const char*>(gl::GetString(GL_RENDERER)), ", ", width, "x", height);
    resize(width, height);
    return true;
}

bool RenderSystem::setUp() {
    meshProgram_ = link(shaders::kMeshVertex, shaders::kMeshFragment, gles_, "mesh");
    uiProgram_ = link(shaders::kUiVertex, shaders::kUiFragment, gles_, "interface");
    uiFlatProgram_ = link(shaders::kUiVertex, shaders::kUiFlatFragment, gles_, "interface's plain");
    shadowProgram_ = link(shaders::kShadowVertex, shaders::kShadowFragment, gles_, "shadow");
    skyProgram_ = link(shaders::kSkyVertex, shaders::kSkyFragment, gles_, "sky");
    upscaleProgram_ = link(shaders::kUpscaleVertex, shaders::kUpscaleFragment, gles_, "upscale");
    if (!meshProgram_ || !uiProgram_ || !uiFlatProgram_ || !shadowProgram_ || !skyProgram_ || !upscaleProgram_)
        return false;

    auto u = [&](const char* n) { return gl::GetUniformLocation(meshProgram_, n); };
    mu_.view = u("uView");
    mu_.projection = u("uProjection");
    mu_.cameraPosition = u("uCameraPosition");
    mu_.bend = u("uBend");
    mu_.bendOffset = u("uBendOffset");
    mu_.lightDirection = u("uLightDirection");
    mu_.lightColour = u("uLightColour");
    mu_.skyAmbient = u("uSkyAmbient");
    mu_.groundAmbient = u("uGroundAmbient");
    mu_.fogColour = u("uFogColour");
    mu_.fog = u("uFog");
    auto su = [&](const char* n) { return gl::GetUniformLocation(shadowProgram_, n); };
    su_.view = su("uView");
    su_.projection = su("uProjection");
    su_.cameraPosition = su("uCameraPosition");
    su_.bend = su("uBend");
    su_.bendOffset = su("uBendOffset");
    su_.lightDirection = su("uLightDirection");
    su_.fog = su("uFog");
    su_.colour = su("uShadowColour");
    skyViewProjection_ = gl::GetUniformLocation(skyProgram_, "uViewProjection");
    uiProjection_ = gl::GetUniformLocation(uiProgram_, "uProjection");
    uiAtlas_ = gl::GetUniformLocation(uiProgram_, "uAtlas");
    uiFlatProjection_ = gl::GetUniformLocation(uiFlatProgram_, "uProjection");
    upscaleImage_ = gl::GetUniformLocation(upscaleProgram_, "uImage");
    gl::GenVertexArrays(1, &upscaleVao_); // the upscale's rectangle needs no attributes, but a core context a VAO

    // Every procedural mesh in one vertex and one index buffer; indices are already offset to
    // their mesh's first vertex, so a plain instanced draw of a range is enough (GLES 3.0 has no
    // base-vertex draws).
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    std::array<const MeshData*, kDrawMeshes> table{};
    for (int k = 0; k < kMeshKindCount; ++k)
        for (int level = 0; level < MeshLibrary::kDetailLevels; ++level)
            table[size_t(detailMesh(MeshKind(k), level))] = &MeshLibrary::lowDetail(MeshKind(k), level);
    for (int f = 0; f < kLongBoxForms; ++f) table[size_t(kLongBox + f)] = &MeshLibrary::longBox(MeshLibrary::kLongBoxStrips >> f);
    for (int k = 0; k < kDrawMeshes; ++k) {
        const MeshData& m = *table[size_t(k)];
        const auto base = uint32_t(vertices.size());
        meshes_[k] = {int(indices.size()), int(m.indices.size()), int(m.vertices.size())};
        vertices.insert(vertices.end(), m.vertices.begin(), m.vertices.end());
        for (uint32_t i : m.indices) indices.push_back(base + i);
    }
    gl::GenVertexArrays(1, &meshVao_);
    gl::BindVertexArray(meshVao_);
    gl::GenBuffers(1, &meshVbo_);
    gl::BindBuffer(GL_ARRAY_BUFFER, meshVbo_);
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(MeshVertex)), vertices.data(), GL_STATIC_DRAW);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), offset(offsetof(MeshVertex, position)));
    gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), offset(offsetof(MeshVertex, normal)));
    gl::VertexAttribPointer(8, 1, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), offset(offsetof(MeshVertex, occlusion)));
    gl::EnableVertexAttribArray(0);
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(9, 1, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), offset(offsetof(MeshVertex, opacity)));
    gl::EnableVertexAttribArray(8);
    gl::EnableVertexAttribArray(9);
    gl::GenBuffers(1, &meshEbo_);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, meshEbo_);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(),
                   GL_STATIC_DRAW);
    gl::GenBuffers(1, &instanceVbo_);
    gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    instanceCapacity_ = 4096;
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_ * sizeof(Instance)), nullptr, GL_DYNAMIC_DRAW);
    for (GLuint a = 2; a <= 7; ++a) {
        gl::EnableVertexAttribArray(a);
        gl::VertexAttribDivisor(a, 1);
    }
    staged_.reserve(instanceCapacity_);
    order_.reserve(instanceCapacity_);
    instances_.reserve(instanceCapacity_);
    shadowStaged_.reserve(1024);
    shadowOrder_.reserve(1024);

    gl::GenVertexArrays(1, &skyVao_);
    gl::BindVertexArray(skyVao_);
    gl::GenBuffers(1, &skyVbo_);
    gl::GenBuffers(1, &skyEbo_);
    gl::BindBuffer(GL_ARRAY_BUFFER, skyVbo_);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyEbo_);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SkyVertex), offset(offsetof(SkyVertex, direction)));
    gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(SkyVertex), offset(offsetof(SkyVertex, colour)));
    gl::EnableVertexAttribArray(0);
    gl::EnableVertexAttribArray(1);
    skyVertices_.reserve(2048);
    skyIndices_.reserve(6144);

    gl::GenVertexArrays(1, &uiVao_);
    gl::BindVertexArray(uiVao_);
    gl::GenBuffers(1, &uiVbo_);
    gl::GenBuffers(1, &uiEbo_);
    gl::BindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    uiVertexCapacity_ = 16384;
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(uiVertexCapacity_ * sizeof(UiVertex)), nullptr, GL_DYNAMIC_DRAW);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiEbo_);
    uiIndexCapacity_ = 24576;
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(uiIndexCapacity_ * sizeof(uint32_t)), nullptr, GL_DYNAMIC_DRAW);
    gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), offset(offsetof(UiVertex, position)));
    gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), offset(offsetof(UiVertex, uv)));
    gl::VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex), offset(offsetof(UiVertex, rgba)));
    for (GLuint a = 0; a <= 2; ++a) gl::EnableVertexAttribArray(a);
    gl::BindVertexArray(0);

    font_.load();
    gl::GenTextures(1, &atlasTexture_);
    gl::BindTexture(GL_TEXTURE_2D, atlasTexture_);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    {
        // Levels 0 to 2 (the deepest that keeps glyphs apart), each made from the one above it.
        int w = font_.width(), h = font_.height();
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, font_.pixels().data());
        std::vector<uint8_t> level;
        for (int l = 1; l <= kAtlasLevels; ++l) {
            level = FontAtlas::halved(l == 1 ? font_.pixels() : level, w, h);
            w = std::max(w / 2, 1);
            h = std::max(h / 2, 1);
            gl::TexImage2D(GL_TEXTURE_2D, l, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, level.data());
        }
    }
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, kAtlasLevels); // deeper ones would bleed between glyphs
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // The game's world is left-handed and the view mirrors it into GL's, which turns the meshes'
    // counter-clockwise front faces clockwise on screen.
    gl::FrontFace(GL_CW);
    gl::CullFace(GL_BACK);
    gl::DepthFunc(GL_LEQUAL);
    gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (const GLenum e = gl::GetError(); e != GL_NO_ERROR) {
        logLine("Renderer: GL error 0x", std::hex, e, " while setting up; nothing will be drawn");
        return false;
    }
    return true;
}

void RenderSystem::updateDrawableSize() {
    if (!window_) return;
    SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_);
    // Falls back to the window size when SDL reports no usable pixel size.
    if (drawableWidth_ < 1 || drawableHeight_ < 1) SDL_GetWindowSize(window_, &drawableWidth_, &drawableHeight_);
}

void RenderSystem::resize(int width, int height) {
    if (!active()) return;
    if (width < 1 || height < 1) return; // minimised
    // Input works in window units and the viewport in pixels. On a display with a scale of 2, a
    // 540x960 window is drawn at 1080x1920 while the input still sees 540x960.
    Input::setScreenSize(width, height);
    updateDrawableSize();
}

void RenderSystem::scaledSize(int width, int height, float scale, int& scaledWidth, int& scaledHeight) {
    scale = std::clamp(scale, 0.f, 1.f);
    scaledWidth = std::clamp(int(std::lround(double(width) * scale)), 1, std::max(width, 1));
    scaledHeight = std::clamp(int(std::lround(double(height) * scale)), 1, std::max(height, 1));
}

bool RenderSystem::bindWorldTarget(float scale) {
    int w = drawableWidth_, h = drawableHeight_;
    if (scale < 1.f) scaledSize(drawableWidth_, drawableHeight_, scale, w, h);
    const bool full = w == drawableWidth_ && h == drawableHeight_;
    if (targetRefused_ || (windowDepth_ && full)) {
        gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
        worldScale_ = 1.f;
        worldWidth_ = drawableWidth_;
        worldHeight_ = drawableHeight_;
        return false;
    }
    if (w != targetWidth_ || h != targetHeight_) {
        // Made on the first scaled frame and again only when the window or the quality changes size.
        releaseWorldTarget();
        gl::GenTextures(1, &worldColour_);
        gl::BindTexture(GL_TEXTURE_2D, worldColour_);
        // Nearest: at half the size each pixel of the world becomes a square of four (at the full size,
        // a plain copy). On the software rasterizer a linear filter costs about what the smaller world
        // saves.
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl::GenRenderbuffers(1, &worldDepth_);
        gl::BindRenderbuffer(GL_RENDERBUFFER, worldDepth_);
        gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        gl::GenFramebuffers(1, &worldFbo_);
        gl::BindFramebuffer(GL_FRAMEBUFFER, worldFbo_);
        gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, worldColour_, 0);
        gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, worldDepth_);
        const GLenum status = gl::CheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            logLine("Renderer: no offscreen target for the world at ", w, "x", h, " (status 0x", std::hex, status,
                    "); it is drawn at the window's size");
            releaseWorldTarget();
            targetRefused_ = true;
            return bindWorldTarget(1.f);
        }
        targetWidth_ = w;
        targetHeight_ = h;
    }
    gl::BindFramebuffer(GL_FRAMEBUFFER, worldFbo_);
    worldScale_ = full ? 1.f : scale;
    worldWidth_ = w;
    worldHeight_ = h;
    return true;
}

void RenderSystem::releaseWorldTarget() {
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (worldFbo_) gl::DeleteFramebuffers(1, &worldFbo_);
    if (worldDepth_) gl::DeleteRenderbuffers(1, &worldDepth_);
    if (worldColour_) gl::DeleteTextures(1, &worldColour_);
    worldFbo_ = worldDepth_ = worldColour_ = 0;
    targetWidth_ = targetHeight_ = 0;
}

void RenderSystem::upscaleWorld() {
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::Viewport(0, 0, drawableWidth_, drawableHeight_);
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_CULL_FACE);
    gl::Disable(GL_BLEND);
    gl::DepthMask(GL_FALSE);
    gl::UseProgram(upscaleProgram_);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, worldColour_);
    gl::Uniform1i(upscaleImage_, 0);
    gl::BindVertexArray(upscaleVao_);
    gl::DrawArrays(GL_TRIANGLES, 0, 6);
    gl::BindVertexArray(0);
    gl::DepthMask(GL_TRUE);
    ++stats_.drawCalls;
}

void RenderSystem::render() {
    if (!active()) return;
    stats_ = {};
    Camera* camera = Camera::main();
    // The world below the window's resolution at the lower qualities, into its own target; the
    // interface always at the window's, so text stays sharp.
    const bool scaled = camera && bindWorldTarget(GraphicsQuality::worldScale());
    if (!camera) {
        // Only the interface: straight into the window.
        gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
        worldScale_ = 1.f;
        worldWidth_ = drawableWidth_;
        worldHeight_ = drawableHeight_;
    }
    gl::Viewport(0, 0, worldWidth_, worldHeight_);
    const Color clear = camera ? camera->clearColor : Color{0.f, 0.f, 0.f, 1.f};
    gl::ClearColor(clear.r, clear.g, clear.b, 1.f);
    gl::DepthMask(GL_TRUE);
    gl::StencilMask(0xff);
    gl::ClearStencil(0);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (camera) {
        FrameInterpolation::get().prepareDraw();
        drawWorld(*camera);
        FrameInterpolation::get().finishDraw();
    }
    if (scaled) upscaleWorld();
    drawUi();
    if (!reportedGlError_) {
        if (const GLenum e = gl::GetError(); e != GL_NO_ERROR) {
            reportedGlError_ = true;
            logLine("Renderer: GL error 0x", std::hex, e, " while drawing a frame (reported once)");
        }
#ifdef __EMSCRIPTEN__
        // In the page a GL query waits for the browser's GPU process to finish the frame so far,
        // which would stop the next frame's work from overlapping its drawing: asked once.
        reportedGlError_ = true;
#endif
    }
}

bool RenderSystem::drawsShadows() const { return active() && GraphicsQuality::shadows(); }

void RenderSystem::setRunnerShadow(const void* root, const glm::vec3& feet, float ground, float scale, float strength) {
    runnerShadow_ = {root, feet, ground, scale, strength};
}

namespace {
bool under(const GameObject* o, const void* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

// The view's four sides (left, right, bottom, top) as planes facing in, of unit normal.
using Frustum = std::array<glm::vec4, 4>;

Frustum sidesOf(const glm::mat4& viewProjection) {
    const glm::mat4 t = glm::transpose(viewProjection);
    Frustum f{t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1]};
    for (glm::vec4& p : f) p /= std::max(glm::length(glm::vec3(p)), 1e-12f);
    return f;
}

bool outside(const Frustum& f, const glm::vec3& centre, float radius) {
    for (const glm::vec4& p : f)
        if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return true;
    return false;
}
} // namespace

void RenderSystem::drawWorld(const Camera& camera) {
    static_assert(kBuckets <= 64, "the sort key keeps six bits for the bucket");
    // Gather, then sort: by bucket (mesh and blending) so each mesh is one contiguous range and one
    // draw; inside an opaque bucket nearest first, so what stands behind fails the depth test before
    // it is shaded; inside a blended one farthest first, so see-through things stack correctly.
    staged_.clear();
    order_.clear();
    shadowStaged_.clear();
    shadowOrder_.clear();
    int counts[kBuckets] = {};
    int shadowCounts[kDrawMeshes] = {};
    // Culling: what lies wholly behind the camera, beyond the far plane or the end of the fog (where
    // it would be drawn in the clear colour anyway), or wholly beside, above or below the view where
    // the bend draws it is not sent at all. The bounding sphere of a unit mesh under the model matrix
    // is generous (capsules are 2 tall), which is all this needs.
    // The follow camera is drawn where the runner is drawn, between physics steps.
    const glm::vec3 eyeOffset = FrameInterpolation::offsetOf(camera.gameObject()) + camera.viewOffset;
    const glm::vec3 eyePos = camera.transform().position() + eyeOffset;
    const glm::vec3 forward = camera.transform().forward();
    const float reach = camera.fog ? std::min(camera.farClip, camera.fogEnd) : camera.farClip;
    const float aspect = float(drawableWidth_) / float(std::max(drawableHeight_, 1));
    const WorldBend bend = WorldBend::current();
    const glm::mat4 view = camera.viewMatrix() * glm::translate(glm::mat4(1.f), -eyeOffset);
    const glm::mat4 projection = camera.projectionMatrix(aspect);
    const Frustum frustum = sidesOf(projection * view);
    const float fogFrom = camera.fog ? camera.fogStart : camera.farClip;
    // Pixels of the target the world is drawn into (half the window's at graphics quality 1 and 0), which
    // is what the lighter forms and the tiny-mesh culling are measured in.
    const float pixelsPerUnit =
        0.5f * float(worldHeight_) / std::tan(glm::radians(std::min(camera.fieldOfView + camera.fieldOfViewBoost, 179.f)) * 0.5f);
    // Round meshes small on screen are drawn in their lighter forms: the same shape and size, its
    // outline within a pixel or so of the full form's. What counts is the radius of the round part:
    // the ring of a cylinder, cone or coin, the largest half axis of a sphere or capsule (whose caps
    // are as tall as the capsule is long). See-through ones go by distance only, so that those of a
    // kind fall into few buckets, each sorted far to near within itself.
    const float nearest = std::max(camera.nearClip, 1e-3f);
    const float fogSpan = camera.fog && reach > fogFrom ? 1.f / (reach - fogFrom) : 0.f;
    auto roundDetail = [&](MeshKind kind, const glm::mat4& model, float depth, float radius, bool blended) -> uint32_t {
        if (blended) return uint32_t(detailMesh(kind, depth - radius > kBlendedDetailDepth ? kSmallDetail : 0));
        const float x = glm::dot(glm::vec3(model[0]), glm::vec3(model[0]));
        const float y = glm::dot(glm::vec3(model[1]), glm::vec3(model[1]));
        const float z = glm::dot(glm::vec3(model[2]), glm::vec3(model[2]));
        const float across = kind == MeshKind::Coin                                   ? std::max(x, y)
                             : kind == MeshKind::Cylinder || kind == MeshKind::Cone ? std::max(x, z)
                                                                                    : std::max({x, y, z});
        const float pixels = 0.5f * std::sqrt(across) * pixelsPerUnit / std::max(depth, nearest);
        // In the fog an outline moved by a pixel changes that pixel by what the fog leaves of the
        // shape's contrast: up to twice the tolerance there (from its nearest point, the least fogged).
        const float fogged = std::clamp((depth - radius - fogFrom) * fogSpan, 0.f, 0.5f);
        return uint32_t(detailMesh(kind, MeshLibrary::detailFor(kind, pixels, detailTolerance_ / (1.f - fogged))));
    };
    // A long box is cut into strips so that it curves with the bend; fewer strips do where the
    // chord of a strip strays from the curve by no more than the tolerance on screen, measured at the
    // box's nearest point. The bend moves a point by k * size * d^2, so a chord of length l is off
    // the curve by at most k * size * l^2 / 4 in the middle.
    const float bendCurve = WorldBend::kScale * std::max(std::abs(bend.xSize), std::abs(bend.ySize));
    auto longBoxForm = [&](float depth, float radius, float length) -> uint32_t {
        const float pixels = pixelsPerUnit / std::max(depth - radius, nearest);
        for (int f = kLongBoxForms - 1; f > 0; --f) {
            const float strip = length / float(MeshLibrary::kLongBoxStrips >> f);
            if (bendCurve * strip * strip * 0.25f * pixels <= detailTolerance_) return uint32_t(kLongBox + f);
        }
        return uint32_t(kLongBox);
    };
    const int quality = GraphicsQuality::level();
    const bool shadows = drawsShadows();
    const float shadowReach = kShadowReach[quality];
    const GameObject* runnerRoot = static_cast<const GameObject*>(runnerShadow_.root);
    const glm::vec3 runnerOffset = runnerRoot ? FrameInterpolation::offsetOf(runnerRoot) : glm::vec3(0.f);
    for (MeshRenderer* r : MeshRenderer::enabledRenderers()) {
        if (!r->isActiveAndEnabled()) continue;
        const auto kind = r->meshKind();
        if (!kind) continue;
        const Color& c = r->colour;
        if (c.a <= 0.f) continue;
        glm::mat4 model = r->transform().localToWorld();
        model[3] += glm::vec4(r->drawOffset, 0.f);
        const float radius = std::sqrt(glm::dot(glm::vec3(model[0]), glm::vec3(model[0])) +
                                       glm::dot(glm::vec3(model[1]), glm::vec3(model[1])) +
                                       glm::dot(glm::vec3(model[2]), glm::vec3(model[2])));
        const glm::vec3 toCentre = glm::vec3(model[3]) - eyePos;
        const float depth = glm::dot(toCentre, forward);
        if (depth < -radius || depth > reach + radius) continue;
        uint32_t mesh = uint32_t(*kind);
        const bool longBox = *kind == MeshKind::Box &&
                             std::abs(model[0].z) + std::abs(model[1].z) + std::abs(model[2].z) > kLongBoxLength;
        if (longBox) mesh = longBoxForm(depth, radius, std::abs(model[0].z) + std::abs(model[1].z) + std::abs(model[2].z));

        // Shapes on or over the track cast a shadow onto it, whether or not they are in view.
        const bool solid = c.a >= 1.f && !r->emissive && *kind != MeshKind::Plane && *kind != MeshKind::Quad &&
                           *kind != MeshKind::Coin;
        if (shadows && solid && depth < shadowReach + radius && std::abs(model[3].x) < kShadowHalfWidth) {
            const float halfHeight = 0.5f * (std::abs(model[0].y) + std::abs(model[1].y) + std::abs(model[2].y)) *
                                     (*kind == MeshKind::Capsule ? 2.f : 1.f);
            const bool runner = runnerRoot && under(r->gameObject(), runnerRoot);
            const float ground = runner ? runnerShadow_.ground : 0.f;
            const float top = model[3].y + halfHeight - ground;
            if (top > 0.15f && model[3].y - halfHeight - ground < kShadowTopBelow && (quality >= 2 || runner || depth < shadowReach)) {
                const uint32_t shadowMesh = longBox ? mesh : uint32_t(detailMesh(*kind, kSmallDetail));
                Instance s{model, {0.f, ground, 0.f, 1.f}, {ground, 1.f, 0.f, 0.f}};
                if (runner) {
                    const glm::vec3 feet = runnerShadow_.feet + runnerOffset;
                    s.colour = {feet.x, feet.y, feet.z, runnerShadow_.scale};
                    s.params.y = runnerShadow_.strength;
                }
                shadowOrder_.push_back((shadowMesh << 24) | uint32_t(shadowStaged_.size()));
                shadowStaged_.push_back(s);
                ++shadowCounts[shadowMesh];
            }
        }

        // Beside, above or below the view once bent: tested with a sphere that holds the bent mesh.
        if (viewCulling_) {
            const WorldBend::Sphere b = bend.bound(glm::vec3(model[3]), radius, eyePos);
            if (outside(frustum, b.centre, b.radius)) continue;
        }
        // Far into the fog, what would cover a pixel or two is not worth its triangles.
        if (depth > fogFrom && radius * pixelsPerUnit < kTinyPixels * depth) continue;
        const bool blended = c.a < 1.f;
        if (!longBox && MeshLibrary::hasLowDetail(*kind)) mesh = roundDetail(*kind, model, depth, radius, blended);
        const uint32_t bucket = uint32_t(drawRank(blended)[mesh]) + (blended ? kDrawMeshes : 0);
        // Non-negative floats order as their bits do.
        uint32_t depthKey = 0;
        const float d = std::max(depth, 0.f);
        std::memcpy(&depthKey, &d, sizeof depthKey);
        if (blended) depthKey = ~depthKey;
        order_.push_back((uint64_t(bucket) << 58) | (uint64_t(depthKey) << 26) | uint64_t(staged_.size()));
        staged_.push_back({model, {c.r, c.g, c.b, c.a}, {r->emissive ? 1.f : 0.f, 0.f, 0.f, 0.f}});
        ++counts[bucket];
    }
    // Effect particles: few, short-lived and always see-through. Round ones are small on screen but
    // can be many (the death burst's 70 balls were 20,000 triangles): all of a kind in its lighter
    // form, so they stay in one bucket, sorted far to near.
    ParticleSystem::get().forEachLive(Time::timeAsDouble(), [&](const glm::mat4& model, const Color& c, MeshKind kind, bool glow) {
        const float d = std::max(glm::dot(glm::vec3(model[3]) - eyePos, forward), 0.f);
        const uint32_t mesh = uint32_t(detailMesh(kind, kSmallDetail));
        const uint32_t bucket = uint32_t(drawRank(true)[mesh]) + kDrawMeshes;
        uint32_t depthKey = 0;
        std::memcpy(&depthKey, &d, sizeof depthKey);
        order_.push_back((uint64_t(bucket) << 58) | (uint64_t(~depthKey) << 26) | uint64_t(staged_.size()));
        staged_.push_back({model, {c.r, c.g, c.b, c.a}, {glow ? 1.f : 0.f, 0.f, 0.f, 0.f}});
        ++counts[bucket];
    });
    std::sort(order_.begin(), order_.end());
    std::sort(shadowOrder_.begin(), shadowOrder_.end());
    bucketStart_[0] = 0;
    for (int b = 0; b < kBuckets; ++b) bucketStart_[b + 1] = bucketStart_[b] + counts[b];
    const size_t shadowBase = staged_.size();
    shadowStart_[0] = int(shadowBase);
    for (int m = 0; m < kDrawMeshes; ++m) shadowStart_[m + 1] = shadowStart_[m] + shadowCounts[m];
    instances_.resize(staged_.size() + shadowStaged_.size());
    for (size_t i = 0; i < order_.size(); ++i) instances_[i] = staged_[size_t(order_[i] & ((uint64_t(1) << 26) - 1))];
    for (size_t i = 0; i < shadowOrder_.size(); ++i) instances_[shadowBase + i] = shadowStaged_[shadowOrder_[i] & 0xffffffu];
    stats_.instances = int(staged_.size());
    stats_.shadows = int(shadowStaged_.size());

    gl::BindVertexArray(meshVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    if (instances_.size() > instanceCapacity_) {
        instanceCapacity_ = std::max(instances_.size(), instanceCapacity_ * 2);
        gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_ * sizeof(Instance)), nullptr, GL_DYNAMIC_DRAW);
    }
    if (!instances_.empty())
        gl::BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(instances_.size() * sizeof(Instance)), instances_.data());

    const glm::vec3 eye = eyePos;
    glm::vec3 lightDir = kDefaultLightDirection, lightColour = kDefaultLightColour, ambient = kDefaultAmbient,
              groundAmbient = kDefaultGroundAmbient;
    if (const Light* l = Light::current()) {
        lightDir = l->direction();
        lightColour = rgb(l->colour) * l->intensity;
        ambient = rgb(l->ambientColour);
        groundAmbient = rgb(l->groundColour);
    }
    const float fogEnd = std::min(camera.fogEnd, camera.farClip);
    const glm::vec2 fog = camera.fog ? glm::vec2(camera.fogStart, fogEnd) : glm::vec2(0.f);
    gl::UseProgram(meshProgram_);
    gl::UniformMatrix4fv(mu_.view, 1, GL_FALSE, glm::value_ptr(view));
    gl::UniformMatrix4fv(mu_.projection, 1, GL_FALSE, glm::value_ptr(projection));
    gl::Uniform3f(mu_.cameraPosition, eye.x, eye.y, eye.z);
    gl::Uniform4f(mu_.bend, bend.xSize, bend.ySize, bend.zSize, bend.bias);
    gl::Uniform1f(mu_.bendOffset, bend.cameraOffset);
    gl::Uniform3f(mu_.lightDirection, lightDir.x, lightDir.y, lightDir.z);
    gl::Uniform3f(mu_.lightColour, lightColour.x, lightColour.y, lightColour.z);
    gl::Uniform3f(mu_.skyAmbient, ambient.x, ambient.y, ambient.z);
    gl::Uniform3f(mu_.groundAmbient, groundAmbient.x, groundAmbient.y, groundAmbient.z);
    gl::Uniform3f(mu_.fogColour, camera.clearColor.r, camera.clearColor.g, camera.clearColor.b);
    gl::Uniform2f(mu_.fog, fog.x, fog.y);

    // The sky first, over the clear colour, without the depth test: the software rasterizer then
    // fills whole tiles of it at its fastest, and the solid world is drawn over it.
    drawSky(camera, projection);
    gl::BindVertexArray(meshVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    gl::UseProgram(meshProgram_);

    gl::Enable(GL_DEPTH_TEST);
    gl::Enable(GL_CULL_FACE);
    gl::Disable(GL_BLEND);
    gl::DepthMask(GL_TRUE);
    auto drawRange = [&](int mesh, size_t first, int n, bool shadow) {
        const size_t base = first * sizeof(Instance);
        for (GLuint col = 0; col < 4; ++col)
            gl::VertexAttribPointer(2 + col, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                    offset(base + offsetof(Instance, model) + col * sizeof(glm::vec4)));
        gl::VertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), offset(base + offsetof(Instance, colour)));
        gl::VertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), offset(base + offsetof(Instance, params)));
        const MeshRange& m = meshes_[mesh];
        gl::DrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT,
                                  offset(size_t(m.firstIndex) * sizeof(uint32_t)), n);
        ++stats_.drawCalls;
        (shadow ? stats_.shadowTriangles : stats_.triangles) += m.indexCount / 3 * n;
        (shadow ? stats_.shadowVertices : stats_.vertices) += m.vertexCount * n;
        ++(shadow ? stats_.shadowDrawCalls : stats_.worldDrawCalls);
    };
    for (int b = 0; b < kDrawMeshes; ++b)
        if (const int n = bucketStart_[b + 1] - bucketStart_[b]; n > 0) drawRange(meshAtRank(false)[b], size_t(bucketStart_[b]), n, false);

    if (!shadowStaged_.empty()) {
        // Multiplied into the ground once per pixel (the stencil), after the solid world so that
        // what stands in front of a shadow hides it, before anything see-through.
        const glm::vec3 upLit = ambient + lightColour * std::max(-lightDir.y, 0.f);
        const glm::vec3 shade = glm::clamp(ambient / glm::max(upLit, glm::vec3(1e-3f)), 0.25f, 0.9f);
        gl::UseProgram(shadowProgram_);
        gl::UniformMatrix4fv(su_.view, 1, GL_FALSE, glm::value_ptr(view));
        gl::UniformMatrix4fv(su_.projection, 1, GL_FALSE, glm::value_ptr(projection));
        gl::Uniform3f(su_.cameraPosition, eye.x, eye.y, eye.z);
        gl::Uniform4f(su_.bend, bend.xSize, bend.ySize, bend.zSize, bend.bias);
        gl::Uniform1f(su_.bendOffset, bend.cameraOffset);
        gl::Uniform3f(su_.lightDirection, lightDir.x, lightDir.y, lightDir.z);
        gl::Uniform2f(su_.fog, fog.x, fog.y);
        gl::Uniform3f(su_.colour, shade.x, shade.y, shade.z);
        gl::DepthMask(GL_FALSE);
        gl::Enable(GL_BLEND);
        gl::BlendFunc(GL_DST_COLOR, GL_ZERO);
        gl::Enable(GL_STENCIL_TEST);
        gl::StencilFunc(GL_EQUAL, 0, 0xff);
        gl::StencilOp(GL_KEEP, GL_KEEP, GL_INCR);
        for (int m = 0; m < kDrawMeshes; ++m)
            if (const int n = shadowStart_[m + 1] - shadowStart_[m]; n > 0) drawRange(m, size_t(shadowStart_[m]), n, true);
        gl::Disable(GL_STENCIL_TEST);
        gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl::Disable(GL_BLEND);
        gl::DepthMask(GL_TRUE);
        gl::UseProgram(meshProgram_);
    }

    // What is see-through comes after everything solid, over it, without hiding it.
    gl::Enable(GL_BLEND);
    gl::DepthMask(GL_FALSE);
    for (int b = kDrawMeshes; b < kBuckets; ++b)
        if (const int n = bucketStart_[b + 1] - bucketStart_[b]; n > 0)
            drawRange(meshAtRank(true)[b % kDrawMeshes], size_t(bucketStart_[b]), n, false);
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);
    gl::BindVertexArray(0);
}

void RenderSystem::drawSky(const Camera& camera, const glm::mat4& projection) {
    SkyLook look;
    look.horizon = rgb(camera.clearColor);
    look.zenith = rgb(camera.skyTop());
    glm::vec3 lightDir = kDefaultLightDirection, sunColour = kDefaultLightColour;
    if (const Light* l = Light::current()) {
        lightDir = l->direction();
        sunColour = rgb(l->colour);
    }
    look.sunDirection = Sky::sunDisc(lightDir);
    look.sunColour = glm::clamp(sunColour, 0.f, 1.f);
    look.details = GraphicsQuality::skyDetails();
    gl::BindVertexArray(skyVao_);
    if (!skyBuilt_ || !(look == skyLook_)) {
        skyBuilt_ = true;
        skyLook_ = look;
        Sky::build(look, skyVertices_, skyIndices_);
        upload(GL_ARRAY_BUFFER, skyVbo_, skyVertexCapacity_, skyVertices_.size(), sizeof(SkyVertex), skyVertices_.data());
        upload(GL_ELEMENT_ARRAY_BUFFER, skyEbo_, skyIndexCapacity_, skyIndices_.size(), sizeof(uint32_t),
               skyIndices_.data());
        skyIndexCount_ = int(skyIndices_.size());
    }
    // Infinitely far: drawn first, it writes no depth and everything else covers it.
    const glm::mat4 rotation = glm::mat4(glm::mat3(camera.viewMatrix()));
    const glm::mat4 vp = projection * rotation;
    gl::UseProgram(skyProgram_);
    gl::UniformMatrix4fv(skyViewProjection_, 1, GL_FALSE, glm::value_ptr(vp));
    gl::Disable(GL_CULL_FACE);
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_BLEND);
    gl::DepthMask(GL_FALSE);
    gl::DrawElements(GL_TRIANGLES, skyIndexCount_, GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
    gl::DepthMask(GL_TRUE);
    gl::Enable(GL_DEPTH_TEST);
    gl::Enable(GL_CULL_FACE);
}

void RenderSystem::drawUi() {
    ui_.build(font_);
    if (ui_.empty()) return;
    const auto& v = ui_.vertices();
    const auto& i = ui_.indices();
    gl::BindVertexArray(uiVao_);
    upload(GL_ARRAY_BUFFER, uiVbo_, uiVertexCapacity_, v.size(), sizeof(UiVertex), v.data());
    upload(GL_ELEMENT_ARRAY_BUFFER, uiEbo_, uiIndexCapacity_, i.size(), sizeof(uint32_t), i.data());

    // The interface lays out in the input's screen size; the viewport may have more pixels (HiDPI).
    const glm::mat4 ortho =
        glm::ortho(0.f, float(Input::screenWidth()), 0.f, float(Input::screenHeight()), -1.f, 1.f);
    // Runs of triangles that sample the atlas (text) and that do not (everything drawn with its
    // full-coverage block), in the list's order, which is the order they stack in.
    const glm::vec2 white = font_.whiteUv();
    uiRunStart_.clear();
    uiRunTextured_.clear();
    for (size_t t = 0; t + 2 < i.size(); t += 3) {
        const bool textured = v[i[t]].uv != white || v[i[t + 1]].uv != white || v[i[t + 2]].uv != white;
        if (uiRunTextured_.empty() || bool(uiRunTextured_.back()) != textured) {
            uiRunStart_.push_back(uint32_t(t / 3));
            uiRunTextured_.push_back(textured);
        }
    }
    uiRunStart_.push_back(uint32_t(i.size() / 3));
    gl::UseProgram(uiFlatProgram_);
    gl::UniformMatrix4fv(uiFlatProjection_, 1, GL_FALSE, glm::value_ptr(ortho));
    gl::UseProgram(uiProgram_);
    gl::UniformMatrix4fv(uiProjection_, 1, GL_FALSE, glm::value_ptr(ortho));
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, atlasTexture_);
    gl::Uniform1i(uiAtlas_, 0);
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_CULL_FACE);
    gl::Enable(GL_BLEND);
    for (size_t r = 0; r < uiRunTextured_.size(); ++r) {
        gl::UseProgram(uiRunTextured_[r] ? uiProgram_ : uiFlatProgram_);
        const uint32_t first = uiRunStart_[r], count = uiRunStart_[r + 1] - first;
        gl::DrawElements(GL_TRIANGLES, GLsizei(count * 3), GL_UNSIGNED_INT, offset(size_t(first) * 3 * sizeof(uint32_t)));
        ++stats_.drawCalls;
    }
    gl::Disable(GL_BLEND);
    gl::BindVertexArray(0);
    stats_.uiTriangles = int(i.size() / 3);
}

bool RenderSystem::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (!active()) return false;
    width = drawableWidth_;
    height = drawableHeight_;
    // Four bytes per pixel, so a 540x960 frame takes 2,073,600 bytes.
    rgba.resize(size_t(width) * size_t(height) * 4);
    // The back buffer holds the frame only until it is presented; after a swap its contents are
    // undefined.
    gl::ReadBuffer(GL_BACK);
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL reads bottom row first; images are stored top row first.
    const size_t row = size_t(width) * 4;
    std::vector<uint8_t> tmp(row);
    // Swaps rows from the outside in. With a height of 5, rows 0 and 4 and then 1 and 3 change
    // places, and the middle row stays put.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = rgba.data() + size_t(y) * row;
        uint8_t* b = rgba.data() + size_t(height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    for (size_t p = 3; p < rgba.size(); p += 4) rgba[p] = 255; // the frame is opaque whatever alpha was left
    return true;
}

bool RenderSystem::screenshot(const std::string& pngPath) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    // The image has the size of the drawable in pixels, which can be larger than the window on a
    // HiDPI display.
    if (!readPixels(rgba, w, h)) {
        logLine("Screenshot \"", pngPath, "\" not taken: nothing is being drawn (no display)");
        return false;
    }
    if (!stbi_write_png(pngPath.c_str(), w, h, 4, rgba.data(), w * 4)) {
        logLine("Screenshot \"", pngPath, "\" could not be written (does the folder exist?)");
        return false;
    }
    return true;
}

void RenderSystem::present() {
    if (active()) SDL_GL_SwapWindow(window_);
}

void RenderSystem::finish() {
    // Blocks until the GPU has completed all commands issued so far.
    if (active()) gl::Finish();
}

void RenderSystem::flush() {
    if (active()) gl::Flush();
}

bool RenderSystem::setVsync(bool on) {
    vsyncWanted_ = on;
    return active() && SDL_GL_SetSwapInterval(on ? 1 : 0) == 0;
}

void RenderSystem::destroyGl() {
    if (!context_) return;
    const unsigned buffers[] = {meshVbo_, meshEbo_, instanceVbo_, uiVbo_, uiEbo_, skyVbo_, skyEbo_};
    gl::DeleteBuffers(7, buffers);
    const unsigned arrays[] = {meshVao_, uiVao_, skyVao_};
    gl::DeleteVertexArrays(3, arrays);
    gl::DeleteTextures(1, &atlasTexture_);
    if (meshProgram_) gl::DeleteProgram(meshProgram_);
    if (uiProgram_) gl::DeleteProgram(uiProgram_);
    if (uiFlatProgram_) gl::DeleteProgram(uiFlatProgram_);
    if (shadowProgram_) gl::DeleteProgram(shadowProgram_);
    if (skyProgram_) gl::DeleteProgram(skyProgram_);
    if (upscaleProgram_) gl::DeleteProgram(upscaleProgram_);
    releaseWorldTarget();
    if (upscaleVao_) gl::DeleteVertexArrays(1, &upscaleVao_);
    upscaleProgram_ = upscaleVao_ = 0;
    targetRefused_ = false;
    meshVbo_ = meshEbo_ = instanceVbo_ = uiVbo_ = uiEbo_ = meshVao_ = uiVao_ = atlasTexture_ = 0;
    skyVbo_ = skyEbo_ = skyVao_ = 0;
    meshProgram_ = uiProgram_ = uiFlatProgram_ = shadowProgram_ = skyProgram_ = 0;
    skyBuilt_ = false;
    skyVertexCapacity_ = skyIndexCapacity_ = 0;
}

void RenderSystem::shutdown() {
    // The function pointer is null when loading never got that far. GL objects go first, as
    // deleting them needs the context, and the context goes before its window.
    if (context_ && gl::DeleteBuffers) destroyGl();
    if (context_) SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoInit_ = false;
    ui_.clear();
    // Lets a later init() report its own first drawing error.
    reportedGlError_ = false;
}

} // namespace canopy
