/*
 * Checks a growable array that allocates in fixed-size blocks: elements keep their addresses as it
 * grows, and capacity rises by whole blocks.
 */
#include "platform/pool/stable_vector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

TEST(StableVectorTest, ElementsKeepTheirAddressWhileTheArrayGrowsBlockByBlock) {
    StableVector<std::string, 4> strings;
    std::vector<std::string*> addresses;
    for (int i = 0; i < 37; ++i) {
        std::string& s = strings.Extend();
        EXPECT_TRUE(s.empty());  // every element handed out is a fresh one
        s = "item " + std::to_string(i);
        addresses.push_back(&s);
    }
    EXPECT_EQ(strings.size(), 37u);
    // 37 elements in blocks of 4 need 10 blocks, hence room for 40.
    EXPECT_EQ(strings.capacity(), 40u);
    for (int i = 0; i < 37; ++i) {
        EXPECT_EQ(&strings[static_cast<std::size_t>(i)], addresses[static_cast<std::size_t>(i)]);
        EXPECT_EQ(*addresses[static_cast<std::size_t>(i)], "item " + std::to_string(i));
    }
}

TEST(StableVectorTest, ReserveMakesWholeBlocksWithoutHandingOutElements) {
    StableVector<int, 8> numbers;
    EXPECT_EQ(numbers.capacity(), 0u);
    numbers.Reserve(9);
    // Nine elements do not fit one block of 8, so two are made.
    EXPECT_EQ(numbers.capacity(), 16u);
    EXPECT_EQ(numbers.size(), 0u);
    numbers.Reserve(3);  // never shrinks
    EXPECT_EQ(numbers.capacity(), 16u);
    int* first = &numbers.Extend();
    for (int i = 0; i < 15; ++i) numbers.Extend() = i;
    EXPECT_EQ(numbers.capacity(), 16u);
    EXPECT_EQ(&numbers[0], first);
    // The first Extend took index 0, so the loop's value i sits at index i + 1.
    EXPECT_EQ(numbers[15], 14);
    numbers.Extend();
    // The 17th element opens a third block.
    EXPECT_EQ(numbers.capacity(), 24u);
}

}  // namespace
}  // namespace platform
