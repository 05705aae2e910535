// How the window program's memory allocator hands memory back to the system.
#pragma once

namespace quillmox {

// Large blocks (a long sheet's lines, results and run records, a few hundred kilobytes and up) are
// mapped for themselves and given back when freed, whichever thread freed them; without this the
// allocator raises that limit after the first such block and keeps what every worker thread freed
// in its own pool. Call once at start-up, before any thread starts.
void TuneAllocator();

} // namespace quillmox
