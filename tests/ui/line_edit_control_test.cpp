/*
 * Types into the two tool bar fields with simulated keys and checks that text, caret, slider and
 * tool values agree. A key press goes from the field to the tool bar, on to the slider and back as
 * text, so an echo that rewrote the field carelessly would disturb the caret while the user types.
 */
#include "ui/platform/line_edit_control.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

#include "core/terrain/brush_tool_bar.h"
#include "qt_printers.h"
#include "ui/platform/slider_adapter.h"

namespace quarnel {
namespace {

// The left tool bar's two groups, as the main window binds them: each field echoes through its slider.
class BoundToolFields : public ::testing::Test {
protected:
    BoundToolFields() {
        sizeSlider.setRange(0, BrushToolBar::kSizeMaximum);
        alphaSlider.setRange(0, BrushToolBar::kAlphaMaximum);
        sizeSlider.setValue(2);
        alphaSlider.setValue(100);
        sizeField.setText("2");
        alphaField.setText("100");
        window.resize(200, 100);
        sizeField.setParent(&window);
        alphaField.setParent(&window);
        alphaField.move(0, 40);
        window.show();
    }

    // Selects the field's whole text and types over it, as a user does.
    static void TypeOver(QLineEdit& field, const char* keys) {
        field.setFocus();
        QApplication::setActiveWindow(field.window());
        field.selectAll();
        QTest::keyClicks(&field, QString::fromLatin1(keys));
    }

    // Members are destroyed in reverse order, so the fields leave the window before it goes.
    // Declared the other way round, the window would delete its child fields, which are members
    // and not separate heap objects.
    QWidget window;
    QSlider sizeSlider{Qt::Vertical};
    QSlider alphaSlider{Qt::Vertical};
    QLineEdit sizeField;
    QLineEdit alphaField;
    SliderAdapter sizeControl{&sizeSlider};
    SliderAdapter alphaControl{&alphaSlider};
    LineEditControl sizeText{&sizeField};
    LineEditControl alphaText{&alphaField};
    tToolValues tools;
    BrushToolBar bar{tools, sizeControl, sizeText, alphaControl, alphaText};
};

TEST_F(BoundToolFields, TypedDigitsStayInTheOrderTheyWereTyped) {
    TypeOver(sizeField, "10");
    EXPECT_EQ(sizeField.text(), "10");
    EXPECT_EQ(tools.BrushSize, 10);
    EXPECT_EQ(sizeSlider.value(), 10);
    TypeOver(alphaField, "55");
    EXPECT_EQ(alphaField.text(), "55");
    // The field holds a percentage: 55 gives 0.55.
    EXPECT_FLOAT_EQ(tools.BrushAlpha, 0.55f);
}

TEST_F(BoundToolFields, ACorrectedTextKeepsTheCaretWhereTheUserTyped) {
    TypeOver(sizeField, "25");
    EXPECT_EQ(sizeField.text(), "21");
    // 25 is corrected to 21 with the caret still behind it. Backspace then leaves "2" and the 0
    // makes 20; a caret at the start would give "021".
    EXPECT_EQ(sizeField.cursorPosition(), 2);
    QTest::keyClick(&sizeField, Qt::Key_Backspace);
    QTest::keyClicks(&sizeField, "0");
    EXPECT_EQ(sizeField.text(), "20");
    EXPECT_EQ(tools.BrushSize, 20);
}

TEST_F(BoundToolFields, ATextSetFromTheSliderShowsItsStart) {
    sizeSlider.setValue(17);
    EXPECT_EQ(sizeField.text(), "17");
    EXPECT_EQ(sizeField.cursorPosition(), 0);
}

}  // namespace
}  // namespace quarnel
