/*
 * Spreads one callable over a set of threads while the calling thread keeps ticking. Both sides
 * share a mutex, a count of running workers and the first exception caught. The caller ticks until
 * the count reaches zero, joins the threads and only then rethrows.
 */
#include "analysis/workers.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace analysis {

void runWorkers(int threads, const std::function<void(int worker)> &work, const std::function<void()> &tick,
                std::atomic<bool> &stop)
{
    std::mutex mutex;
    std::condition_variable finished;
    int running = threads;
    std::exception_ptr failure;
    {
        std::vector<std::jthread> workers;
        for (int worker = 0; worker < threads; ++worker) {
            workers.emplace_back([&, worker] {
                try {
                    work(worker);
                } catch (...) {
                    stop = true;
                    const std::lock_guard lock(mutex);
                    if (!failure)
                        failure = std::current_exception();
                }
                const std::lock_guard lock(mutex);
                --running;
                finished.notify_all();
            });
        }
        // Declared after the threads, so it is destroyed first: the mutex is free before their
        // destructors join.
        std::unique_lock lock(mutex);
        while (running > 0) {
            finished.wait_for(lock, std::chrono::milliseconds(20));
            lock.unlock();
            tick();
            lock.lock();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

int workerCount(int requested)
{
    if (requested > 0)
        return requested;
    // hardware_concurrency() may return 0 when the count is unknown; one worker is used then.
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

} // namespace analysis
