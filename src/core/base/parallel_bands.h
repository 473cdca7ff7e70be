#pragma once
// Splits a range of rows into bands and runs them on the machine's cores at once: for work whose rows
// are independent, so that the result is the same as running the rows in order on one thread.

#include <functional>

namespace quarnel {

// Bands per thread when the range is long enough: each thread takes the next band not yet taken.
inline constexpr long long kBandsPerThread = 4;

// Calls work(first, last) for consecutive bands [first, last) covering [begin, end), each of at least
// `minRows` rows (the last may be shorter), on at most one thread per core, up to kBandsPerThread bands
// per thread, in no set order; returns when every band is done. A single band runs on the calling
// thread. Every band runs even when one fails; the first exception a band throws is thrown again here
// once all bands have ended.
void ForEachBand(int begin, int end, int minRows, const std::function<void(int first, int last)>& work);

}  // namespace quarnel
