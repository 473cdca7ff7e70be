/*
 * Paints a frameless dialog of fixed size and ties a looped sound to its modal run. ShowWithSound
 * starts the sound and blocks in exec; a click calls accept, which leads to done, where the sound
 * is stopped before the dialog closes.
 */
#include "ui/shell/about_box.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

namespace quarnel {

TAboutBox::TAboutBox(SoundPlayer& sound, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog), sound_(sound) {
    setFixedSize(384, 224);
}

void TAboutBox::ShowWithSound(const std::string& soundFile) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Centre minus centre gives the top left corner: on a 1920 x 1080 screen at the origin,
        // (959, 539) - (191, 111) = (768, 428).
        move(screen->geometry().center() - rect().center());
    }
    if (!soundFile.empty()) sound_.PlayLooped(soundFile);
    exec();
}

void TAboutBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient sky(0, 0, 0, height());
    sky.setColorAt(0, QColor(20, 40, 110));
    sky.setColorAt(0.62, QColor(120, 170, 230));
    // Two stops a hundredth apart make a sharp horizon: at height 224 the colour changes between
    // about y 139 and 141.
    sky.setColorAt(0.63, QColor(30, 90, 150));
    sky.setColorAt(1, QColor(10, 40, 80));
    painter.fillRect(rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(70, 120, 60));
    painter.drawEllipse(QPoint(250, 150), 110, 28);
    painter.setBrush(QColor(200, 190, 120));
    painter.drawEllipse(QPoint(250, 142), 70, 12);
    painter.setPen(Qt::white);
    QFont title = font();
    title.setPixelSize(34);
    title.setBold(true);
    painter.setFont(title);
    painter.drawText(QRect(0, 24, width(), 44), Qt::AlignHCenter, QStringLiteral("Quarnel 5.4"));
    QFont small = font();
    small.setPixelSize(12);
    painter.setFont(small);
    painter.drawText(QRect(0, 72, width(), 20), Qt::AlignHCenter, QStringLiteral("A map editor for Giants"));
    painter.drawText(QRect(0, 196, width(), 20), Qt::AlignHCenter, QStringLiteral("Click to close"));
}

void TAboutBox::mousePressEvent(QMouseEvent*) { accept(); }

void TAboutBox::done(int result) {
    sound_.StopAll();
    QDialog::done(result);
}

}  // namespace quarnel
