#pragma once
// The still shapes of an object merged into a few large meshes: a track piece's jungle (its trees,
// bushes, rocks and ruins) is a couple of hundred renderers that never move against the piece, and
// on the software rasterizer every instance costs its own vertex work, whatever its size. Merged,
// the piece draws them as one mesh per chunk of it, each one instance at the piece's transform.
//
// merge(root) is called once, when the piece is made (the pools are made at start-up): it takes the
// renderers below `root` that nothing can move or switch, which is read from what the objects
// carry: the renderer's object and every object between it and the root carry no component but
// renderers, are active and enabled, and the shape is solid (opaque, lit, a box or a round shape,
// not a long box, which is drawn with strips chosen every frame). Anything animated, orbiting,
// switched by a sign, with a collider, a pickup or an obstacle keeps being drawn on its own. The
// root's own components are the caller's to vouch for (a piece's only identify it).
//
// The members are grouped in chunks (the two sides of the track, in stretches along z), largest
// first, and each chunk is built in the four forms of the round shapes (MeshLibrary::lowDetail), each
// form's vertices in one run. Every frame the renderer still goes through each member as before, for
// its shadow, its culling and the form it alone would take; a chunk is drawn when one of its members
// would have been, as runs of consecutive members that take the same form, so every shape is drawn in
// the form it would have had on its own (what lies between two members of a run, out of view or too
// small, goes along in that form; one left out would have been too). The vertices are the members'
// own, moved into the root's frame, so the world bend, the light and the fog, all worked out per
// vertex from the world position, are the same.
//
// The merged form is drawn only while it is whole: all members listed (a parked piece has none; one
// member switched off on its own lets every member draw on its own again) and none changed through
// its operations since (setMesh, setColour, setEmissive: those members' batch is given up for good).
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/render/MeshLibrary.h"

namespace canopy {

class GameObject;
class MeshRenderer;

// A vertex of a merged mesh: the position in the root's frame, the normal and the baked occlusion
// as signed normalized shorts, the colour as bytes.
struct MergedVertex {
    glm::vec3 position{0.f};
    int16_t normal[3] = {0, 0, 0};
    int16_t occlusion = 0;
    uint8_t colour[4] = {255, 255, 255, 255};
};
static_assert(sizeof(MergedVertex) == 24, "the merged vertex is packed for the GPU");

class MergedMeshes : public Component {
    CANOPY_COMPONENT(MergedMeshes)
public:
    // Members are grouped per side of the track and per this much along z.
    static constexpr float kChunkLength = 25.f;
    static constexpr int kForms = MeshLibrary::kDetailLevels;

    ~MergedMeshes() override;
    bool onlyDraws() const override { return true; }

    // Merges the still renderers below `root` (see above) and puts the result on it. Nothing (null)
    // without a GL context, or with fewer than two such renderers.
    static MergedMeshes* merge(GameObject* root);

    // Whether the merged form is drawn in place of its members now.
    bool drawable() const;
    size_t memberCount() const { return members_.size(); }
    size_t chunkCount() const { return chunks_.size(); }

    struct Chunk {
        int members = 0;
        uint32_t firstMember = 0; // in members_
        uint32_t marks = 0;       // where its marks start: per form, members + 1 of them
        // The last frame a member was noted in (RenderSystem::noteMerged) and where.
        uint64_t frame = 0;
        uint32_t slot = 0;
    };
    // The form each member needs this frame (kNotNeeded: none of its own; out of view, too small).
    static constexpr uint8_t kNotNeeded = 0xff;
    // Where member `rank` of `chunk` starts in form `form`: its first index and its first vertex
    // (rank == members: where the form ends).
    uint32_t indexMark(const Chunk& c, int form, int rank) const {
        return indexMarks_[c.marks + uint32_t(form * (c.members + 1) + rank)];
    }
    uint32_t vertexMark(const Chunk& c, int form, int rank) const {
        return vertexMarks_[c.marks + uint32_t(form * (c.members + 1) + rank)];
    }

private:
    friend class MeshRenderer;
    friend class RenderSystem;
    void memberListed(int delta) { listed_ += delta; }
    void memberChanged() { broken_ = true; }
    void memberGone(const MeshRenderer* r);

    std::vector<MeshRenderer*> members_;
    std::vector<Chunk> chunks_;
    std::vector<uint32_t> indexMarks_, vertexMarks_;
    std::vector<uint8_t> forms_; // per member (in chunk order), this frame
    int listed_ = 0;
    bool broken_ = false;
    unsigned vao_ = 0, vbo_ = 0, ebo_ = 0;
    uint64_t context_ = 0; // the GL context its buffers belong to (RenderSystem::contextSerial)
    bool wideIndices_ = false;
};

} // namespace canopy
