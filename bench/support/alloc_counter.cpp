#include "bench/support/alloc_counter.h"

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

std::atomic<long long> g_news{0};
std::atomic<long long> g_mallocs{0};

// The probe's file (-1 while off) and a guard, so the probe's own work is never traced.
int g_probeFile = -1;
thread_local bool t_inProbe = false;

void Probe(const char* kind, std::size_t size) {
    if (g_probeFile < 0 || t_inProbe) return;
    t_inProbe = true;
    void* frames[24];
    const int n = backtrace(frames, 24);
    char line[64];
    const int len = snprintf(line, sizeof line, "== %s %zu\n", kind, size);
    if (write(g_probeFile, line, static_cast<std::size_t>(len)) < 0) {
    }
    backtrace_symbols_fd(frames + 2, n - 2, g_probeFile);
    t_inProbe = false;
}

}  // namespace

namespace bench {

long long NewCount() {
    return g_news.load(std::memory_order_relaxed);
}

long long MallocCount() {
    return g_mallocs.load(std::memory_order_relaxed);
}

long long AllocationCount() {
    return NewCount() + MallocCount();
}

void ProbeNote(const char* text) {
    if (g_probeFile < 0) return;
    if (write(g_probeFile, text, std::strlen(text)) < 0) {
    }
}

void SetAllocationProbe(bool on) {
    static const char* const path = std::getenv("ALLOC_TRACE");
    if (!path) return;
    if (on && g_probeFile < 0) {
        void* warm[2];
        backtrace(warm, 2);  // loads the unwinder now, not inside a traced call
        g_probeFile = open(path, O_WRONLY | O_CREAT | O_APPEND, 0644);
    } else if (!on && g_probeFile >= 0) {
        close(g_probeFile);
        g_probeFile = -1;
    }
}

}  // namespace bench

// operator new goes straight to the C library's allocator, so a new is counted once, as a new,
// and never again as a malloc.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t n, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);

void* malloc(std::size_t size) noexcept {
    g_mallocs.fetch_add(1, std::memory_order_relaxed);
    Probe("malloc", size);
    return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) noexcept {
    g_mallocs.fetch_add(1, std::memory_order_relaxed);
    Probe("calloc", n * size);
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t size) noexcept {
    g_mallocs.fetch_add(1, std::memory_order_relaxed);
    Probe("realloc", size);
    return __libc_realloc(p, size);
}
// Aligned requests (the engine's block allocator takes its chunks this way) count as mallocs.
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    g_mallocs.fetch_add(1, std::memory_order_relaxed);
    Probe("aligned", size);
    return __libc_memalign(alignment, size);
}
void* memalign(std::size_t alignment, std::size_t size) noexcept {
    g_mallocs.fetch_add(1, std::memory_order_relaxed);
    Probe("aligned", size);
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
    g_mallocs.fetch_add(1, std::memory_order_relaxed);
    Probe("aligned", size);
    void* p = __libc_memalign(alignment, size);
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}
void free(void* p) noexcept {
    __libc_free(p);
}
}

// The replacements below pair the C allocator with operator delete on purpose; once inlined,
// the compiler takes that for a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    g_news.fetch_add(1, std::memory_order_relaxed);
    Probe("new", size);
    if (void* p = __libc_malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
void operator delete(void* p) noexcept {
    __libc_free(p);
}
void operator delete[](void* p) noexcept {
    __libc_free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    __libc_free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    __libc_free(p);
}
