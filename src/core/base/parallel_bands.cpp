#include "core/base/parallel_bands.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace quarnel {

void ForEachBand(int begin, int end, int minRows, const std::function<void(int, int)>& work) {
    if (begin >= end) return;
    const long long rows = static_cast<long long>(end) - begin;
    const long long cores = std::max(1u, std::thread::hardware_concurrency());
    const long long most = std::max(1LL, rows / std::max(minRows, 1));
    const long long threads = std::min(most, cores);
    if (threads == 1) {
        work(begin, end);
        return;
    }
    // A few bands more than threads, each taken by the next thread free: a core the rest of the machine
    // holds up does less of the work instead of making everyone wait for its one band.
    const long long bands = std::min(most, threads * kBandsPerThread);
    std::atomic<long long> next = 0;
    std::exception_ptr failure;
    std::mutex failureLock;
    {
        std::vector<std::jthread> pool;
        pool.reserve(static_cast<std::size_t>(threads));
        for (long long t = 0; t < threads; ++t) {
            pool.emplace_back([&] {
                for (long long band = next++; band < bands; band = next++) {
                    const int first = static_cast<int>(begin + rows * band / bands);
                    const int last = static_cast<int>(begin + rows * (band + 1) / bands);
                    try {
                        work(first, last);
                    } catch (...) {
                        const std::lock_guard<std::mutex> hold(failureLock);
                        if (!failure) failure = std::current_exception();
                    }
                }
            });
        }
    }
    if (failure) std::rethrow_exception(failure);
}

}  // namespace quarnel
