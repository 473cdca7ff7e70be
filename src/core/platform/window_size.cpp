/*
 * Limits each direction on its own, without keeping proportions: 1200 by 900 in 1000 by 950
 * becomes 1000 by 900.
 */
#include "core/platform/window_size.h"

#include <algorithm>

namespace quarnel {

tWindowSize FitWindow(tWindowSize wanted, tWindowSize available) {
    if (available.Width <= 0 || available.Height <= 0) return wanted;
    return {std::min(wanted.Width, available.Width), std::min(wanted.Height, available.Height)};
}

}  // namespace quarnel
