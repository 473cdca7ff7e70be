#pragma once
// Window sizes that fit the screen a window is shown on.

#include "core/platform/window_size.h"

class QWidget;

namespace quarnel {

// The area of the window's screen (the primary screen before it has one) without the desktop's panels,
// in logical pixels.
tWindowSize AvailableSize(const QWidget& window);
// Resizes the window to `wanted`, shrunk where it would not fit that area.
void ResizeToFit(QWidget& window, tWindowSize wanted);

}  // namespace quarnel
