/*
 * Puts a value list into a window that scrolls vertically, and lays the rows out again whenever
 * the panel inside changes size.
 */
#include "ui/treeedit/terrain_header_window.h"

#include <QEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quarnel {

TForm4::TForm4(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("useless map properties (only visible when a map is open)"));
    resize(320, 300);
    scroll_ = new QScrollArea;
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidgetResizable(true);
    panel_ = new QWidget;
    scroll_->setWidget(panel_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll_);
    values_.SetPanel(panel_);
    panel_->installEventFilter(this);
}

// Watches the panel rather than the window, because the panel also narrows when a vertical scroll
// bar appears. The event is passed on, not consumed.
bool TForm4::eventFilter(QObject* watched, QEvent* event) {
    if (watched == panel_ && event->type() == QEvent::Resize) values_.LayoutRows();
    return QWidget::eventFilter(watched, event);
}

}  // namespace quarnel
