// Heap allocation counts for the benchmarks. A program that links alloc_counter.cpp replaces
// the global operator new and the C allocator (malloc, calloc, realloc) with counting versions;
// a benchmark reads a count before and after its timed loop and reports the difference.
#pragma once

namespace bench {

// Allocations made through the global operator new (our code and the standard library).
long long NewCount();

// Allocations made through malloc, calloc and realloc (libraries that call the C allocator
// directly); operator new does not add to this count.
long long MallocCount();

// Every heap allocation: operator new and the C allocator together (aligned requests included).
long long AllocationCount();

// Turns the allocation probe on or off. While on, and if the environment names a file in
// ALLOC_TRACE, every counted allocation writes its call stack there (raw frames, one block per
// allocation, for addr2line), so the source of a stray allocation can be found.
void SetAllocationProbe(bool on);

// Writes a line of context (which level, which frame) to the probe's file while it is on.
void ProbeNote(const char* text);

}  // namespace bench
