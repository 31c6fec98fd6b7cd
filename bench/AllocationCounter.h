#pragma once
// Counts every global operator new in the benchmark binary (the replacement lives in its own
// file so the compiler cannot pair an inlined new with a mismatched free).
namespace ts::bench {
long AllocationCount();

// Where the allocations of chosen frames come from: between BeginSiteFrame and EndSiteFrame the
// call stack of every allocation is noted; EndSiteFrame(true) keeps that frame's stacks. Only
// when TOYSHOP_ALLOC_SITES names a file: WriteAllocationSites writes the kept stacks there, most
// frequent first, as module offsets for addr2line (-f -C -i -e <module> <offset>...).
bool AllocationSitesWanted();
void BeginSiteFrame();
void EndSiteFrame(bool keep);
void WriteAllocationSites();
}  // namespace ts::bench
