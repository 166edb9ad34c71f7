#pragma once
// The window, the GL context and drawing. One per process (get()).
//
// init() opens an SDL window with a GL 3.3 core context, or GLES 3.0 when core is refused. With
// no display at all it logs one line and returns false; the game then runs without drawing and
// every other call here does nothing. SDL_VIDEODRIVER=offscreen gives a real context without a
// display (EGL), which is what tests and headless screenshots use.
//
// render() draws one frame into the back buffer: cleared to the main camera's clear colour, the
// active and persistent scenes' enabled MeshRenderers through Camera::main() (lit by Light::current(),
// fogged, bent by the world-bend globals), then the interface on top. Without a main camera only
// the clear colour (black) and the interface are drawn. A box longer than kLongBoxLength along z
// is drawn with the strip-cut box so it curves with the bend. Renderers are grouped by mesh and drawn
// instanced, one draw call per mesh in use; the instance and interface buffers grow to the
// largest frame and are reused, so a running game allocates nothing here.
//
// screenshot()/readPixels() read the back buffer, so call them after render() and before present().
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/FontAtlas.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/Sky.h"
#include "platform/render/UiDrawList.h"

struct SDL_Window;

namespace canopy {

class Camera;

class RenderSystem {
public:
    static RenderSystem& get();
    static constexpr float kLongBoxLength = 6.f;
    // Solid round meshes are drawn in the lightest form whose outline is within this many pixels of
    // the true shape's (MeshLibrary::detailFor).
    static constexpr float kDetailTolerancePixels = 1.25f;

    bool init(int width, int height, const char* title, bool visible);
    void render();
    // Writes the back buffer as a PNG; false (logged) without a context or when the file fails.
    bool screenshot(const std::string& pngPath);
    // The back buffer as RGBA, top row first.
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height);
    void present();
    // Waits until every frame sent so far is drawn. An offscreen context has no swap to wait on, so
    // without this the software rasterizer queues frame after frame (and their memory).
    void finish();
    // Sends what render() queued to the driver without waiting, so that drawing starts while the
    // caller does other work before present().
    void flush();
    // Vsync: true when the driver took the request (whether it honours it shows in the swap times).
    bool setVsync(bool on);
    // The window's new size in window coordinates; also the screen size the interface lays out in.
    void resize(int width, int height);
    void shutdown();

    SDL_Window* window() const { return window_; }
    bool active() const { return context_ != nullptr; }
    bool gles() const { return gles_; }
    const FontAtlas& font() const { return font_; }

    struct FrameStats {
        int instances = 0;  // meshes drawn
        int drawCalls = 0;  // world and interface
        int uiTriangles = 0;
        int shadows = 0;    // meshes that cast a shadow
        // What the world sends: triangles and vertices (each instance's vertices are shaded again)
        // of the solid and see-through meshes and of the shadows, and the draw calls of each.
        int triangles = 0, vertices = 0, worldDrawCalls = 0;
        int shadowTriangles = 0, shadowVertices = 0, shadowDrawCalls = 0;
    };

    // Whether shapes cast shadows this frame (a context, and a graphics quality that has them);
    // the soft disc under the runner stands in for them otherwise.
    bool drawsShadows() const;
    // The runner's shadow: the meshes under `root` cast theirs from `feet` onto the ground at
    // height `ground`, scaled about the point below the feet by `scale` and as dark as `strength`
    // (0..1): in the air it stays below the runner, smaller and fainter. Set every frame by the
    // ground shadow; none (null root) leaves every caster on the track bed.
    void setRunnerShadow(const void* root, const glm::vec3& feet, float ground, float scale, float strength);
    const FrameStats& lastFrame() const { return stats_; }
    // Whether meshes wholly beside, above or below the view are left out (on unless a test turns it
    // off to see that leaving them out changes no pixel).
    void setViewCulling(bool on) { viewCulling_ = on; }
    // How far, in pixels, the outline of a round mesh's lighter form may stray from the full form's
    // (kDetailTolerancePixels; 0 draws every solid round mesh in full, for tests to compare).
    void setDetailTolerance(float pixels) { detailTolerance_ = pixels; }

    // The size the 3D world is drawn at for a drawable of `width` x `height` at `scale` (0..1]:
    // each side rounded to the nearest pixel, at least one. At scale 1 it is the drawable itself.
    static void scaledSize(int width, int height, float scale, int& scaledWidth, int& scaledHeight);
    // What the last frame's world was drawn at: its scale (1: the window's size) and size.
    float worldScale() const { return worldScale_; }
    int worldWidth() const { return worldWidth_; }
    int worldHeight() const { return worldHeight_; }

private:
    RenderSystem() = default;
    bool createContext(int width, int height, const char* title, bool visible, bool es);
    bool setUp();
    void destroyGl();
    void drawWorld(const Camera& camera);
    void drawSky(const Camera& camera, const glm::mat4& projection);
    void drawUi();
    void updateDrawableSize();
    // Binds the offscreen target the world is drawn into at `scale` of the drawable, made or resized
    // as needed: false (the world then goes straight into the window) at scale 1 or when the driver
    // refuses the target (logged once).
    bool bindWorldTarget(float scale);
    void releaseWorldTarget();
    // Stretches the offscreen world over the window.
    void upscaleWorld();

    struct Instance {
        glm::mat4 model;
        glm::vec4 colour;
        glm::vec4 params;
    };
    // The named meshes, then the box cut into strips for long boxes (16, 8 and 4 strips), then the
    // lighter forms of the round ones (levels 1 to 3 of each).
    static constexpr int kLongBox = kMeshKindCount;
    static constexpr int kLongBoxForms = 3;
    static constexpr int kLighter = kLongBox + kLongBoxForms;
    static constexpr int kRoundKinds = 5;
    static constexpr int kDrawMeshes = kLighter + kRoundKinds * (MeshLibrary::kDetailLevels - 1);
    static constexpr int kBuckets = 2 * kDrawMeshes; // opaque, then blended, per mesh
    // The mesh drawn for a kind at a level of detail (the named mesh at level 0 or without lighter forms).
    static int detailMesh(MeshKind kind, int level);
    // The order meshes are drawn in, and the mesh drawn at each place of that order: solid ones
    // (0) and see-through ones (1).
    static const std::array<int, kDrawMeshes>& drawRank(bool blended);
    static const std::array<int, kDrawMeshes>& meshAtRank(bool blended);
    // See-through round meshes go by distance only: the full form up to this far along the view,
    // then the eight-segment one (level 2); effect particles always in that one, and shadows.
    static constexpr float kBlendedDetailDepth = 28.f;
    static constexpr int kSmallDetail = 2;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool gles_ = false;
    bool videoInit_ = false;
    int drawableWidth_ = 0, drawableHeight_ = 0;

    unsigned meshProgram_ = 0, uiProgram_ = 0, uiFlatProgram_ = 0, shadowProgram_ = 0, skyProgram_ = 0;
    unsigned skyVao_ = 0, skyVbo_ = 0, skyEbo_ = 0;
    int skyIndexCount_ = 0;
    bool skyBuilt_ = false;
    SkyLook skyLook_{};
    std::vector<SkyVertex> skyVertices_;
    std::vector<uint32_t> skyIndices_;
    size_t skyVertexCapacity_ = 0, skyIndexCapacity_ = 0;
    unsigned meshVao_ = 0, meshVbo_ = 0, meshEbo_ = 0, instanceVbo_ = 0;
    unsigned uiVao_ = 0, uiVbo_ = 0, uiEbo_ = 0, atlasTexture_ = 0;
    size_t instanceCapacity_ = 0, uiVertexCapacity_ = 0, uiIndexCapacity_ = 0;
    struct MeshRange {
        int firstIndex = 0, indexCount = 0, vertexCount = 0;
    };
    MeshRange meshes_[kDrawMeshes];

    struct MeshUniforms {
        int view = -1, projection = -1, cameraPosition = -1, bend = -1, bendOffset = -1, lightDirection = -1,
            lightColour = -1, skyAmbient = -1, groundAmbient = -1, fogColour = -1, fog = -1;
    } mu_;
    struct ShadowUniforms {
        int view = -1, projection = -1, cameraPosition = -1, bend = -1, bendOffset = -1, lightDirection = -1, fog = -1,
            colour = -1;
    } su_;
    int skyViewProjection_ = -1;

    // The world drawn into its own target (below the window's resolution at the lower graphics
    // qualities), then copied or stretched into the window.
    unsigned worldFbo_ = 0, worldColour_ = 0, worldDepth_ = 0, upscaleProgram_ = 0, upscaleVao_ = 0;
    int upscaleImage_ = -1;
    int targetWidth_ = 0, targetHeight_ = 0; // the target's size as made (0: none)
    bool targetRefused_ = false;
    bool windowDepth_ = true;   // the window has a depth and stencil buffer (the world drawn straight into it at scale 1)
    bool depthRefused_ = false; // the driver refused the world's target at start-up: every window gets one
    float worldScale_ = 1.f;
    int worldWidth_ = 0, worldHeight_ = 0;

    struct RunnerShadow {
        const void* root = nullptr;
        glm::vec3 feet{0.f};
        float ground = 0.f, scale = 1.f, strength = 1.f;
    } runnerShadow_;
    std::vector<Instance> shadowStaged_;
    std::vector<uint32_t> shadowOrder_;
    int shadowStart_[kDrawMeshes + 1] = {};
    bool visible_ = false, vsyncWanted_ = false;
    int uiProjection_ = -1, uiAtlas_ = -1, uiFlatProjection_ = -1;
    // The interface's triangles in runs that sample the atlas or not (drawn in order, each run with
    // its program): the first triangle of each run, and whether it samples.
    std::vector<uint32_t> uiRunStart_;
    std::vector<uint8_t> uiRunTextured_;

    std::vector<Instance> staged_;
    std::vector<uint64_t> order_; // per staged instance: bucket, then depth, then its index
    std::vector<Instance> instances_;
    int bucketStart_[kBuckets + 1] = {};
    FontAtlas font_;
    UiDrawList ui_;
    FrameStats stats_;
    bool reportedGlError_ = false;
    bool viewCulling_ = true;
    float detailTolerance_ = kDetailTolerancePixels;
};

} // namespace canopy
