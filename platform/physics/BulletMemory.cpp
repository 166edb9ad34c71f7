#include "platform/physics/BulletMemory.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#include <LinearMath/btAlignedAllocator.h>

namespace canopy::physics_detail {
namespace {

// A 16-byte header in front of every block keeps the payload 16-aligned (operator new gives 16).
struct alignas(16) Header {
    std::uint32_t sizeClass;
    std::uint32_t magic;
    void* base; // start of the heap block (differs from the header only for over-aligned blocks)
};
static_assert(sizeof(Header) == 16);

struct FreeBlock {
    FreeBlock* next;
};

constexpr std::uint32_t kMagic = 0xB17EC0DEu;
constexpr std::uint32_t kUnpooled = 0xFFFFFFFFu;
constexpr int kClasses = 14;           // 32 B .. 256 KiB blocks, header included
constexpr std::size_t kSmallest = 32;

// Plain static storage: it must outlive every Bullet object, including ones freed at program exit.
FreeBlock* freeLists[kClasses] = {};
std::size_t fromHeap = 0;
std::size_t inUse = 0;
bool installed = false;

int classFor(std::size_t total) {
    std::size_t cap = kSmallest;
    for (int c = 0; c < kClasses; ++c, cap <<= 1)
        if (total <= cap) return c;
    return -1;
}

void* allocate(std::size_t size, int alignment) {
    ++inUse;
    const std::size_t total = size + sizeof(Header);
    const int c = alignment <= 16 ? classFor(total) : -1;
    if (c >= 0) {
        void* block;
        if (FreeBlock* f = freeLists[c]) {
            freeLists[c] = f->next;
            block = f;
        } else {
            block = ::operator new(kSmallest << c);
            ++fromHeap;
        }
        auto* h = static_cast<Header*>(block);
        h->sizeClass = std::uint32_t(c);
        h->magic = kMagic;
        h->base = block;
        return h + 1;
    }
    // Large or over-aligned: straight from the heap, and straight back when freed.
    const std::size_t align = alignment > 16 ? std::size_t(alignment) : 16;
    char* base = static_cast<char*>(::operator new(total + align));
    ++fromHeap;
    auto payload = (reinterpret_cast<std::uintptr_t>(base) + sizeof(Header) + align - 1) & ~(std::uintptr_t(align) - 1);
    auto* h = reinterpret_cast<Header*>(payload) - 1;
    h->sizeClass = kUnpooled;
    h->magic = kMagic;
    h->base = base;
    return reinterpret_cast<void*>(payload);
}

void release(void* p) {
    if (!p) return;
    auto* h = static_cast<Header*>(p) - 1;
    if (h->magic != kMagic) {
        // Taken by Bullet's default allocator before ours was installed: it keeps the real
        // pointer just in front of the block.
        std::free(*(static_cast<void**>(p) - 1));
        return;
    }
    --inUse;
    if (h->sizeClass == kUnpooled) {
        h->magic = 0;
        ::operator delete(h->base);
        return;
    }
    const std::uint32_t c = h->sizeClass; // read before the link overwrites the header
    auto* f = reinterpret_cast<FreeBlock*>(h);
    f->next = freeLists[c];
    freeLists[c] = f;
}

} // namespace

void installBulletAllocator() {
    if (installed) return;
    installed = true;
    btAlignedAllocSetCustomAligned(&allocate, &release);
}

BulletMemoryStats bulletMemoryStats() { return {fromHeap, inUse}; }

} // namespace canopy::physics_detail
