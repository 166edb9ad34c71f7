#pragma once
// GLSL of the renderer, written once for GL 3.3 core and GLES 3.0: the version line and the ES
// precision line are put in front when a program is built.
namespace canopy::shaders {

// Lit, fogged, bent meshes, one instance per renderer. Instance attributes: the model matrix
// (4 columns), the colour, and params (x: 1 when emissive).
//
// The bend is the one documented in WorldBend.h, applied to the world position before the view.
// Normals use the model matrix with each axis divided by its squared scale: the inverse
// transpose for rotation times scale, without a matrix inverse per vertex.
//
// Light and fog are worked out per vertex: the meshes are flat-coloured and low in polygons, so
// per pixel looks the same, and the software rasterizer shades several times fewer vertices than
// pixels. Long faces are cut into strips for the bend, which also carries the fog along them.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColour;
layout(location = 7) in vec4 aParams;

uniform mat4 uView;
uniform mat4 uProjection;
uniform vec3 uCameraPosition;
uniform vec4 uBend;        // x size, y size, z size, bias
uniform float uBendOffset; // camera offset of the pivot along z
uniform vec3 uLightDirection; // the way the light travels, unit length
uniform vec3 uLightColour;    // colour times intensity
uniform vec3 uAmbient;
uniform vec3 uFogColour;
uniform vec2 uFog;            // start, end; end <= start means no fog

out vec4 vColour;

void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);

    float d = max(world.z - (uCameraPosition.z + uBendOffset) - uBend.w, 0.0);
    float along = 0.001 * d * d;
    float side = world.x - uCameraPosition.x;
    world.x += uBend.x * along;
    world.y -= uBend.y * along + uBend.z * 0.001 * side * side;

    vec4 view = uView * world;
    gl_Position = uProjection * view;

    vec3 s2 = vec3(dot(aModel0.xyz, aModel0.xyz), dot(aModel1.xyz, aModel1.xyz), dot(aModel2.xyz, aModel2.xyz));
    vec3 n = normalize(mat3(model) * (aNormal / max(s2, vec3(1e-8))));
    // A little more ambient from the sky above than from the ground, so unlit sides of a box
    // still read as different faces.
    float sky = 0.85 + 0.15 * n.y;
    vec3 lit = aColour.rgb * (uAmbient * sky + uLightColour * max(dot(n, -uLightDirection), 0.0));
    vec3 c = aParams.x > 0.5 ? aColour.rgb : lit;
    if (uFog.y > uFog.x) c = mix(c, uFogColour, clamp((length(view.xyz) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0));
    vColour = vec4(c, aColour.a);
}
)";

inline constexpr const char* kMeshFragment = R"(
in vec4 vColour;

layout(location = 0) out vec4 fragColour;

void main() { fragColour = vColour; }
)";

// The interface: positions in screen pixels, one atlas whose red channel is coverage.
inline constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;

uniform mat4 uProjection;

out vec2 vUv;
out vec4 vColour;

void main() {
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
    vUv = aUv;
    vColour = aColour;
}
)";

inline constexpr const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColour;

uniform sampler2D uAtlas;

layout(location = 0) out vec4 fragColour;

void main() {
    fragColour = vec4(vColour.rgb, vColour.a * texture(uAtlas, vUv).r);
}
)";

} // namespace canopy::shaders
