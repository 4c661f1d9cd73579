/*
 * Checks InlineFunction, a callable wrapper that keeps small captures inside itself and larger
 * ones elsewhere. The tests cover what it can hold, where it is stored, what counts as empty, and
 * moves between wrappers. Alive counts its own living copies through a shared counter, which shows
 * whether each stored callable is destroyed once, on both storage paths.
 */
#include "platform/tween/inline_function.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/handle.h"
#include "platform/core/scene_object.h"

namespace platform::tween {
namespace {

// Counts how many copies of itself are alive, so a lost or doubled destruction shows.
struct Alive {
    explicit Alive(int* count) : count(count) { ++*count; }
    Alive(const Alive& other) : count(other.count) { ++*count; }
    // A moved-from object still counts until its own destructor runs, so a move that forgets to
    // destroy its source leaves the count too high.
    Alive(Alive&& other) noexcept : count(other.count) { ++*count; }
    ~Alive() { --*count; }
    // Shared by all copies, so the counter must outlive each of them.
    int* count;
};

int Twice(int x) {
    return 2 * x;
}

TEST(InlineFunctionTest, CallablesOfEveryKindCallAndSmallCapturesStayInPlace) {
    Engine engine;
    SceneObject& object = engine.scene().CreateObject("target");
    const Handle<SceneObject> handle(&object);
    int* pointer = nullptr;
    // Large enough not to fit in place; the lambda that captures it has to be stored outside the
    // wrapper.
    std::array<char, 200> big{};
    big[0] = 3;
    struct Case {
        std::string name;
        InlineFunction<int(int)> fn;
        int expected;
        bool inlineStorage;
    };
    Case cases[] = {
        {"captureless lambda", [](int x) { return x + 1; }, 8, true},
        {"handle and pointer", [handle, pointer](int x) { return handle && !pointer ? x : -1; }, 7,
         true},
        {"two handles", [handle, other = handle](int x) { return handle == other ? x * 3 : 0; }, 21,
         true},
        {"large capture", [big](int x) { return x + big[0]; }, 10, false},
        {"function pointer", &Twice, 14, true},
        {"std::function", std::function<int(int)>([](int x) { return x - 1; }), 6, true},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.fn);
        // Each callable gets 7: the large capture adds big[0], which is 3, to give 10.
        EXPECT_EQ(c.fn(7), c.expected);
        EXPECT_EQ(c.fn.StoredInline(), c.inlineStorage);
        InlineFunction<int(int)> moved = std::move(c.fn);
        // A move must leave the source empty, not merely unspecified.
        EXPECT_FALSE(c.fn);
        EXPECT_EQ(moved(7), c.expected);
    }
}

TEST(InlineFunctionTest, EmptySourcesLeaveItEmpty) {
    // A null function pointer and an empty std::function are objects that could be wrapped but not
    // called, so they must make an empty wrapper. The same goes for an empty InlineFunction of
    // another size.
    int (*none)(int) = nullptr;
    const InlineFunction<int(int)> cases[] = {
        InlineFunction<int(int)>(),     nullptr, std::function<int(int)>(), none,
        InlineFunction<int(int), 16>(),
    };
    for (const auto& fn : cases) {
        EXPECT_FALSE(fn);
        EXPECT_FALSE(fn.StoredInline());
    }
}

TEST(InlineFunctionTest, EveryCallableIsDestroyedExactlyOnceWhereverItLives) {
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large ? "heap" : "inline");
        int alive = 0;
        {
            Alive token(&alive);
            std::array<char, 100> padding{};
            InlineFunction<int()> fn;
            if (large) {
                fn = [token, padding] { return static_cast<int>(padding[0]) + *token.count; };
            } else {
                fn = [token] { return *token.count; };
            }
            EXPECT_EQ(fn.StoredInline(), !large);
            EXPECT_EQ(alive, 2);  // the token and the copy held by the function
            InlineFunction<int()> other = std::move(fn);
            // For an inline callable, a new copy is made in the target and the old one destroyed,
            // so the count ends at 2 again.
            EXPECT_EQ(alive, 2);
            other = [] { return 0; };  // replacing a callable destroys it
            EXPECT_EQ(alive, 1);
            other = [token] { return 1; };
            EXPECT_EQ(alive, 2);
            other.Reset();
            EXPECT_EQ(alive, 1);
            // A moved-from wrapper can be filled again. It stays filled to the end of the block,
            // so the count reaches 0 only if the wrapper's destructor destroys its callable.
            fn = [token] { return 2; };
        }
        EXPECT_EQ(alive, 0);
    }
}

TEST(InlineFunctionTest, AMutableCallableKeepsItsStateBetweenCalls) {
    // The wrapper is const, yet the call changes n: the state belongs to the stored lambda, and
    // calls return 1, 2, 3.
    const InlineFunction<int()> counter = [n = 0]() mutable { return ++n; };
    counter();
    counter();
    EXPECT_EQ(counter(), 3);
    // A wider function takes a narrower one whole, as the tween makers do with setters.
    InlineFunction<void(const int&), 64> wide = InlineFunction<void(int)>([](int) {});
    EXPECT_TRUE(wide.StoredInline());
    auto owned = std::make_unique<int>(5);
    // Capturing a unique_ptr makes the lambda impossible to copy, so this compiles only while
    // InlineFunction does not require copyable callables, as std::function does.
    const InlineFunction<int()> moveOnly = [p = std::move(owned)] { return *p; };
    EXPECT_EQ(moveOnly(), 5);
}

}  // namespace
}  // namespace platform::tween
