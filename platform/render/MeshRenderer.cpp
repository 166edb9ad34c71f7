/*
 * Keeps one process-wide list of enabled renderers and turns mesh names into kinds on demand.
 * onEnable appends a renderer and stores its index in slot_; onDisable and the destructor both use
 * that index to remove it without a search. The setters only write fields, so meshKind notices a
 * new name at its next call.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/base/Log.h"

namespace canopy {

namespace {
// Never freed: renderers of scenes still alive at exit unlist themselves after statics die.
// Pools keep about 2,000 renderers; far fewer are enabled at once.
std::vector<MeshRenderer*>& listedRenderers() {
    static auto* v = [] {
        auto* r = new std::vector<MeshRenderer*>;
        r->reserve(4096);
        return r;
    }();
    return *v;
}
} // namespace

CANOPY_REGISTER(MeshRenderer, Component) {
    t.field("mesh", &MeshRenderer::mesh);
    t.field("colour", &MeshRenderer::colour);
    t.field("emissive", &MeshRenderer::emissive);
    t.op("setMesh", &MeshRenderer::setMesh);
    t.op("setColour", &MeshRenderer::setColour);
    t.op("setEmissive", &MeshRenderer::setEmissive);
}

MeshRenderer::~MeshRenderer() { unlist(); }

void MeshRenderer::awake() { (void)meshKind(); }

std::optional<MeshKind> MeshRenderer::meshKind() const {
    // The -2 test matters for an empty name, which equals the initial resolvedName_ and would
    // otherwise never be looked up.
    if (resolvedKind_ == -2 || mesh != resolvedName_) {
        resolvedName_ = mesh;
        const auto k = MeshLibrary::find(mesh);
        resolvedKind_ = k ? int(*k) : -1;
        if (!k)
            logLine("MeshRenderer on \"", gameObject() ? objectPath(gameObject()) : std::string("?"),
                    "\": unknown mesh \"", mesh, "\" (expected one of ", MeshLibrary::knownNames(),
                    "); it is not drawn");
    }
    if (resolvedKind_ < 0) return std::nullopt;
    return MeshKind(resolvedKind_);
}

void MeshRenderer::onEnable() {
    if (slot_ >= 0) return;
    auto& v = listedRenderers();
    slot_ = int(v.size());
    v.push_back(this);
}

void MeshRenderer::onDisable() { unlist(); }

// The last entry fills the gap: removing slot 1 of 5 moves slot 4 to 1.
void MeshRenderer::unlist() {
    if (slot_ < 0) return;
    auto& v = listedRenderers();
    MeshRenderer* last = v.back();
    v[size_t(slot_)] = last;
    last->slot_ = slot_;
    v.pop_back();
    // Must come last: when this renderer is itself the last entry, last->slot_ above is its own.
    slot_ = -1;
}

const std::vector<MeshRenderer*>& MeshRenderer::enabledRenderers() { return listedRenderers(); }

} // namespace canopy
