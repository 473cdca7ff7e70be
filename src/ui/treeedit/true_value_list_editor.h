/*
 * Keeps each row as a kind and 32 raw bits, with names, edit fields and labels in vectors of their
 * own. Edit, Label and Rows are looked up by row number, so a row's index is what ties its parts
 * together.
 */
#pragma once
// A validating list of named numeric rows in a panel.

#include <QObject>
#include <cstdint>
#include <string>
#include <vector>

#include "core/data/tree_manager.h"

class QLabel;
class QLineEdit;
class QWidget;

namespace quarnel {

class TTrueValueListEditor : public QObject {
    Q_OBJECT
public:
    struct Row {
        tLeafKind Kind = tLeafKind::Int32;  // Byte, Int32 or Single
        // Floats share this integer field by bit pattern: 1.0f is held as 0x3F800000, which is
        // 1065353216. Kind must therefore be consulted before the number is read.
        std::int32_t Value = 0;             // the bits of a single
    };

    TTrueValueListEditor() = default;
    ~TTrueValueListEditor() override;
    void SetPanel(QWidget* panel);
    void AddInt32Row(const std::string& name, std::int32_t value);
    void AddSingleRow(const std::string& name, float value);
    void ClearRows();
    void LayoutRows();

    const std::vector<Row>& Rows() const { return rows_; }
    // There is no range check here or in Label, so `row` must be below the number of rows.
    QLineEdit* Edit(std::size_t row) const { return edits_[row]; }
    QLabel* Label(std::size_t row) const { return labels_[row]; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddRow(const std::string& name, Row row);
    void Validate(std::size_t row);
    QString TextOf(const Row& row) const;
    void SetColor(QLineEdit* edit, const QColor& color);

    std::vector<Row> rows_;
    std::vector<std::string> names_;
    std::vector<QLineEdit*> edits_;
    std::vector<QLabel*> labels_;
    QWidget* panel_ = nullptr;
};

}  // namespace quarnel
