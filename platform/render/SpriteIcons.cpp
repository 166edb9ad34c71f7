/*
 * Draws small named icons as coloured rectangles, without any image. An icon is a stack of layers,
 * each a colour and a test telling whether a point of the square from -1 to 1 lies inside the
 * shape. Drawing looks the icon up, picks a resolution from its size on screen and fetches the
 * horizontal runs for it, which are worked out on first use and then kept in a cache shared by
 * every call. The runs are then scaled to the rectangle, clipped, tinted and handed one by one to
 * the caller's function. Layers are emitted in order, so later ones must be painted over earlier
 * ones.
 */
#include "platform/render/SpriteIcons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/geometric.hpp>

namespace canopy {

namespace {

using Inside = bool (*)(glm::vec2 p);

struct Layer {
    Color colour;
    Inside inside;
};

// Only points at its layers, so the layer arrays must outlive it; here both last as long as the
// program.
struct Icon {
    std::string_view name;
    const Layer* layers;
    int count;
};

Color hex(unsigned rgb) {
    return Color{float((rgb >> 16) & 0xff) / 255.f, float((rgb >> 8) & 0xff) / 255.f, float(rgb & 0xff) / 255.f, 1.f};
}

bool disc(glm::vec2 p, glm::vec2 c, float r) { return glm::dot(p - c, p - c) <= r * r; }
bool ellipse(glm::vec2 p, glm::vec2 c, glm::vec2 r) {
    const glm::vec2 q = (p - c) / r;
    return glm::dot(q, q) <= 1.f;
}
bool box(glm::vec2 p, glm::vec2 lo, glm::vec2 hi) { return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y; }
// Within `w` of the segment a-b.
bool stroke(glm::vec2 p, glm::vec2 a, glm::vec2 b, float w) {
    // Clamping t keeps the nearest point on the segment, which gives round ends. The two ends must
    // differ, or the division is by zero.
    const glm::vec2 ab = b - a;
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.f, 1.f);
    const glm::vec2 d = p - (a + t * ab);
    return glm::dot(d, d) <= w * w;
}
bool roundedBox(glm::vec2 p, float half, float r) {
    // Measures the distance to an inner square of half size `half - r`. With 0.9 and 0.25, (0.9,
    // 0) is exactly 0.25 away and inside, while the corner (0.9, 0.9) is 0.35 away and cut off.
    const glm::vec2 q = glm::max(glm::abs(p) - glm::vec2(half - r), glm::vec2(0.f));
    return glm::dot(q, q) <= r * r;
}
// A five-pointed star of outer radius `ro` and inner radius `ri`, point up: the even-odd test
// against its ten corners.
bool star(glm::vec2 p, float ro, float ri) {
    if (glm::dot(p, p) > ro * ro) return false;
    // The corner directions do not depend on the size, so they are worked out once: from straight
    // up in steps of 36 degrees, even ones outer and odd ones inner.
    static const auto unit = [] {
        std::array<glm::vec2, 10> d;
        for (int i = 0; i < 10; ++i) {
            const float a = 3.14159265f * 0.5f + float(i) * 3.14159265f / 5.f;
            d[size_t(i)] = {std::cos(a), std::sin(a)};
        }
        return d;
    }();
    glm::vec2 v[10];
    for (int i = 0; i < 10; ++i) v[i] = unit[size_t(i)] * ((i % 2 == 0) ? ro : ri);
    bool in = false;
    // Each side crossed to the right of p flips the answer. The first test also rules out level
    // sides, whose division would be by zero.
    for (int i = 0, j = 9; i < 10; j = i++)
        if ((v[i].y > p.y) != (v[j].y > p.y) && p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            in = !in;
    return in;
}

// The icons' shapes.
bool coinRim(glm::vec2 p) { return disc(p, {0.f, 0.f}, 0.95f); }
bool coinFace(glm::vec2 p) { return disc(p, {0.f, 0.f}, 0.74f); }
bool coinMark(glm::vec2 p) { return box(p, {-0.13f, -0.45f}, {0.13f, 0.45f}); }
bool starShape(glm::vec2 p) { return star(p, 0.98f, 0.42f); }
bool starInner(glm::vec2 p) { return star(p - glm::vec2(0.f, 0.02f), 0.55f, 0.24f); }
bool heartShape(glm::vec2 p) {
    // Scales and shifts the curve to fit the unit square. At x = 0 it runs from y = -0.95 at the
    // tip to 0.75 in the notch between the lobes.
    const glm::vec2 q = p * 1.18f + glm::vec2(0.f, 0.12f);
    const float a = q.x * q.x + q.y * q.y - 1.f;
    return a * a * a - q.x * q.x * q.y * q.y * q.y <= 0.f;
}
bool tile(glm::vec2 p) { return roundedBox(p, 0.9f, 0.25f); }
bool letterA(glm::vec2 p) {
    return stroke(p, {-0.45f, -0.55f}, {0.f, 0.58f}, 0.13f) || stroke(p, {0.f, 0.58f}, {0.45f, -0.55f}, 0.13f) ||
           stroke(p, {-0.24f, -0.1f}, {0.24f, -0.1f}, 0.11f);
}
bool apple(glm::vec2 p) { return disc(p, {-0.27f, -0.12f}, 0.62f) || disc(p, {0.27f, -0.12f}, 0.62f); }
bool appleShine(glm::vec2 p) { return ellipse(p, {-0.38f, 0.12f}, {0.12f, 0.2f}); }
bool stalk(glm::vec2 p) { return stroke(p, {0.f, 0.35f}, {0.1f, 0.85f}, 0.07f); }
bool leaf(glm::vec2 p) { return ellipse(p, {0.38f, 0.72f}, {0.3f, 0.13f}); }
bool magnet(glm::vec2 p) {
    // The half ring's radii, 0.42 and 0.88, are also the arms' inner and outer x, and both meet at
    // y = 0.05, so the pieces join without a step.
    const float r2 = glm::dot(p - glm::vec2(0.f, 0.05f), p - glm::vec2(0.f, 0.05f));
    const bool ring = p.y <= 0.05f && r2 <= 0.88f * 0.88f && r2 >= 0.42f * 0.42f;
    return ring || box(p, {-0.88f, 0.05f}, {-0.42f, 0.85f}) || box(p, {0.42f, 0.05f}, {0.88f, 0.85f});
}
bool magnetTips(glm::vec2 p) { return box(p, {-0.88f, 0.55f}, {-0.42f, 0.85f}) || box(p, {0.42f, 0.55f}, {0.88f, 0.85f}); }
bool bombBall(glm::vec2 p) { return disc(p, {-0.1f, -0.18f}, 0.72f); }
bool bombShine(glm::vec2 p) { return disc(p, {-0.36f, 0.08f}, 0.16f); }
bool fuse(glm::vec2 p) { return stroke(p, {0.28f, 0.38f}, {0.55f, 0.7f}, 0.08f); }
bool spark(glm::vec2 p) { return star(p - glm::vec2(0.62f, 0.78f), 0.26f, 0.1f); }
// Centred 0.62 to either side of x = -0.1, the ball's own centre. The ball is painted later and
// hides the inner parts, leaving 0.18 of each wing showing.
bool wings(glm::vec2 p) { return ellipse(p, {-0.72f, 0.05f}, {0.28f, 0.12f}) || ellipse(p, {0.52f, 0.05f}, {0.28f, 0.12f}); }

const Layer kCoin[] = {{hex(0xd99a00), coinRim}, {hex(0xf7c93b), coinFace}, {hex(0xfff1a8), coinMark}};
const Layer kStar[] = {{hex(0xf0a500), starShape}, {hex(0xffd95a), starInner}};
// Plain white, so the tint alone decides the colour.
const Layer kHeart[] = {{Color{1.f, 1.f, 1.f, 1.f}, heartShape}};
const Layer kLetter[] = {{hex(0x2e86de), tile}, {hex(0xffffff), letterA}};
const Layer kFruit[] = {{hex(0x6b3e1e), stalk}, {hex(0x3cb043), leaf}, {hex(0xd62828), apple}, {hex(0xff8a80), appleShine}};
const Layer kVacuum[] = {{hex(0xd63031), magnet}, {hex(0xecf0f1), magnetTips}};
const Layer kBomb[] = {{hex(0xc08040), fuse}, {hex(0x2d3436), bombBall}, {hex(0x7f8c8d), bombShine}, {hex(0xffb020), spark}};
const Layer kBomb1[] = {{hex(0xf0f0f0), wings}, {hex(0xc08040), fuse}, {hex(0x2050c0), bombBall}, {hex(0x8fb3ff), bombShine}, {hex(0xffb020), spark}};

template <size_t N>
constexpr Icon icon(std::string_view name, const Layer (&layers)[N]) {
    return {name, layers, int(N)};
}
// The addresses of these entries also serve as keys in the run cache.
const Icon kIcons[] = {icon("coin", kCoin),     icon("star", kStar),     icon("heart", kHeart), icon("letter", kLetter),
                       icon("fruit", kFruit),   icon("vacuum", kVacuum), icon("bomb", kBomb),   icon("bomb1", kBomb1)};

const Icon* findIcon(std::string_view sprite) {
    for (const Icon& i : kIcons)
        if (i.name == sprite) return &i;
    return nullptr;
}

// Where between x0 (inside == in0) and x1 the shape's edge lies, to 1/8 of the step.
float edge(Inside inside, float x0, float x1, float y, bool in0) {
    for (int i = 0; i < 3; ++i) {
        // The edge stays between x0 and x1 throughout. From 0 to 0.8 with the edge at 0.33, the
        // middles 0.4, 0.2 and 0.3 leave 0.3 to 0.4, and 0.35 is returned.
        const float m = 0.5f * (x0 + x1);
        if (inside({m, y}) == in0) x0 = m;
        else x1 = m;
    }
    return 0.5f * (x0 + x1);
}

} // namespace

bool SpriteIcons::known(std::string_view sprite) { return findIcon(sprite) != nullptr; }

namespace {

// The runs of one icon at one resolution, in the icon's unit square: made once, drawn every frame.
struct Run {
    int layer;
    int row;
    // Left and right end in the icon's own -1 to 1, so one set of runs serves nearby sizes and any
    // position.
    float u0, u1;
};
struct Raster {
    const Icon* icon = nullptr;
    int rows = 0, cols = 0;
    // Stays 0 until the slot is used; the clock starts at 1, so empty slots are filled before a
    // used one is replaced.
    uint64_t lastUse = 0;
    std::vector<Run> runs;
};

void rasterise(Raster& r) {
    r.runs.clear();
    const float step = 2.f / float(r.cols);
    for (int l = 0; l < r.icon->count; ++l) {
        const Inside inside = r.icon->layers[l].inside;
        for (int row = 0; row < r.rows; ++row) {
            // Each row is sampled at its middle height: with 4 rows the first is at -0.75.
            const float v = -1.f + 2.f * (float(row) + 0.5f) / float(r.rows);
            bool in = inside({-1.f, v});
            float runStart = -1.f;
            for (int k = 1; k <= r.cols; ++k) {
                const float u = -1.f + step * float(k);
                const bool now = inside({u, v});
                // Nothing to do while the state holds, except at the last column, where a run
                // still open has to be closed at the right edge.
                if (now == in && k < r.cols) continue;
                const float at = now != in ? edge(inside, u - step, u, v, in) : u;
                if (in) r.runs.push_back({l, row, runStart, at});
                if (now != in) {
                    in = now;
                    runStart = at;
                }
            }
        }
    }
}

// A handful of icon sizes are on screen at once; a window resize brings new ones, and the least
// recently drawn make room.
Raster& rasterFor(const Icon* icon, int rows, int cols) {
    static std::array<Raster, 32> cache;
    static uint64_t clock = 0;
    ++clock;
    Raster* oldest = &cache[0];
    for (Raster& r : cache) {
        if (r.icon == icon && r.rows == rows && r.cols == cols) {
            r.lastUse = clock;
            return r;
        }
        if (r.lastUse < oldest->lastUse) oldest = &r;
    }
    oldest->icon = icon;
    oldest->rows = rows;
    oldest->cols = cols;
    oldest->lastUse = clock;
    rasterise(*oldest);
    // The reference is good until a later call gives the slot to another icon or size.
    return *oldest;
}

} // namespace

bool SpriteIcons::draw(std::string_view sprite, const Rect& rect, const Rect& clip, const Color& tint, Emit emit,
                       void* context) {
    const Icon* ic = findIcon(sprite);
    if (!ic) return false;
    // Square icons: the largest square centred in the rectangle.
    const float side = std::min(rect.width(), rect.height());
    // True means the name is known, even if nothing is drawn; only an unknown name gives false.
    if (side <= 0.f) return true;
    const glm::vec2 c = rect.centre(), lo = c - glm::vec2(side * 0.5f);
    // About one row per unit of height but half as many columns, since the ends of runs are
    // refined between columns. A side of 30 gives 30 rows and 15 columns; from 48 up the rows stay
    // at 48 and grow taller instead.
    const int rows = std::clamp(int(std::ceil(side)), 4, 48);
    const int cols = std::clamp(int(std::ceil(side * 0.5f)), 4, 32);
    const Raster& raster = rasterFor(ic, rows, cols);
    const float rowH = side / float(rows);
    for (const Run& run : raster.runs) {
        // Row 0 lies at the smallest y and holds the bottom of the shape, so icons stand upright
        // where y grows upwards. A row's end is computed just as the next one's start, which
        // leaves no gap between them.
        const float y0 = std::max(lo.y + rowH * float(run.row), clip.min.y);
        const float y1 = std::min(lo.y + rowH * float(run.row + 1), clip.max.y);
        const float x0 = std::max(lo.x + (run.u0 + 1.f) * 0.5f * side, clip.min.x);
        const float x1 = std::min(lo.x + (run.u1 + 1.f) * 0.5f * side, clip.max.x);
        // Clipping can turn a run inside out when it lies wholly outside, so this drops those as
        // well as empty ones.
        if (y1 <= y0 || x1 <= x0) continue;
        const Color& lc = ic->layers[run.layer].colour;
        emit(context, Rect{{x0, y0}, {x1, y1}}, Color{lc.r * tint.r, lc.g * tint.g, lc.b * tint.b, lc.a * tint.a});
    }
    return true;
}

} // namespace canopy
