#pragma once

namespace platform {

/// Routes the collision library's memory (collision objects, broadphase nodes, pair caches,
/// contact algorithms) through the engine's BlockAllocator, so colliders added and removed in
/// play reuse blocks instead of going to the system allocator. Safe to call more than once;
/// memory the library took before the switch is still given back correctly.
void UseBlockAllocatorForBullet();

}  // namespace platform
