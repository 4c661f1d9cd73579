#include "platform/core/block_allocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <type_traits>
#include <vector>

#include "platform/core/address_sanitizer.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

namespace platform {
namespace {

BlockAllocator& Blocks() {
    return BlockAllocator::Instance();
}

#ifdef PLATFORM_ADDRESS_SANITIZER
// Blocks never go back to the system, so the sanitizer's own checks would miss a stale pointer
// into one; the allocator marks what is not handed out as off limits instead.
TEST(BlockAllocatorDeathTest, UnderTheAddressSanitizerFreedBlocksAndTheirSlackAreOffLimits) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto* p = static_cast<volatile unsigned char*>(Blocks().Allocate(40));  // a 48-byte block
    p[0] = 1;
    p[39] = 1;
    EXPECT_DEATH(p[44] = 2, "use-after-poison");
    Blocks().Free(const_cast<unsigned char*>(p), 40);
    EXPECT_DEATH(p[16] = 2, "use-after-poison");
}
#endif

TEST(BlockAllocatorTest, FreedBlockIsHandedOutAgainForAnySizeOfItsClass) {
    // 33 and 48 bytes share the 48-byte class; the last block given back is the next one out.
    void* a = Blocks().Allocate(48);
    Blocks().Free(a, 48);
    void* b = Blocks().Allocate(33);
    EXPECT_EQ(a, b);
    Blocks().Free(b, 33);
}

TEST(BlockAllocatorTest, BlocksAreAlignedSizedAndDoNotOverlap) {
    struct Case {
        std::size_t bytes;
        std::size_t block;
    };
    const Case cases[] = {{1, 16},          {16, 16},       {17, 32},       {128, 128},
                          {129, 160},       {200, 224},     {1000, 1024},   {1025, 1280},
                          {5000, 5120},     {16384, 16384}, {16385, 20480}, {100000, 114688},
                          {262144, 262144}, {262145, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(BlockAllocator::BlockSize(c.bytes), c.block);
        // Two neighbours filled to the full request must keep their own bytes.
        auto* p = static_cast<unsigned char*>(Blocks().Allocate(c.bytes));
        auto* q = static_cast<unsigned char*>(Blocks().Allocate(c.bytes));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % BlockAllocator::kAlignment, 0u);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(q) % BlockAllocator::kAlignment, 0u);
        std::memset(p, 0xAB, c.bytes);
        std::memset(q, 0xCD, c.bytes);
        EXPECT_EQ(p[0], 0xAB);
        EXPECT_EQ(p[c.bytes - 1], 0xAB);
        EXPECT_EQ(q[0], 0xCD);
        Blocks().Free(p, c.bytes);
        Blocks().Free(q);  // without its size, as the physics library gives blocks back
    }
}

TEST(BlockAllocatorTest, FreeWithoutSizeFindsTheClassAndPassesForeignMemoryOn) {
    void* ours = Blocks().Allocate(3000);
    const std::size_t free3000 = Blocks().FreeCount(3000);
    Blocks().Free(ours);
    EXPECT_EQ(Blocks().FreeCount(3000), free3000 + 1);
    EXPECT_EQ(Blocks().Allocate(3000), ours);  // back in its class, first out again
    Blocks().Free(ours, 3000);
    // Memory the system handed out (before the allocator was in use) goes back to the system.
    void* foreign = std::malloc(64);
    const std::size_t free64 = Blocks().FreeCount(64);
    Blocks().Free(foreign);
    EXPECT_EQ(Blocks().FreeCount(64), free64);
}

TEST(BlockAllocatorTest, WarmFillsAClassSoLaterRequestsTakeNoChunk) {
    constexpr std::size_t kBytes = 6000;  // a size the engine hardly uses
    Blocks().Warm(kBytes, 40);
    EXPECT_GE(Blocks().FreeCount(kBytes), 40u);
    const std::size_t chunks = Blocks().stats().chunks;
    std::vector<void*> taken;
    for (int i = 0; i < 40; ++i) taken.push_back(Blocks().Allocate(kBytes));
    EXPECT_EQ(Blocks().stats().chunks, chunks);
    for (void* p : taken) Blocks().Free(p, kBytes);
}

TEST(BlockAllocatorTest, WarmToPeakCoversThePeakUseWithItsMargin) {
    constexpr std::size_t kBytes = 7000;
    std::vector<void*> taken;
    for (int i = 0; i < 100; ++i) taken.push_back(Blocks().Allocate(kBytes));
    for (void* p : taken) Blocks().Free(p, kBytes);
    Blocks().WarmToPeak(50, 0);
    EXPECT_GE(Blocks().FreeCount(kBytes), 150u);
    // A peak as high as before is then served without a new chunk.
    const std::size_t chunks = Blocks().stats().chunks;
    taken.clear();
    for (int i = 0; i < 150; ++i) taken.push_back(Blocks().Allocate(kBytes));
    EXPECT_EQ(Blocks().stats().chunks, chunks);
    for (void* p : taken) Blocks().Free(p, kBytes);
}

TEST(BlockAllocatorTest, ThreadsAllocatingAtOnceNeverShareABlock) {
    const std::size_t inUse = Blocks().stats().blocksInUse;
    auto work = [](unsigned id) {
        std::vector<std::pair<unsigned*, std::size_t>> held;
        for (unsigned i = 0; i < 20000; ++i) {
            const std::size_t bytes = 16 + (i * 37 + id * 11) % 600;
            auto* p = static_cast<unsigned*>(Blocks().Allocate(bytes));
            p[0] = id;
            p[bytes / sizeof(unsigned) - 1] = id;
            held.emplace_back(p, bytes);
            if (held.size() > 64) {
                auto [q, n] = held[i % held.size()];
                if (q[0] != id || q[n / sizeof(unsigned) - 1] != id) return false;
                Blocks().Free(q, n);
                held[i % held.size()] = held.back();
                held.pop_back();
            }
        }
        for (auto [q, n] : held) Blocks().Free(q, n);
        return true;
    };
    bool ok[4] = {false, false, false, false};
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < 4; ++t) threads.emplace_back([&, t] { ok[t] = work(t + 1); });
    for (auto& t : threads) t.join();
    for (bool b : ok) EXPECT_TRUE(b);
    EXPECT_EQ(Blocks().stats().blocksInUse, inUse);
}

// Objects, their components and their handle blocks come from the allocator, so a second
// object made after the first one died takes no memory from the system.
class Marker : public Component {
public:
    int payload[12] = {};
};

TEST(BlockAllocatorTest, ObjectsMadeAfterOthersDiedReuseTheirBlocks) {
    Engine engine;
    Scene& scene = engine.scene();
    auto cycle = [&] {
        SceneObject& o = scene.CreateObject("Piece");
        o.AddComponent<Marker>();
        scene.CreateObject("Child", &o.transform()).AddComponent<Marker>();
        scene.Destroy(o);
        scene.FlushDestroyed();
    };
    cycle();  // the first one may set up lasting tables (handle slots)
    const std::size_t inUse = Blocks().stats().blocksInUse;
    cycle();
    EXPECT_EQ(Blocks().stats().blocksInUse, inUse);  // everything came back
    const std::size_t chunks = Blocks().stats().chunks;
    for (int i = 0; i < 100; ++i) cycle();
    EXPECT_EQ(Blocks().stats().chunks, chunks);
    SceneObject& kept = scene.CreateObject("Kept");
    EXPECT_GT(Blocks().stats().blocksInUse, inUse);
    scene.Destroy(kept);
    scene.FlushDestroyed();
}

TEST(BlockAllocatorTest, PhysicsLibraryMemoryComesFromTheBlocks) {
    Engine engine;
    engine.GetOrAddSystem<PhysicsWorld>();
    Scene& scene = engine.scene();
    engine.Tick(1.0f / 60.0f);
    const std::size_t inUse = Blocks().stats().blocksInUse;
    SceneObject& box = scene.CreateObject("Box");
    box.AddComponent<BoxCollider>().SetIsTrigger(true);
    engine.Tick(1.0f / 60.0f);  // the collider joins the world with this step
    const std::size_t withBox = Blocks().stats().blocksInUse;
    EXPECT_GT(withBox, inUse + 3);  // more than the object, its component and their flags
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// A handle is two words with no shared block, so a callable that captures one fits in
// std::function's own storage; a slot reused by a new object never revives an old handle.
TEST(LifeTableTest, HandlesStayEmptyWhenTheirSlotIsReused) {
    static_assert(std::is_trivially_copyable_v<Handle<SceneObject>>);
    static_assert(sizeof(Handle<SceneObject>) == 2 * sizeof(void*));
    Engine engine;
    Scene& scene = engine.scene();
    SceneObject& first = scene.CreateObject("First");
    const std::uint32_t slot = first.lifeSlot();
    Handle<SceneObject> old(&first);
    scene.Destroy(first);
    scene.FlushDestroyed();
    EXPECT_FALSE(old);
    SceneObject& second = scene.CreateObject("Second");
    EXPECT_EQ(second.lifeSlot(), slot);  // the freed slot is taken again
    EXPECT_FALSE(old);
    EXPECT_EQ(Handle<SceneObject>(&second).Get(), &second);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// Long names are kept once and shared, short ones stay in the object; renaming either way
// keeps what name() reads.
TEST(ObjectNamesTest, LongNamesAreSharedAndRenamingKeepsTheText) {
    Engine engine;
    Scene& scene = engine.scene();
    const std::string longName = "Projectile with a rather long template name";
    SceneObject& a = scene.CreateObject(longName);
    SceneObject& b = scene.CreateObject(longName);
    SceneObject& c = scene.CreateObject("Short");
    EXPECT_EQ(a.name(), longName);
    EXPECT_EQ(&a.name(), &b.name());  // one copy for both
    EXPECT_EQ(c.name(), "Short");
    const struct {
        const char* name;
    } renames[] = {{"Tiny"}, {"Another name much longer than any inline buffer"}, {""}, {"X"}};
    for (const auto& r : renames) {
        a.SetName(r.name);
        EXPECT_EQ(a.name(), r.name);
        EXPECT_EQ(b.name(), longName);  // a sharer is never renamed with it
    }
    a.SetName(a.name());  // from its own text
    EXPECT_EQ(a.name(), "X");
}

}  // namespace
}  // namespace platform
