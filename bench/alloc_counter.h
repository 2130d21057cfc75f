#pragma once
// Every operator new in the bench binary is counted (alloc_counter.cpp replaces the global ones).
#include <cstdint>

namespace bench {

uint64_t AllocationCount();

// While armed, and with CC_BENCH_ALLOC_TRACE set in the environment, each allocation prints its
// call stack to stderr (raw addresses: feed them to addr2line -C -f -e cc_bench).
void ArmAllocationTrace(bool on);

}  // namespace bench
