#pragma once
// Global shader parameters by name, shared by every material: the game writes them, the renderer
// reads them each frame. They live here, not in a GL object, so they can be set and read without a
// window (headless runs and tests).
//
// Every value is stored as a vec4; a float is its x. Reading a name that was never set gives the
// default passed in. A name costs one allocation the first time it is set, none afterwards.
#include <string_view>

#include <glm/vec4.hpp>

namespace canopy {

class ShaderGlobals {
public:
    static void setFloat(std::string_view name, float value);
    static float getFloat(std::string_view name, float defaultValue = 0.f);
    static void setVector(std::string_view name, const glm::vec4& value);
    static glm::vec4 getVector(std::string_view name, const glm::vec4& defaultValue = glm::vec4(0.f));
    static bool has(std::string_view name);
    // Forgets every value (tests).
    static void clear();
};

// The names the curved-world bend reads.
namespace bend {
inline constexpr std::string_view kXSize = "_V_CW_X_Bend_Size";
inline constexpr std::string_view kYSize = "_V_CW_Y_Bend_Size";
inline constexpr std::string_view kZSize = "_V_CW_Z_Bend_Size";
inline constexpr std::string_view kZBias = "_V_CW_Z_Bend_Bias";
inline constexpr std::string_view kCameraOffset = "_V_CW_Camera_Bend_Offset";
} // namespace bend

} // namespace canopy
