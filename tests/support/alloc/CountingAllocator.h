#pragma once

namespace testsupport {

// Heap allocations made through operator new since the program started. Only programs linked
// with the counting allocator (the allocation tests and the benchmarks) have it.
long AllocationCount();

}  // namespace testsupport
