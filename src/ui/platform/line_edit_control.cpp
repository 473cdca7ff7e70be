#include "ui/platform/line_edit_control.h"

#include <QLineEdit>
#include <QPalette>
#include <algorithm>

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
    // Qt reports no change for the same text; the binding still expects its handler to run. The caret
    // stays: bound fields echo what is typed back through their slider or leaf, and a caret moved by
    // that echo would put the next keystroke in the wrong place.
    if (edit_->text() == value) {
        if (handler_) handler_();
        return;
    }
    // While the user types, a corrected text (a limit, a rounding) keeps the caret where it was; set
    // from elsewhere the field shows the text's start.
    const int caret = edit_->hasFocus() ? edit_->cursorPosition() : 0;
    edit_->setText(value);
    edit_->setCursorPosition(std::min(caret, static_cast<int>(value.size())));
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
