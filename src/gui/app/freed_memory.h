// Handing freed memory back to the system after work on large texts.
#pragma once

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace quillmox {

// Characters of text (or lines of results) past which the memory freed after handling them is
// handed back.
inline constexpr int kTextWorthTrimming = 100000;

// glibc keeps the freed pages of each thread's heap (workers make results and the journal's JSON,
// the window thread frees what they replaced) until asked, and the window would otherwise stay as
// large as its largest moment. Cheap next to the work that freed them; nothing elsewhere.
inline void ReturnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace quillmox
