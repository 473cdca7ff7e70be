/*
 * Measures the usable area of a window's screen and resizes the window to what FitWindow makes of
 * the wanted size and that area.
 */
#include "ui/platform/window_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace quarnel {

tWindowSize AvailableSize(const QWidget& window) {
    const QScreen* screen = window.screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    // With no screen at all, FitWindow gets a default tWindowSize as the area.
    if (screen == nullptr) return {};
    const QRect area = screen->availableGeometry();
    return {area.width(), area.height()};
}

void ResizeToFit(QWidget& window, tWindowSize wanted) {
    const tWindowSize size = FitWindow(wanted, AvailableSize(window));
    window.resize(size.Width, size.Height);
}

}  // namespace quarnel
