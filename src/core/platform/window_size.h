#pragma once
// Window sizes in the desktop's logical pixels, and fitting them to the screen.

namespace quarnel {

struct tWindowSize {
    int Width = 0;
    int Height = 0;
    friend bool operator==(const tWindowSize&, const tWindowSize&) = default;
};

// The wanted size, shrunk in each direction where it is larger than the available area (the screen
// without its panels); an empty available area (no screen known) leaves the size as wanted.
tWindowSize FitWindow(tWindowSize wanted, tWindowSize available);

}  // namespace quarnel
