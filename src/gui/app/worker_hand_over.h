// WorkerHandOver: the point where what a worker thread wrote passes to the thread that waited for
// it. QThread's finished signal and wait() order the two threads only through Qt's own locks,
// futexes that ThreadSanitizer cannot see (Qt is not built with it); a release as the worker's
// last act and an acquire before the results are read order them in plain C++, so the check sees
// the hand-over and a report left is a real race.
#pragma once

#include <atomic>

namespace quillmox {

class WorkerHandOver {
public:
    // The worker, after its last write of what it hands over.
    void release() { done_.store(true, std::memory_order_release); }
    // The waiting thread, once the worker has finished and before it reads what the worker wrote;
    // false when the worker never reached release().
    bool acquire() const { return done_.load(std::memory_order_acquire); }
    // Before the next worker starts (no worker runs).
    void reset() { done_.store(false, std::memory_order_relaxed); }

private:
    std::atomic<bool> done_{false};
};

} // namespace quillmox
