#include "RenderTestSupport.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>

#include <glm/geometric.hpp>

#include "platform/render/Camera.h"
#include "platform/render/GraphicsQuality.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Sky.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace canopy::test {
namespace {

using OffscreenRender = RenderFixture;

struct Pixel {
    int r, g, b;
};

// A lit box ahead of the camera, another in the left lane, sky around them and an interface
// image in a corner, read back from the frame the renderer drew.
TEST_F(OffscreenRender, DrawsLitMeshesFogFreeSkyAndTheInterfaceOnTop) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("XDG_RUNTIME_DIR", "/tmp", 0);
    RenderSystem& rs = RenderSystem::get();
    if (!rs.init(160, 120, "test", false)) GTEST_SKIP() << "no GL context here: " << (logged.empty() ? "" : logged.back());
    Input::setScreenSize(160, 120);

    GameObject* camObj = scene->createObject("Main Camera");
    camObj->transform().localPosition = {0.f, 1.f, -6.f};
    Camera* cam = camObj->addComponent<Camera>();
    cam->clearColor = {0.2f, 0.4f, 0.8f, 1.f};

    // The sun straight down the view: the box's front face gets its full light.
    GameObject* sun = scene->createObject("Sun");
    Light* light = sun->addComponent<Light>();
    light->colour = {1.f, 1.f, 1.f, 1.f};
    light->intensity = 0.6f;
    light->ambientColour = {0.4f, 0.4f, 0.4f, 1.f};
    light->groundColour = {0.4f, 0.4f, 0.4f, 1.f};

    GameObject* box = scene->createObject("Crate");
    box->transform().localPosition = {0.f, 1.f, 0.f};
    box->transform().localScale = {2.f, 2.f, 2.f};
    box->addComponent<MeshRenderer>()->colour = {1.f, 0.f, 0.f, 1.f};

    GameObject* left = scene->createObject("LeftLane");
    left->transform().localPosition = {-6.f, 1.f, 8.f};
    left->transform().localScale = {2.f, 2.f, 2.f};
    auto* leftMesh = left->addComponent<MeshRenderer>();
    leftMesh->mesh = "sphere";
    leftMesh->colour = {0.f, 1.f, 0.f, 1.f};
    leftMesh->emissive = true;

    GameObject* canvasObj = scene->createObject("Canvas");
    auto* canvas = canvasObj->addComponent<Canvas>();
    canvas->referenceResolution = {160.f, 120.f};
    GameObject* badge = scene->createObject("Badge", canvasObj);
    auto* rt = badge->addComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {1.f, 1.f};
    rt->sizeDelta = {20.f, 20.f};
    badge->addComponent<Image>()->colour = {1.f, 1.f, 0.f, 1.f};

    rs.render();
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(rs.readPixels(px, w, h));
    ASSERT_EQ(w, 160);
    ASSERT_EQ(h, 120);
    // x from the left, y from the top, as the image is stored.
    auto at = [&](int x, int y) {
        const uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
        return Pixel{p[0], p[1], p[2]};
    };

    // The front face (rows 40 to 80): red times (ambient 0.4 + light 0.6), less the occlusion baked
    // towards its foot, which stands on the ground: its top is nearly fully lit, its foot darker.
    const Pixel front = at(80, 60), top = at(80, 43), foot = at(80, 77);
    EXPECT_LE(front.g, 3);
    EXPECT_LE(front.b, 3);
    EXPECT_GE(top.r, 225);
    EXPECT_LT(foot.r, top.r - 40);
    EXPECT_GT(foot.r, 100);
    EXPECT_LT(foot.r, front.r);

    // High up the sky is its gradient from the clear colour at the horizon to the deeper top.
    SkyLook look;
    look.horizon = {0.2f, 0.4f, 0.8f};
    const Color zenith = cam->skyTop();
    look.zenith = {zenith.r, zenith.g, zenith.b};
    const float tanHalf = std::tan(glm::radians(cam->fieldOfView) * 0.5f);
    const glm::vec3 dir = glm::normalize(glm::vec3((5.5f / 80.f - 1.f) * tanHalf * 160.f / 120.f, (1.f - 2.5f / 60.f) * tanHalf, 1.f));
    const glm::vec3 want = Sky::gradient(look, dir) * 255.f;
    const Pixel sky = at(5, 2);
    EXPECT_NEAR(sky.r, want.r, 3);
    EXPECT_NEAR(sky.g, want.g, 3);
    EXPECT_NEAR(sky.b, want.b, 3);
    EXPECT_GT(sky.b, sky.r);

    // The sphere in the left lane is on the left half of the screen, unlit green.
    const auto spot = cam->worldToScreenPoint(left->transform().position(), {160.f, 120.f});
    ASSERT_TRUE(spot);
    EXPECT_LT(spot->x, 60.f);
    const Pixel green = at(int(spot->x), 119 - int(spot->y));
    EXPECT_EQ(green.r, 0);
    EXPECT_GE(green.g, 253);

    // The badge sits in the top-right corner, on top of whatever is there.
    const Pixel badgePx = at(150, 10);
    EXPECT_GE(badgePx.r, 253);
    EXPECT_GE(badgePx.g, 253);
    EXPECT_LE(badgePx.b, 2);
    EXPECT_EQ(rs.lastFrame().instances, 2);

    // Meshes behind the camera or past the end of the fog are not sent at all; a long one that
    // reaches into view is.
    auto place = [&](const char* name, glm::vec3 at, glm::vec3 size) {
        GameObject* o = scene->createObject(name);
        o->transform().localPosition = at;
        o->transform().localScale = size;
        o->addComponent<MeshRenderer>();
        return o;
    };
    place("Behind", {0.f, 1.f, -20.f}, {1.f, 1.f, 1.f});
    place("PastTheFog", {0.f, 1.f, cam->fogEnd + 50.f}, {1.f, 1.f, 1.f});
    place("LongRoad", {0.f, -1.f, cam->fogEnd + 40.f}, {4.f, 1.f, 200.f});
    rs.render();
    EXPECT_EQ(rs.lastFrame().instances, 3);
    rs.present();

    // Without a main camera only the clear colour (black) and the interface remain.
    camObj->setActive(false);
    rs.render();
    ASSERT_TRUE(rs.readPixels(px, w, h));
    EXPECT_EQ(at(80, 60).r, 0);
    EXPECT_GE(at(150, 10).r, 253);
    rs.present();
    rs.shutdown();
    EXPECT_FALSE(rs.active());
}

} // namespace
} // namespace canopy::test

namespace canopy::test {
namespace {

// See-through meshes of any kind blend, and stack farthest first whatever order they were made in.
TEST_F(OffscreenRender, SeeThroughMeshesBlendFarthestFirst) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("XDG_RUNTIME_DIR", "/tmp", 0);
    RenderSystem& rs = RenderSystem::get();
    if (!rs.init(64, 64, "test", false)) GTEST_SKIP() << "no GL context here";
    Input::setScreenSize(64, 64);
    GameObject* camObj = scene->createObject("Main Camera");
    camObj->transform().localPosition = {0.f, 0.f, -6.f};
    camObj->addComponent<Camera>()->clearColor = {0.f, 0.f, 0.f, 1.f};
    auto glass = [&](const char* name, float z, Color c) {
        GameObject* o = scene->createObject(name);
        o->transform().localPosition = {0.f, 0.f, z};
        o->transform().localScale = {3.f, 3.f, 0.2f};
        auto* r = o->addComponent<MeshRenderer>();
        r->mesh = "sphere";
        r->colour = c;
        r->emissive = true;
    };
    // A black wall behind them, in front of the sky.
    GameObject* wall = scene->createObject("Wall");
    wall->transform().localPosition = {0.f, 0.f, 8.f};
    wall->transform().localScale = {40.f, 40.f, 0.5f};
    auto* wallMesh = wall->addComponent<MeshRenderer>();
    wallMesh->colour = {0.f, 0.f, 0.f, 1.f};
    wallMesh->emissive = true;
    glass("NearBlue", 0.f, {0.f, 0.f, 1.f, 0.5f});
    glass("FarRed", 2.f, {1.f, 0.f, 0.f, 0.5f});
    rs.render();
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(rs.readPixels(px, w, h));
    const uint8_t* p = &px[(size_t(32) * size_t(w) + 32) * 4];
    // Red over black, then blue over that: (0.25, 0, 0.5).
    EXPECT_NEAR(p[0], 64, 3);
    EXPECT_EQ(p[1], 0);
    EXPECT_NEAR(p[2], 128, 3);
    rs.shutdown();
}

} // namespace
} // namespace canopy::test

namespace canopy::test {
namespace {

// A post standing on the ground casts its shadow along the sun's direction, darkening the ground
// there and not beside it; at the lowest graphics quality there are no shadows.
TEST_F(OffscreenRender, ShapesCastShadowsAlongTheSun) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("XDG_RUNTIME_DIR", "/tmp", 0);
    RenderSystem& rs = RenderSystem::get();
    if (!rs.init(160, 120, "test", false)) GTEST_SKIP() << "no GL context here";
    Input::setScreenSize(160, 120);
    GameObject* camObj = scene->createObject("Main Camera");
    camObj->transform().localPosition = {0.f, 10.f, -10.f};
    camObj->transform().setRotation(glm::angleAxis(glm::radians(35.f), glm::vec3(1.f, 0.f, 0.f)));
    Camera* cam = camObj->addComponent<Camera>();
    GameObject* sun = scene->createObject("Sun");
    sun->transform().setRotation(glm::angleAxis(glm::radians(45.f), glm::vec3(1.f, 0.f, 0.f)));
    sun->addComponent<Light>();
    GameObject* ground = scene->createObject("Ground");
    ground->transform().localPosition = {0.f, -0.5f, 5.f};
    ground->transform().localScale = {30.f, 1.f, 30.f};
    ground->addComponent<MeshRenderer>()->colour = {0.9f, 0.9f, 0.9f, 1.f};
    GameObject* post = scene->createObject("Post");
    post->transform().localPosition = {-3.f, 2.f, 0.f};
    post->transform().localScale = {1.f, 4.f, 1.f};
    post->addComponent<MeshRenderer>()->colour = {0.5f, 0.3f, 0.1f, 1.f};

    std::vector<uint8_t> px;
    int w = 0, h = 0;
    auto brightness = [&](glm::vec3 world) {
        const auto spot = cam->worldToScreenPoint(world, {160.f, 120.f});
        EXPECT_TRUE(spot);
        const uint8_t* p = &px[(size_t(119 - int(spot->y)) * size_t(w) + size_t(spot->x)) * 4];
        return int(p[0]) + int(p[1]) + int(p[2]);
    };
    GraphicsQuality::set(2);
    rs.render();
    ASSERT_TRUE(rs.readPixels(px, w, h));
    // Far enough from the post's own edge on screen that a world drawn at half the resolution and
    // stretched does not blur the post into it.
    const int shaded = brightness({-3.f, 0.f, 3.6f}), open = brightness({3.f, 0.f, 3.6f});
    EXPECT_LT(shaded, open * 3 / 4);
    EXPECT_GT(shaded, open / 5); // darker, not black
    EXPECT_GE(rs.lastFrame().shadows, 1);

    GraphicsQuality::set(0);
    rs.render();
    ASSERT_TRUE(rs.readPixels(px, w, h));
    EXPECT_NEAR(brightness({-3.f, 0.f, 3.6f}), brightness({3.f, 0.f, 3.6f}), 6);
    EXPECT_EQ(rs.lastFrame().shadows, 0);
    GraphicsQuality::set(2);
    rs.shutdown();
}

} // namespace
} // namespace canopy::test

namespace canopy::test {
namespace {

TEST(WorldScale, ScaledSizeRoundsEachSideAndKeepsAPixel) {
    const struct {
        int w, h;
        float scale;
        int sw, sh;
    } cases[] = {{1280, 720, 0.5f, 640, 360}, {540, 960, 0.5f, 270, 480}, {161, 121, 0.5f, 81, 61},
                 {1, 1, 0.5f, 1, 1},          {3, 2, 0.f, 1, 1},          {640, 480, 1.f, 640, 480},
                 {640, 480, 2.f, 640, 480}};
    for (const auto& c : cases) {
        int sw = 0, sh = 0;
        RenderSystem::scaledSize(c.w, c.h, c.scale, sw, sh);
        EXPECT_EQ(sw, c.sw) << c.w << "x" << c.h << " at " << c.scale;
        EXPECT_EQ(sh, c.sh) << c.w << "x" << c.h << " at " << c.scale;
    }
}

// At graphics quality 0 the world is drawn at half the window's size and stretched over it, in
// place; the interface stays at the window's own resolution. The target follows a resize, and
// quality 2 draws straight into the window again.
TEST_F(OffscreenRender, LowQualityDrawsTheWorldSmallerAndStretchesIt) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("XDG_RUNTIME_DIR", "/tmp", 0);
    RenderSystem& rs = RenderSystem::get();
    if (!rs.init(161, 121, "test", false)) GTEST_SKIP() << "no GL context here";
    Input::setScreenSize(161, 121);
    GameObject* camObj = scene->createObject("Main Camera");
    camObj->transform().localPosition = {0.f, 1.f, -6.f};
    Camera* cam = camObj->addComponent<Camera>();
    cam->clearColor = {0.2f, 0.4f, 0.8f, 1.f};
    GameObject* box = scene->createObject("Crate");
    box->transform().localPosition = {0.f, 1.f, 0.f};
    box->transform().localScale = {2.f, 2.f, 2.f};
    auto* mesh = box->addComponent<MeshRenderer>();
    mesh->colour = {1.f, 0.f, 0.f, 1.f};
    mesh->emissive = true;
    GameObject* canvasObj = scene->createObject("Canvas");
    canvasObj->addComponent<Canvas>()->referenceResolution = {161.f, 121.f};
    GameObject* badge = scene->createObject("Badge", canvasObj);
    auto* rt = badge->addComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0.f, 0.f};
    rt->anchoredPosition = {7.f, 7.f};
    rt->sizeDelta = {5.f, 5.f}; // odd, at an odd place: a half-size world could not hold its edges
    badge->addComponent<Image>()->colour = {1.f, 1.f, 0.f, 1.f};

    std::vector<uint8_t> px;
    int w = 0, h = 0;
    auto at = [&](int x, int y) { // x from the left, y from the top
        const uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
        return Pixel{p[0], p[1], p[2]};
    };
    auto boxAtCentre = [&](int width, int height) {
        const auto spot = cam->worldToScreenPoint(box->transform().position(), {float(width), float(height)});
        EXPECT_TRUE(spot);
        const Pixel c = at(int(spot->x), height - 1 - int(spot->y));
        EXPECT_GE(c.r, 250) << width << "x" << height;
        EXPECT_LE(c.g + c.b, 6) << width << "x" << height;
    };
    GraphicsQuality::set(0);
    rs.render();
    EXPECT_EQ(rs.worldScale(), 0.5f);
    EXPECT_EQ(rs.worldWidth(), 81);
    EXPECT_EQ(rs.worldHeight(), 61);
    ASSERT_TRUE(rs.readPixels(px, w, h));
    ASSERT_EQ(w, 161);
    ASSERT_EQ(h, 121);
    boxAtCentre(161, 121);
    // The badge covers x 7..11 and y 7..11 from the bottom, exactly.
    for (int x = 6; x <= 12; ++x) {
        const bool inside = x >= 7 && x <= 11;
        EXPECT_EQ(at(x, 120 - 9).g >= 250 && at(x, 120 - 9).b <= 5, inside) << x;
        EXPECT_EQ(at(9, 120 - x).g >= 250 && at(9, 120 - x).b <= 5, inside) << x;
    }
    // The sky fills the top corners (the stretched target reaches the window's edges).
    EXPECT_GT(at(0, 0).b, at(0, 0).r);
    EXPECT_GT(at(160, 0).b, at(160, 0).r);
    rs.present();

    SDL_SetWindowSize(rs.window(), 100, 70);
    rs.resize(100, 70);
    Input::setScreenSize(100, 70);
    rs.render();
    ASSERT_TRUE(rs.readPixels(px, w, h));
    ASSERT_EQ(w, 100);
    ASSERT_EQ(h, 70);
    EXPECT_EQ(rs.worldWidth(), 50);
    EXPECT_EQ(rs.worldHeight(), 35);
    boxAtCentre(100, 70);
    rs.present();

    GraphicsQuality::set(2);
    rs.render();
    EXPECT_EQ(rs.worldScale(), 1.f);
    EXPECT_EQ(rs.worldWidth(), w);
    ASSERT_TRUE(rs.readPixels(px, w, h));
    boxAtCentre(w, h);
    rs.shutdown();
}

} // namespace
} // namespace canopy::test
