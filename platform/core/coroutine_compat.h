// The coroutine library types under their C++20 names. Every standard library the game builds
// with has them in <coroutine>, except the one of the web tool chain (libc++ 13 with clang 14),
// which still keeps them in <experimental/coroutine>; there they are brought into std under the
// same names, so the routines are written once against std::coroutine_handle and friends.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>

namespace std {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std

// That compiler finds the traits in std::experimental only and says so at every coroutine of
// the file; the notice is about its successors, which have <coroutine>, so it is silenced for
// the rest of the file that included this header.
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
#endif
