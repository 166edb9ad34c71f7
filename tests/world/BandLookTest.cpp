// The look of the track's bands: each band's own look once past its blend, a smooth mix across the
// blend, nothing from an empty or damaged table; and the real content's bands.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "world/BandLook.h"

using namespace canopy;

namespace {

Color grey(float v) { return {v, v, v, 1.f}; }

} // namespace

TEST(BandLook, EachBandHasItsLookAndTheJointBlendsSmoothly) {
    BandLook look;
    look.fromZ = {0.f, 1000.f, 3000.f};
    look.sky = {grey(0.f), grey(1.f), grey(0.5f)};
    look.light = look.sky;
    look.ambient = look.sky;
    look.blend = 200.f;
    struct Case {
        double z;
        float sky;
    } cases[] = {{-50, 0.f}, {0, 0.f}, {999, 0.f}, {1000, 0.f}, {1100, 0.5f}, {1200, 1.f}, {2999, 1.f}, {3100, 0.75f}, {9e6, 0.5f}};
    for (const auto& c : cases) {
        BandLook::Look l;
        ASSERT_TRUE(look.lookAt(c.z, l));
        EXPECT_NEAR(l.sky.r, c.sky, 1e-4) << "z " << c.z;
        EXPECT_NEAR(l.ambient.g, c.sky, 1e-4) << "z " << c.z;
    }
    // No step anywhere in the blend: neighbouring units differ by little.
    BandLook::Look a, b;
    for (double z = 990; z < 1210; z += 1) {
        look.lookAt(z, a);
        look.lookAt(z + 1, b);
        EXPECT_LT(std::abs(b.sky.r - a.sky.r), 0.01f) << "z " << z;
    }

    BandLook::Look l;
    look.ambient.pop_back(); // a list short of a band: the table is not used
    EXPECT_FALSE(look.lookAt(500, l));
    EXPECT_FALSE(BandLook{}.lookAt(500, l));
}

TEST(BandLook, TheMainSceneGivesEveryBandALookOfItsOwn) {
    std::ifstream in(std::filesystem::path(CANOPY_SOURCE_DIR) / "content" / "scenes" / "Main.json");
    const nlohmann::json scene = nlohmann::json::parse(in);
    const nlohmann::json* found = nullptr;
    for (const auto& c : scene["objects"][0]["components"])
        if (c["type"] == "BandLook") found = &c;
    ASSERT_NE(found, nullptr);
    const auto& from = (*found)["fromZ"];
    ASSERT_GE(from.size(), 4u);
    for (const char* list : {"sky", "light", "ambient"}) {
        ASSERT_EQ((*found)[list].size(), from.size()) << list;
        for (size_t i = 1; i < from.size(); ++i) EXPECT_NE((*found)[list][i], (*found)[list][i - 1]) << list << " " << i;
    }
    for (size_t i = 1; i < from.size(); ++i) EXPECT_LT(from[i - 1].get<float>(), from[i].get<float>());
}
