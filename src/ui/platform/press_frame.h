#pragma once
// A frame that reports the left button pressed or dragged over it, at a pixel of the frame.

#include <QFrame>
#include <QMouseEvent>
#include <functional>

namespace quarnel {

class PressFrame : public QFrame {
public:
    using QFrame::QFrame;
    std::function<void(int x, int y)> Pressed;

protected:
    void mousePressEvent(QMouseEvent* event) override { Report(event); }
    void mouseMoveEvent(QMouseEvent* event) override { Report(event); }

private:
    void Report(QMouseEvent* event) {
        const QPoint at = event->position().toPoint();
        if ((event->buttons() & Qt::LeftButton) && Pressed) Pressed(at.x(), at.y());
    }
};

}  // namespace quarnel
