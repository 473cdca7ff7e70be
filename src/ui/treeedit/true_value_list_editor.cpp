/*
 * Shows named numbers as rows of a label and a line edit, and checks the text as it is typed. A
 * valid text replaces the row's value at once; an invalid one turns the field red and leaves the
 * last valid value, which comes back when the field loses focus. Rows, names, edits and labels are
 * parallel vectors sharing one index. The panel has to be set before rows are added, as it becomes
 * the parent of their widgets.
 */
#include "ui/treeedit/true_value_list_editor.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <bit>
#include <cmath>

#include "core/base/text.h"
#include "ui/platform/qt_text.h"

namespace quarnel {

// The widgets are also children of the panel, so this has to run while the panel still exists, or
// they would be deleted twice.
TTrueValueListEditor::~TTrueValueListEditor() { ClearRows(); }

void TTrueValueListEditor::SetPanel(QWidget* panel) { panel_ = panel; }

void TTrueValueListEditor::AddInt32Row(const std::string& name, std::int32_t value) {
    AddRow(name, Row{tLeafKind::Int32, value});
}

void TTrueValueListEditor::AddSingleRow(const std::string& name, float value) {
    // Keeps the float's bits, not a rounded number: 1.0f is stored as 1065353216, and TextOf turns
    // it back.
    AddRow(name, Row{tLeafKind::Single, std::bit_cast<std::int32_t>(value)});
}

QString TTrueValueListEditor::TextOf(const Row& row) const {
    if (row.Kind == tLeafKind::Single) return ToQt(FormatSingle(std::bit_cast<float>(row.Value)));
    return QString::number(row.Value);
}

void TTrueValueListEditor::SetColor(QLineEdit* edit, const QColor& color) {
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, color);
    edit->setPalette(palette);
}

void TTrueValueListEditor::AddRow(const std::string& name, Row row) {
    const std::size_t index = rows_.size();
    rows_.push_back(row);
    names_.push_back(name);
    auto* edit = new QLineEdit(panel_);
    auto* label = new QLabel(ToQt(name), panel_);
    edits_.push_back(edit);
    labels_.push_back(label);
    // Set before the connection below, so the starting value is not parsed back from its own
    // formatted text.
    edit->setText(TextOf(row));
    SetColor(edit, Qt::white);
    edit->installEventFilter(this);
    // The captured index stays right because rows are only appended or cleared all together.
    connect(edit, &QLineEdit::textChanged, this, [this, index] { Validate(index); });
    LayoutRows();
    edit->show();
    label->show();
}

void TTrueValueListEditor::Validate(std::size_t index) {
    const std::string text = FromQt(edits_[index]->text());
    Row& row = rows_[index];
    bool valid = false;
    switch (row.Kind) {
        case tLeafKind::Byte:
            if (const auto value = ParseInteger(text); value && *value >= 0 && *value <= 255) {
                row.Value = static_cast<std::int32_t>(*value);
                valid = true;
            }
            break;
        case tLeafKind::Int32:
            if (const auto value = ParseInt32(text)) {
                row.Value = *value;
                valid = true;
            }
            break;
        default:
            // Tested after narrowing: 1e39 fits a double but becomes infinite as a float, so it is
            // refused.
            if (const auto value = ParseDouble(text); value && std::isfinite(static_cast<float>(*value))) {
                row.Value = std::bit_cast<std::int32_t>(static_cast<float>(*value));
                valid = true;
            }
            break;
    }
    SetColor(edits_[index], valid ? QColor(Qt::white) : QColor(Qt::red));
}

bool TTrueValueListEditor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        for (std::size_t i = 0; i < edits_.size(); ++i) {
            // The background colour is the only mark of an invalid text, so SetColor must give
            // valid fields exactly white.
            if (edits_[i] == watched && edits_[i]->palette().color(QPalette::Base) != QColor(Qt::white)) {
                edits_[i]->setText(TextOf(rows_[i]));
                SetColor(edits_[i], Qt::white);
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void TTrueValueListEditor::ClearRows() {
    for (QLineEdit* edit : edits_) delete edit;
    for (QLabel* label : labels_) delete label;
    edits_.clear();
    labels_.clear();
    rows_.clear();
    names_.clear();
}

void TTrueValueListEditor::LayoutRows() {
    if (panel_ == nullptr) return;
    const int w = panel_->width();
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        const int top = 24 * static_cast<int>(r);
        // Rounding up gives the edit the odd pixel: at width 301 the label takes 150 and the edit
        // starts at 150 and takes 151.
        edits_[r]->setGeometry(w / 2, top, (w + 1) / 2, 24);
        labels_[r]->setGeometry(0, top + 4, w / 2, 24);
    }
    panel_->setMinimumHeight(24 * static_cast<int>(rows_.size()));
}

}  // namespace quarnel
