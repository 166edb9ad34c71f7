#include "platform/render/MergedMeshes.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"

namespace canopy {

CANOPY_REGISTER(MergedMeshes, Component) {}

namespace {

struct Found {
    MeshRenderer* renderer;
    glm::mat4 local; // in the root's frame
    MeshKind kind;
    int chunk;
    float size; // its bounding radius
};

bool onlyRenderers(const GameObject* o) {
    for (const auto& c : o->components())
        if (&c->type() != &MeshRenderer::staticType()) return false;
    return true;
}

bool mergeable(const MeshRenderer& r, const glm::mat4& local) {
    if (!r.enabled() || r.isDestroyed() || r.emissive) return false;
    const Color& c = r.colour;
    if (c.a != 1.f || std::min({c.r, c.g, c.b}) < 0.f || std::max({c.r, c.g, c.b}) > 1.f) return false;
    const auto kind = r.meshKind();
    if (!kind) return false;
    switch (*kind) {
    case MeshKind::Box:
        // A long box is drawn with the strips its distance calls for, every frame.
        return std::abs(local[0].z) + std::abs(local[1].z) + std::abs(local[2].z) <= RenderSystem::kLongBoxLength;
    case MeshKind::Cylinder:
    case MeshKind::Capsule:
    case MeshKind::Sphere:
    case MeshKind::Cone: return true;
    default: return false; // flat shapes, sprites and coins stay as they are
    }
}

void collect(const GameObject* o, const glm::mat4& local, std::vector<Found>& out) {
    for (GameObject* c : o->children()) {
        if (c->isDestroyed() || !c->activeSelf() || !onlyRenderers(c)) continue;
        const glm::mat4 m = local * c->transform().localMatrix();
        for (const auto& comp : c->components()) {
            auto* r = static_cast<MeshRenderer*>(comp.get());
            if (mergeable(*r, m)) out.push_back({r, m, *r->meshKind(), 0, 0.f});
        }
        collect(c, m, out);
    }
}

int16_t snorm(float v) { return int16_t(std::lround(std::clamp(v, -1.f, 1.f) * 32767.f)); }
uint8_t unorm8(float v) { return uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

} // namespace

MergedMeshes::~MergedMeshes() {
    for (MeshRenderer* r : members_)
        if (r) r->merged_ = nullptr;
    RenderSystem::get().releaseMerged(vao_, vbo_, ebo_, context_);
}

void MergedMeshes::memberGone(const MeshRenderer* r) {
    for (MeshRenderer*& m : members_)
        if (m == r) m = nullptr;
    broken_ = true;
}

bool MergedMeshes::drawable() const {
    return !broken_ && listed_ == int(members_.size()) && RenderSystem::get().owns(context_);
}

MergedMeshes* MergedMeshes::merge(GameObject* root) {
    RenderSystem& rs = RenderSystem::get();
    if (!root || !rs.active()) return nullptr;
    std::vector<Found> found;
    collect(root, glm::mat4(1.f), found);
    if (found.size() < 2) return nullptr;

    // Chunks: the side of the track, then the stretch along z. Inside a chunk the members go from the
    // largest to the smallest: at about the same distance the larger ones need the finer forms, and
    // the smallest are the ones too small to draw far in the fog, so a frame draws a chunk as a few
    // runs of members, each in one form (see RenderSystem::drawWorld).
    std::vector<std::pair<int, int>> keys;
    for (Found& f : found) {
        const std::pair<int, int> key{f.local[3].x < 0.f ? 0 : 1, int(std::floor(f.local[3].z / kChunkLength))};
        auto it = std::find(keys.begin(), keys.end(), key);
        f.chunk = int(it - keys.begin());
        if (it == keys.end()) keys.push_back(key);
        // The radius of the sphere the renderer tests against the view and the pixel it must cover.
        f.size = std::sqrt(glm::dot(glm::vec3(f.local[0]), glm::vec3(f.local[0])) +
                           glm::dot(glm::vec3(f.local[1]), glm::vec3(f.local[1])) +
                           glm::dot(glm::vec3(f.local[2]), glm::vec3(f.local[2])));
    }
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.chunk != b.chunk ? a.chunk < b.chunk : a.size > b.size;
    });

    // Each form of a chunk has its vertices to itself, in one run: the software rasterizer shades the
    // whole run of vertices a draw's indices span.
    std::vector<MergedVertex> vertices;
    std::vector<uint32_t> indices, indexMarks, vertexMarks;
    std::vector<Chunk> chunks(keys.size());
    size_t first = 0;
    for (size_t c = 0; c < chunks.size(); ++c) {
        Chunk& chunk = chunks[c];
        size_t end = first;
        while (end < found.size() && found[end].chunk == int(c)) ++end;
        chunk.members = int(end - first);
        chunk.firstMember = uint32_t(first);
        chunk.marks = uint32_t(indexMarks.size());
        for (int form = 0; form < kForms; ++form) {
            for (size_t k = first; k < end; ++k) {
                const Found& f = found[k];
                const glm::mat3 axes(f.local);
                const glm::vec3 s2(glm::dot(axes[0], axes[0]), glm::dot(axes[1], axes[1]), glm::dot(axes[2], axes[2]));
                const Color& col = f.renderer->colour;
                const MeshData& mesh = MeshLibrary::lowDetail(f.kind, form);
                const auto base = uint32_t(vertices.size());
                indexMarks.push_back(uint32_t(indices.size()));
                vertexMarks.push_back(base);
                for (const MeshVertex& v : mesh.vertices) {
                    MergedVertex m;
                    m.position = glm::vec3(f.local * glm::vec4(v.position, 1.f));
                    // As the mesh shader turns a normal: each axis divided by its squared scale.
                    const glm::vec3 n = glm::normalize(axes * (v.normal / glm::max(s2, glm::vec3(1e-8f))));
                    m.normal[0] = snorm(n.x);
                    m.normal[1] = snorm(n.y);
                    m.normal[2] = snorm(n.z);
                    m.occlusion = snorm(v.occlusion);
                    m.colour[0] = unorm8(col.r);
                    m.colour[1] = unorm8(col.g);
                    m.colour[2] = unorm8(col.b);
                    vertices.push_back(m);
                }
                for (uint32_t i : mesh.indices) indices.push_back(base + i);
            }
            indexMarks.push_back(uint32_t(indices.size()));
            vertexMarks.push_back(uint32_t(vertices.size()));
        }
        first = end;
    }

    auto* merged = root->addComponent<MergedMeshes>();
    merged->chunks_ = std::move(chunks);
    merged->indexMarks_ = std::move(indexMarks);
    merged->vertexMarks_ = std::move(vertexMarks);
    merged->forms_.assign(found.size(), kNotNeeded);
    merged->wideIndices_ = vertices.size() > 65535;
    if (merged->wideIndices_) {
        rs.makeMerged(vertices.data(), vertices.size() * sizeof(MergedVertex), indices.data(),
                      indices.size() * sizeof(uint32_t), merged->vao_, merged->vbo_, merged->ebo_, merged->context_);
    } else {
        const std::vector<uint16_t> narrow(indices.begin(), indices.end());
        rs.makeMerged(vertices.data(), vertices.size() * sizeof(MergedVertex), narrow.data(),
                      narrow.size() * sizeof(uint16_t), merged->vao_, merged->vbo_, merged->ebo_, merged->context_);
    }
    merged->members_.reserve(found.size());
    for (size_t i = 0; i < found.size(); ++i) {
        MeshRenderer* r = found[i].renderer;
        r->merged_ = merged;
        r->mergedChunk_ = uint32_t(found[i].chunk);
        r->mergedRank_ = uint32_t(i - merged->chunks_[size_t(found[i].chunk)].firstMember);
        merged->members_.push_back(r);
        if (r->listed()) ++merged->listed_;
    }
    return merged;
}

} // namespace canopy
