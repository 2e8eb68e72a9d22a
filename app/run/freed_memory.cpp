#include "app/run/freed_memory.h"

#include <cstddef>  // defines __GLIBC__ on glibc, which the checks below ask for

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void returnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void returnLargeBlocksWhenFreed() {
#if defined(__GLIBC__)
    constexpr int kLargeBlock = 128 * 1024;  // the allocator's own starting value, kept fixed
    mallopt(M_MMAP_THRESHOLD, kLargeBlock);
    mallopt(M_TRIM_THRESHOLD, kLargeBlock);
#endif
}
