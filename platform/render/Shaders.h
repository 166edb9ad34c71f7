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
layout(location = 8) in float aOcclusion;
layout(location = 9) in float aOpacity;

uniform mat4 uView;
uniform mat4 uProjection;
uniform vec3 uCameraPosition;
uniform vec4 uBend;        // x size, y size, z size, bias
uniform float uBendOffset; // camera offset of the pivot along z
uniform vec3 uLightDirection; // the way the light travels, unit length
uniform vec3 uLightColour;    // colour times intensity
uniform vec3 uSkyAmbient;     // ambient light from above
uniform vec3 uGroundAmbient;  // and bounced up from the ground
uniform vec3 uFogColour;
uniform vec2 uFog;            // start, end; end <= start means no fog

out vec4 vColour;

void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    float height = world.y; // above the track bed, before the bend moves it

    float d = max(world.z - (uCameraPosition.z + uBendOffset) - uBend.w, 0.0);
    float along = 0.001 * d * d;
    float side = world.x - uCameraPosition.x;
    world.x += uBend.x * along;
    world.y -= uBend.y * along + uBend.z * 0.001 * side * side;

    vec4 view = uView * world;
    gl_Position = uProjection * view;

    vec3 s2 = vec3(dot(aModel0.xyz, aModel0.xyz), dot(aModel1.xyz, aModel1.xyz), dot(aModel2.xyz, aModel2.xyz));
    vec3 n = normalize(mat3(model) * (aNormal / max(s2, vec3(1e-8))));
    // Sides close to the track bed see less of the sky: where a thing meets the ground.
    float contact = 1.0 - 0.3 * (1.0 - smoothstep(0.0, 1.5, height)) * (1.0 - max(n.y, 0.0));
    float ao = aOcclusion * contact;
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, 0.5 + 0.5 * n.y) * ao;
    float sun = max(dot(n, -uLightDirection), 0.0) * (0.6 + 0.4 * ao);
    vec3 lit = aColour.rgb * (ambient + uLightColour * sun);
    vec3 c = aParams.x > 0.5 ? aColour.rgb : lit;
    if (uFog.y > uFog.x) c = mix(c, uFogColour, clamp((length(view.xyz) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0));
    vColour = vec4(c, aColour.a * aOpacity);
}
)";

inline constexpr const char* kMeshFragment = R"(
in vec4 vColour;

layout(location = 0) out vec4 fragColour;

void main() { fragColour = vColour; }
)";

// Shadows: each caster's mesh again, flattened onto the ground along the sun's direction, drawn
// multiplying what is there. Instance attributes as above, but aColour holds the anchor (xyz: the
// point the shadow hangs from, w: its scale about that point) and aParams x the ground height,
// y the shadow's strength. A caster standing on the ground has its anchor there and scale 1, so
// the shadow is its plain projection; the runner's anchor is its feet, so in the air its shadow
// stays below it and shrinks. The stencil lets every pixel be darkened once.
inline constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColour;
layout(location = 7) in vec4 aParams;

uniform mat4 uView;
uniform mat4 uProjection;
uniform vec3 uCameraPosition;
uniform vec4 uBend;
uniform float uBendOffset;
uniform vec3 uLightDirection;
uniform vec2 uFog;

out float vStrength;

void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec3 p = (model * vec4(aPosition, 1.0)).xyz;
    vec3 local = p - aColour.xyz;
    vec2 slant = uLightDirection.xz / min(uLightDirection.y, -0.2);
    vec2 ground = aColour.xz + aColour.w * (local.xz - slant * local.y);
    vec4 world = vec4(ground.x, aParams.x + 0.05, ground.y, 1.0);

    float d = max(world.z - (uCameraPosition.z + uBendOffset) - uBend.w, 0.0);
    float along = 0.001 * d * d;
    float side = world.x - uCameraPosition.x;
    world.x += uBend.x * along;
    world.y -= uBend.y * along + uBend.z * 0.001 * side * side;

    vec4 view = uView * world;
    gl_Position = uProjection * view;
    float fade = uFog.y > uFog.x ? clamp((length(view.xyz) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0) : 0.0;
    vStrength = aParams.y * (1.0 - fade);
}
)";

inline constexpr const char* kShadowFragment = R"(
in float vStrength;

uniform vec3 uShadowColour; // what the sun's share leaves of the light

layout(location = 0) out vec4 fragColour;

void main() { fragColour = vec4(mix(vec3(1.0), uShadowColour, vStrength), 1.0); }
)";

// The sky: a dome of directions around the camera with colours per vertex (the gradient from the
// horizon up, the sun, clouds and two layers of distant hills), drawn at the far plane after the
// solid world, so only what the world leaves open is shaded.
inline constexpr const char* kSkyVertex = R"(
layout(location = 0) in vec3 aDirection;
layout(location = 1) in vec3 aColour;

uniform mat4 uViewProjection; // rotation only: the sky is infinitely far

out vec3 vColour;

void main() {
    vec4 p = uViewProjection * vec4(aDirection, 1.0);
    gl_Position = p.xyww;
    vColour = aColour;
}
)";

inline constexpr const char* kSkyFragment = R"(
in vec3 vColour;

layout(location = 0) out vec4 fragColour;

void main() { fragColour = vec4(vColour, 1.0); }
)";

// The world's target copied or stretched into the window: two triangles that make the window's
// rectangle, their corners made from the vertex number (no buffers). Mesa's software rasterizer
// draws a rectangle of one plain texture read on its fast path (one large triangle, or texelFetch,
// takes the general path, several times slower). Opaque whatever alpha the world's blending left
// (the page composites a WebGL canvas by its alpha).
inline constexpr const char* kUpscaleVertex = R"(
out vec2 vUv;

void main() {
    vec2 corners[6] = vec2[6](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(1.0, 1.0), vec2(0.0, 0.0), vec2(1.0, 1.0),
                              vec2(0.0, 1.0));
    vec2 p = corners[gl_VertexID];
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kUpscaleFragment = R"(
in vec2 vUv;

uniform sampler2D uImage;

layout(location = 0) out vec4 fragColour;

void main() { fragColour = vec4(texture(uImage, vUv).rgb, 1.0); }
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

// The interface's plain rectangles (panels, bars, the icons' runs): the atlas's full-coverage block
// is all they would sample, and on the software rasterizer a texture fetch per pixel costs more
// than the rest of the pixel, so they are drawn without one.
inline constexpr const char* kUiFlatFragment = R"(
in vec2 vUv;
in vec4 vColour;

layout(location = 0) out vec4 fragColour;

void main() { fragColour = vColour; }
)";

} // namespace canopy::shaders
