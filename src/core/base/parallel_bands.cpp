#include "core/base/parallel_bands.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace quarnel {

void ForEachBand(int begin, int end, int minRows, const std::function<void(int, int)>& work) {
    if (begin >= end) return;
    const long long rows = static_cast<long long>(end) - begin;
    const long long cores = std::max(1u, std::thread::hardware_concurrency());
    const long long bands = std::clamp(rows / std::max(minRows, 1), 1LL, cores);
    if (bands == 1) {
        work(begin, end);
        return;
    }
    std::exception_ptr failure;
    std::mutex failureLock;
    {
        std::vector<std::jthread> threads;
        threads.reserve(static_cast<std::size_t>(bands));
        for (long long band = 0; band < bands; ++band) {
            const int first = static_cast<int>(begin + rows * band / bands);
            const int last = static_cast<int>(begin + rows * (band + 1) / bands);
            threads.emplace_back([&, first, last] {
                try {
                    work(first, last);
                } catch (...) {
                    const std::lock_guard<std::mutex> hold(failureLock);
                    if (!failure) failure = std::current_exception();
                }
            });
        }
    }
    if (failure) std::rethrow_exception(failure);
}

}  // namespace quarnel
