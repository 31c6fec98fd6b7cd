#pragma once
// Counts every global operator new in the benchmark binary (the replacement lives in its own
// file so the compiler cannot pair an inlined new with a mismatched free).
namespace ts::bench {
long AllocationCount();

// Where the allocations of chosen frames come from: between BeginSiteFrame and EndSiteFrame the
// call stack of every allocation is noted; EndSiteFrame(true) keeps that frame's stacks. Only
// when TOYSHOP_ALLOC_SITES names a file: WriteAllocationSites appends the kept stacks there under
// `title`, most frequent first, each frame as a module offset for addr2line (-f -C -e <module>
// <offset>...), and starts afresh.
bool AllocationSitesWanted();
void BeginSiteFrame();
void EndSiteFrame(bool keep);
void WriteAllocationSites(const char* title);
}  // namespace ts::bench
