/*
 * Shows messages in a read-only text area and lets the user pause, copy or save them. Text enters
 * through WriteMessage, which the command field's event filter also uses to echo a typed command.
 * The pause button flips active_, which WriteMessage checks before it does anything else.
 */
#include "ui/shell/console_frame.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>
#include <stdexcept>

#include "core/base/file_io.h"
#include "ui/platform/qt_text.h"

namespace quarnel {

namespace {

const QColor kLaterTextColor(128, 160, 255);

}  // namespace

TConsoleFrame::TConsoleFrame(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("Quarnel Console (can be resized)"));
    resize(459, 358);
    setMinimumSize(251, 100);

    text_ = new QTextEdit(this);
    text_->setReadOnly(true);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    text_->setFont(font);
    QPalette palette = text_->palette();
    palette.setColor(QPalette::Base, QColor(0, 32, 128));
    palette.setColor(QPalette::Text, QColor(Qt::cyan));
    text_->setPalette(palette);

    command_ = new QLineEdit(this);
    // The filter sees the field's key presses before the field itself handles them.
    command_->installEventFilter(this);
    copy_ = new QPushButton(QStringLiteral("Copy text to clipboard"), this);
    pause_ = new QPushButton(QStringLiteral("Pause"), this);
    pause_->setToolTip(QStringLiteral("Press this button if you want to stop debug messages from appearing"));
    save_ = new QPushButton(QStringLiteral("Save text as..."), this);
    connect(copy_, &QPushButton::clicked, this, &TConsoleFrame::CopyClick);
    connect(pause_, &QPushButton::clicked, this, &TConsoleFrame::PauseClick);
    connect(save_, &QPushButton::clicked, this, &TConsoleFrame::SaveClick);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(copy_);
    buttons->addWidget(pause_);
    buttons->addWidget(save_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(text_, 1);
    layout->addWidget(command_);
    layout->addLayout(buttons);
}

void TConsoleFrame::WriteMessage(std::string_view text) {
    // Messages that arrive during a pause are dropped, not kept for later, and do not bring the
    // window up.
    if (!active_ || text.empty()) return;
    show();
    raise();
    QString message = DisplayText(text);
    // Each message ends in a blank line: both "Loaded" and "Loaded\r" come out as "Loaded\n\n",
    // since DisplayText has already turned the CR into a line feed.
    if (!text.ends_with('\r') && !text.ends_with('\n')) message += QLatin1Char('\n');
    message += QLatin1Char('\n');
    QTextCursor cursor = text_->textCursor();
    // textCursor returns a copy. Moving it to the end also drops its selection; otherwise the
    // insertion would replace selected text, for example all of it after CopyClick.
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setForeground(insertColor_);
    cursor.insertText(message, format);
    // Only the first text gets the default colour; everything after it the message colour.
    insertColor_ = kLaterTextColor;
    text_->setTextCursor(cursor);
    text_->ensureCursorVisible();
    // Paints at once, because the event loop may not run again until the caller's work is done.
    repaint();
}

QString TConsoleFrame::PlainText() const {
    // The text area separates lines by a bare LF, so "a\nb" becomes "a\r\nb".
    return text_->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

void TConsoleFrame::SaveTo(const QString& path) const {
    const QByteArray bytes = PlainText().toLatin1();
    // The span only views the array, so `bytes` must live until the write returns. A FileError is
    // left to the caller.
    WriteWholeFile(path.toStdString(), std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                                 static_cast<std::size_t>(bytes.size())));
}

void TConsoleFrame::PauseClick() {
    active_ = !active_;
    pause_->setText(active_ ? QStringLiteral("Pause") : QStringLiteral("Continue"));
}

void TConsoleFrame::CopyClick() {
    text_->selectAll();
    // The selection stays visible afterwards. The clipboard gets the widget's own LF line ends,
    // not the CR LF of PlainText.
    QApplication::clipboard()->setText(text_->toPlainText());
}

void TConsoleFrame::SaveClick() {
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save text as..."));
    // The path is empty when the user cancels the dialog.
    if (path.isEmpty()) return;
    try {
        SaveTo(path);
    } catch (const FileError& error) {
        QMessageBox::critical(this, QStringLiteral("Error"), DisplayText(error.what()));
    }
}

namespace {

// The Execute key as each system delivers it: Qt maps it to Key_Execute on some systems only; X11 and
// Wayland give key() 0 and the key symbol XK_Execute, Windows the virtual key VK_EXECUTE (43).
bool IsExecuteKey(const QKeyEvent& key) {
#ifdef Q_OS_WIN
    constexpr quint32 kNativeExecute = 0x2B;
#else
    constexpr quint32 kNativeExecute = 0xFF62;
#endif
    return key.key() == Qt::Key_Execute || key.nativeVirtualKey() == kNativeExecute;
}

}  // namespace

bool TConsoleFrame::eventFilter(QObject* watched, QEvent* event) {
    // The command key is Execute, not Enter.
    if (watched == command_ && event->type() == QEvent::KeyPress &&
        IsExecuteKey(*static_cast<QKeyEvent*>(event)) && !command_->text().isEmpty()) {
        // With "help" in the field, the console shows "help" and, on the line below, "Error:
        // Unknown command". While paused it shows nothing. The field keeps its text.
        WriteMessage(FromQt(command_->text()) + "\rError: Unknown command");
    }
    // The key press is passed on even when it was answered above.
    return QWidget::eventFilter(watched, event);
}

}  // namespace quarnel
