#include "platform/physics/bullet_memory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <mutex>

#include "platform/core/block_allocator.h"

namespace platform {

namespace {

void* BulletAllocate(std::size_t bytes) {
    return BlockAllocator::Instance().Allocate(bytes);
}

// The library gives back blocks without their size; the allocator finds it from the address
// (and hands anything it did not make to the system allocator).
void BulletFree(void* p) {
    BlockAllocator::Instance().Free(p);
}

}  // namespace

void UseBlockAllocatorForBullet() {
    static std::once_flag once;
    std::call_once(once, [] { btAlignedAllocSetCustom(&BulletAllocate, &BulletFree); });
}

}  // namespace platform
