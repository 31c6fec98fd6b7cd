/*
 * Replaces the global operator new and delete with malloc and free, and adds one to a shared
 * counter on each new. While a frame is being noted, each allocation also takes its call stack and
 * looks it up in a fixed table, where equal stacks share one entry. Hits gather as pending first;
 * ending the frame moves them to the kept total or drops them. The report sorts the table by kept
 * total, prints it and empties it. Begin, end and write belong in that order, since the sort moves
 * entries that the touched list refers to by index.
 */
#include "AllocationCounter.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
std::atomic<long> g_allocations{0};

// Fixed storage: noting a site must not allocate itself.
constexpr int kMaxFrames = 32;
constexpr int kMaxSites = 4096;
struct Site {
    void* frames[kMaxFrames];
    int depth;
    long kept;
    long pending;  // seen in the frame being noted
};
Site g_sites[kMaxSites];
int g_siteCount = 0;
int g_touched[kMaxSites];
int g_touchedCount = 0;
long g_lost = 0;  // stacks beyond kMaxSites
bool g_noting = false;
thread_local bool t_inside = false;

void NoteSite() {
    // Without the per-thread flag, an allocation made by backtrace would come back in here and
    // recurse. Count has already added it to the total by then.
    if (!g_noting || t_inside) return;
    t_inside = true;  // backtrace may allocate the first time it runs
    void* frames[kMaxFrames];
    const int depth = backtrace(frames, kMaxFrames);
    int found = -1;
    for (int i = 0; i < g_siteCount && found < 0; ++i)
        if (g_sites[i].depth == depth && std::memcmp(g_sites[i].frames, frames, sizeof(void*) * static_cast<size_t>(depth)) == 0)
            found = i;
    if (found < 0 && g_siteCount < kMaxSites) {
        found = g_siteCount++;
        Site& s = g_sites[found];
        std::memcpy(s.frames, frames, sizeof(void*) * static_cast<size_t>(depth));
        s.depth = depth;
        s.kept = s.pending = 0;
    }
    if (found < 0) {
        ++g_lost;
    } else {
        // The first hit in a frame lists the site, later ones just raise pending: three hits on
        // site 5 give pending 3 and one list entry, so the list can't outgrow the table.
        if (g_sites[found].pending++ == 0) g_touched[g_touchedCount++] = found;
    }
    t_inside = false;
}

void Count() {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    NoteSite();
}
}  // namespace

long ts::bench::AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }

bool ts::bench::AllocationSitesWanted() {
    static const bool wanted = [] {
        const char* path = std::getenv("TOYSHOP_ALLOC_SITES");
        return path && *path;
    }();
    return wanted;
}

void ts::bench::BeginSiteFrame() { g_noting = AllocationSitesWanted(); }

void ts::bench::EndSiteFrame(bool keep) {
    g_noting = false;
    for (int k = 0; k < g_touchedCount; ++k) {
        Site& s = g_sites[g_touched[k]];
        if (keep) s.kept += s.pending;
        s.pending = 0;
    }
    g_touchedCount = 0;
}

void ts::bench::WriteAllocationSites(const char* title) {
    if (!AllocationSitesWanted()) return;
    // Appended, one section per benchmark; the stacks start afresh for the next one.
    FILE* out = std::fopen(std::getenv("TOYSHOP_ALLOC_SITES"), "a");
    if (!out) return;
    std::fprintf(out, "== %s\n", title);
    std::sort(g_sites, g_sites + g_siteCount, [](const Site& a, const Site& b) { return a.kept > b.kept; });
    // The order is by kept, so the first zero ends the report; sites seen only in dropped frames
    // have zero.
    for (int i = 0; i < g_siteCount && g_sites[i].kept > 0; ++i) {
        std::fprintf(out, "allocations %ld\n", g_sites[i].kept);
        for (int k = 0; k < g_sites[i].depth; ++k) {  // from operator new (the hook is inlined into it)
            Dl_info info{};
            if (!dladdr(g_sites[i].frames[k], &info) || !info.dli_fname) continue;
            // A return address points past the call; one byte back is inside it.
            const auto offset = static_cast<unsigned long>(static_cast<char*>(g_sites[i].frames[k]) -
                                                           static_cast<char*>(info.dli_fbase) - 1);
            std::fprintf(out, "  %s 0x%lx\n", info.dli_fname, offset);
        }
    }
    if (g_lost) std::fprintf(out, "allocations %ld at stacks beyond the first %d, not kept\n", g_lost, kMaxSites);
    std::fclose(out);
    // A slot gets its depth, counts and frames anew when it is claimed, so resetting the count is
    // enough. If the file can't be opened, the stacks stay for the next call.
    g_siteCount = 0;
    g_lost = 0;
}

void* operator new(std::size_t n) {
    Count();
    // malloc(0) may return null, which would read as out of memory here, so an empty request asks
    // for one byte.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    Count();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
