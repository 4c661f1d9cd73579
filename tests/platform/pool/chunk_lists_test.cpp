/*
 * Exercises a store that keeps several growing lists in chunks of fixed size drawn from one common
 * stock. A list is filled, read and cleared through the store it belongs to. Chunk counts show
 * when a new chunk is made and when a cleared or reserved one serves instead.
 */
#include "platform/pool/chunk_lists.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace platform {
namespace {

using Lists = ChunkLists<std::string, 3, 2>;

std::vector<std::string> Read(Lists& lists, const Lists::List& list) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < list.size; ++i) out.push_back(lists.At(list, i));
    return out;
}

TEST(ChunkListsTest, InterleavedListsKeepTheirOwnOrderAcrossChunks) {
    Lists lists;
    Lists::List a, b;
    for (int i = 0; i < 7; ++i) {
        lists.Push(a, "a" + std::to_string(i));
        // Pushing to both lists in turn makes them claim chunks alternately, so neither list's
        // chunks are all claimed in one run.
        if (i % 2 == 0) lists.Push(b, "b" + std::to_string(i));
    }
    EXPECT_EQ(Read(lists, a), (std::vector<std::string>{"a0", "a1", "a2", "a3", "a4", "a5", "a6"}));
    EXPECT_EQ(Read(lists, b), (std::vector<std::string>{"b0", "b2", "b4", "b6"}));
    // A chunk holds three elements: seven fill 3 + 3 + 1, four fill 3 + 1.
    EXPECT_EQ(lists.chunkCount(), 5u);  // three for a, two for b
}

TEST(ChunkListsTest, ClearedListsHandTheirChunksOnWithFreshElements) {
    ChunkLists<std::shared_ptr<int>, 4> lists;
    ChunkLists<std::shared_ptr<int>, 4>::List first, second;
    const auto held = std::make_shared<int>(1);
    for (int i = 0; i < 10; ++i) lists.Push(first, held);
    const std::size_t chunks = lists.chunkCount();
    // Ten stored copies plus `held` itself.
    EXPECT_EQ(held.use_count(), 11);
    lists.Clear(first);
    EXPECT_EQ(first.size, 0u);
    EXPECT_EQ(held.use_count(), 1);  // clearing lets go of what the elements held
    for (int i = 0; i < 10; ++i) lists.Push(second, std::make_shared<int>(i));
    EXPECT_EQ(lists.chunkCount(), chunks);  // the same chunks, none made
    for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(*lists.At(second, i), static_cast<int>(i));
    lists.Push(first, held);  // a cleared list can be filled again
    EXPECT_EQ(lists.At(first, 0), held);
}

TEST(ChunkListsTest, ReservedChunksServeListsWithoutMakingMore) {
    Lists lists;
    lists.Reserve(4);
    EXPECT_EQ(lists.chunkCount(), 4u);
    Lists::List a, b;
    for (int i = 0; i < 6; ++i) {
        lists.Push(a, "x");
        lists.Push(b, "y");
    }
    // Two lists of six need two chunks each, exactly the four reserved. The seventh element of `a`
    // finds none spare, so a fifth is made.
    EXPECT_EQ(lists.chunkCount(), 4u);
    lists.Push(a, "z");
    EXPECT_EQ(lists.chunkCount(), 5u);
    EXPECT_EQ(lists.At(a, 6), "z");
}

}  // namespace
}  // namespace platform
