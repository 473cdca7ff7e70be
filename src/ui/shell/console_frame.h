#pragma once
// The console window: every message of the editor lands here and pops the window up.

#include <QColor>
#include <QWidget>

#include "core/platform/message_sink.h"

class QLineEdit;
class QPushButton;
class QTextEdit;

namespace quarnel {

class TConsoleFrame : public QWidget, public MessageSink {
    Q_OBJECT
public:
    explicit TConsoleFrame(QWidget* parent = nullptr);

    void WriteMessage(std::string_view text) override;
    bool Active() const { return active_; }
    // The text as saved: lines ended by CR LF.
    QString PlainText() const;
    void SaveTo(const QString& path) const;

    QTextEdit* TextArea() const { return text_; }
    QLineEdit* CommandField() const { return command_; }
    QPushButton* PauseButton() const { return pause_; }
    QPushButton* CopyButton() const { return copy_; }
    QPushButton* SaveButton() const { return save_; }

    void PauseClick();
    void CopyClick();
    void SaveClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTextEdit* text_;
    QLineEdit* command_;
    QPushButton* copy_;
    QPushButton* pause_;
    QPushButton* save_;
    bool active_ = true;
    QColor insertColor_{255, 128, 96};
};

}  // namespace quarnel
