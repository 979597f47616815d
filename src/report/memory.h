#pragma once
// Giving memory back between the windows of a long report.

namespace ormolan::report {

// Returns the memory the workers have freed to the system. Their allocations and frees
// interleave in each thread's own heap, which then keeps pages it no longer uses; without
// this a report of tens of thousands of piles grows by megabytes a window on 15 cores, with it
// the memory stays where a window takes it. Does nothing where the C library cannot.
void ReleaseFreedMemory();

}  // namespace ormolan::report
