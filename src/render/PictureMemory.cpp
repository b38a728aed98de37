#include "render/PictureMemory.h"

#include "support/ParallelRunner.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace
{

// One page table maps this much memory, and its lock guards the faults in it.
constexpr std::size_t RegionSize = std::size_t{2} << 20;

/** Asks for huge pages on the whole regions inside the memory; a refusal changes nothing. */
void adviseHugePages(unsigned char* a_Memory, std::size_t a_Size)
{
    const auto begin = reinterpret_cast<std::uintptr_t>(a_Memory);
    const std::uintptr_t alignedBegin = (begin + RegionSize - 1) / RegionSize * RegionSize;
    const std::uintptr_t alignedEnd = (begin + a_Size) / RegionSize * RegionSize;
    if (alignedEnd > alignedBegin)
    {
        madvise(reinterpret_cast<void*>(alignedBegin), alignedEnd - alignedBegin, MADV_HUGEPAGE);
    }
}

} // namespace

void prefaultInParallel(unsigned char* a_Memory, std::size_t a_Size, std::size_t a_Workers)
{
    if ((a_Size < RegionSize) || (a_Workers < 2))
    {
        return; // the workers' own first writes cost as much as touching the pages here
    }
    adviseHugePages(a_Memory, a_Size);
    const std::size_t pageSize = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // Regions are counted from the 2 MiB boundaries, so that no two workers share one.
    const auto begin = reinterpret_cast<std::uintptr_t>(a_Memory);
    const std::uintptr_t firstRegion = begin / RegionSize;
    const std::uintptr_t endRegion = (begin + a_Size + RegionSize - 1) / RegionSize;
    runInParallel(
        endRegion - firstRegion, a_Workers,
        [&](std::size_t a_Region, std::size_t)
        {
            const std::uintptr_t regionBegin = std::max(begin, (firstRegion + a_Region) * RegionSize);
            const std::uintptr_t regionEnd =
                std::min(begin + a_Size, (firstRegion + a_Region + 1) * RegionSize);
            // A write, not a read: a read would map the shared zero page and fault again on writing.
            for (std::uintptr_t page = regionBegin; page < regionEnd; page = (page / pageSize + 1) * pageSize)
            {
                *reinterpret_cast<volatile unsigned char*>(page) = 0;
            }
        });
}
