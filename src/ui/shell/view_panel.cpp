/*
 * Paints either a title picture or plain black, depending on one flag that SetPictureVisible
 * changes.
 */
#include "ui/shell/view_panel.h"

#include <QLinearGradient>
#include <QPainter>

namespace quarnel {

TViewPanel::TViewPanel(QWidget* parent) : QWidget(parent) {
    setMinimumSize(200, 150);
    setFocusPolicy(Qt::StrongFocus);
}

void TViewPanel::SetPictureVisible(bool visible) {
    picture_ = visible;
    // Schedules a repaint; without it the old picture would stay until something else caused one.
    update();
}

void TViewPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!picture_) {
        painter.fillRect(rect(), QColor(0, 0, 0));
        return;
    }
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, QColor(24, 48, 96));
    gradient.setColorAt(1, QColor(4, 8, 24));
    painter.fillRect(rect(), gradient);
    painter.setPen(QColor(180, 200, 240));
    QFont title = font();
    title.setPixelSize(28);
    title.setBold(true);
    painter.setFont(title);
    // The two rectangles overlap but have different centres: at a height of 150 the title is
    // centred at 60 and the hint at 95.
    painter.drawText(rect().adjusted(0, 0, 0, -30), Qt::AlignCenter, QStringLiteral("Quarnel"));
    QFont hint = font();
    hint.setPixelSize(13);
    painter.setFont(hint);
    painter.drawText(rect().adjusted(0, 40, 0, 0), Qt::AlignCenter,
                     QStringLiteral("Open a map or create a new one in the File menu."));
}

}  // namespace quarnel
