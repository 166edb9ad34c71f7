#pragma once
// Bullet's heap, made to recycle.
//
// Bullet allocates small blocks whenever an object joins the collision world (a broadphase proxy, tree
// nodes) and frees them when it leaves, and its tree moves proxies between two node sets as they start
// and stop moving. Pooled track objects come and go all through a run, so left alone that is a steady
// trickle of malloc/free in the physics step. Every Bullet allocation is routed here instead: blocks are
// kept on per-size free lists when freed and handed out again, so once the peak has been reached
// nothing new is taken from the heap. Fresh blocks come from the global operator new, so a program that
// counts allocations sees Bullet's too.
//
// Single-threaded, like the rest of the engine. Freed blocks are never given back to the system.
#include <cstddef>

namespace canopy::physics_detail {

// Routes Bullet's aligned allocations here. Idempotent; must run before Bullet allocates anything.
void installBulletAllocator();

struct BulletMemoryStats {
    std::size_t blocksFromHeap = 0; // blocks ever taken from operator new
    std::size_t blocksInUse = 0;
};
BulletMemoryStats bulletMemoryStats();

} // namespace canopy::physics_detail
