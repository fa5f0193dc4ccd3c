#include "LargeBlocks.h"

#include <cstdlib> // says which C library this is

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace LargeBlocks {

void giveBackWhenFreed()
{
#if defined(__GLIBC__)
    // The library's own starting size, now fixed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

}
