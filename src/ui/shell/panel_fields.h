#pragma once
// Small widgets shared by the mode bar and the tool panels.

#include <QLineEdit>
#include <QString>
#include <QWidget>

namespace quarnel {

// A short field for a number.
inline QLineEdit* NumberField(const QString& text, QWidget* parent) {
    auto* field = new QLineEdit(text, parent);
    field->setMaximumWidth(70);
    return field;
}

inline void PaintBackground(QWidget* widget, const QString& background) {
    widget->setStyleSheet(QStringLiteral("background: %1;").arg(background));
}

}  // namespace quarnel
