// The allocator settings of the window program (GNU C library only; elsewhere nothing changes).
#include "gui/app/allocator_tuning.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace quillmox {

void TuneAllocator() {
#if defined(__GLIBC__)
    // A fixed threshold: blocks from 128 KiB on are mapped apart and unmapped when freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

} // namespace quillmox
