#pragma once

#include <atomic>
#include <functional>

namespace analysis {

/// Runs work(worker) on `threads` threads and calls tick() on this one about every 20 ms until all have
/// returned. A worker's exception sets `stop` (which the others watch) and is thrown again here once all
/// have ended.
void runWorkers(int threads, const std::function<void(int worker)> &work, const std::function<void()> &tick,
                std::atomic<bool> &stop);

/// The number of worker threads to use when asked for `requested` (0: one per core).
int workerCount(int requested);

} // namespace analysis
