#pragma once
// Splits a range of rows into bands and runs them on the machine's cores at once: for work whose rows
// are independent, so that the result is the same as running the rows in order on one thread.

#include <functional>

namespace quarnel {

// Calls work(first, last) for consecutive bands [first, last) covering [begin, end), each of at least
// `minRows` rows (the last may be shorter), one thread per band and at most one per core; returns when
// every band is done. A single band runs on the calling thread. The first exception a band throws is
// thrown again here once all bands have ended.
void ForEachBand(int begin, int end, int minRows, const std::function<void(int first, int last)>& work);

}  // namespace quarnel
