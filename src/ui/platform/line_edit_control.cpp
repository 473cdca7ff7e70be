#include "ui/platform/line_edit_control.h"

#include <QLineEdit>
#include <QPalette>

#include "ui/platform/qt_text.h"

namespace quarnel {

LineEditControl::LineEditControl(QLineEdit* edit) : edit_(edit) {
    QObject::connect(edit_, &QLineEdit::textChanged, edit_, [this] {
        if (handler_) handler_();
    });
}

LineEditControl::~LineEditControl() { QObject::disconnect(edit_, &QLineEdit::textChanged, edit_, nullptr); }

std::string LineEditControl::GetText() const { return FromQt(edit_->text()); }

void LineEditControl::SetText(std::string_view text) {
    const QString value = ToQt(text);
    // Qt reports no change for the same text; the binding still expects its handler to run.
    if (edit_->text() == value) {
        if (handler_) handler_();
    } else {
        edit_->setText(value);
    }
    edit_->setCursorPosition(0);
}

void LineEditControl::SetEnabled(bool enabled) { edit_->setEnabled(enabled); }

void LineEditControl::SetColor(EditColor color) {
    color_ = color;
    QPalette palette = edit_->palette();
    palette.setColor(QPalette::Base, QColor(color.Red, color.Green, color.Blue));
    edit_->setPalette(palette);
}

void LineEditControl::SetChangeHandler(std::function<void()> handler) { handler_ = std::move(handler); }

}  // namespace quarnel
