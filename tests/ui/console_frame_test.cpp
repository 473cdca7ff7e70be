/*
 * Drives the console window through its messages, Pause button, command field and file saving, and
 * checks the text, colours and sizes that result. The text is compared through PlainText, which
 * ends its lines with CR LF. Key presses go straight to the command field through PressKey, so
 * these tests do not depend on keyboard focus.
 */
#include "ui/shell/console_frame.h"

#include <gtest/gtest.h>
#include "qt_printers.h"

#include <QLineEdit>
#include <QPushButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include "core/base/file_io.h"
#include "support/test_files.h"

namespace quarnel {
namespace {

// sendEvent handles the key before it returns, so a check can follow directly. nativeKey becomes
// the event's native virtual key, which is what identifies a key that arrives without a Qt key
// code.
void PressKey(QWidget* widget, int key, quint32 nativeKey = 0) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, 0, nativeKey, 0);
    QCoreApplication::sendEvent(widget, &press);
}

// The Execute key as X11 and Wayland deliver it: no Qt key, the key symbol XK_Execute.
constexpr quint32 kX11Execute = 0xFF62;

TEST(ConsoleFrame, FollowsEveryMessageByOneEmptyLineWhateverItsEnding) {
    TConsoleFrame console;
    console.WriteMessage("first\r\n");
    console.WriteMessage("second");
    console.WriteMessage("third\r");
    // A message's own ending is not added to the console's: "first" with CR LF, "second" with
    // nothing and "third" with CR all come out as the text, a line end and an empty line.
    EXPECT_EQ(console.PlainText(), QStringLiteral("first\r\n\r\nsecond\r\n\r\nthird\r\n\r\n"));
    EXPECT_TRUE(console.isVisible());
}

TEST(ConsoleFrame, TurnsALoneCrIntoALineBreak) {
    TConsoleFrame console;
    console.WriteMessage("a\rb");
    EXPECT_EQ(console.PlainText(), QStringLiteral("a\r\nb\r\n\r\n"));
}

TEST(ConsoleFrame, IgnoresEmptyMessagesAndMessagesWhilePaused) {
    TConsoleFrame console;
    console.WriteMessage("");
    EXPECT_FALSE(console.isVisible());
    EXPECT_TRUE(console.PlainText().isEmpty());
    console.PauseButton()->click();
    EXPECT_EQ(console.PauseButton()->text(), QStringLiteral("Continue"));
    // A message that arrives during the pause is dropped, not held back: after Continue is
    // pressed, only "Error: kept" appears.
    console.WriteMessage("Error: lost");
    EXPECT_FALSE(console.isVisible());
    EXPECT_TRUE(console.PlainText().isEmpty());
    console.PauseButton()->click();
    EXPECT_EQ(console.PauseButton()->text(), QStringLiteral("Pause"));
    console.WriteMessage("Error: kept");
    EXPECT_TRUE(console.isVisible());
    EXPECT_EQ(console.PlainText(), QStringLiteral("Error: kept\r\n\r\n"));
}

TEST(ConsoleFrame, ColoursTheFirstTextAndEverythingAfterIt) {
    TConsoleFrame console;
    console.WriteMessage("x");
    console.WriteMessage("y");
    const QTextDocument* document = console.TextArea()->document();
    EXPECT_EQ(document->findBlockByNumber(0).begin().fragment().charFormat().foreground().color(),
              QColor(255, 128, 96));
    // Block 0 holds "x" and block 1 is the empty line after it, so "y" is block 2.
    EXPECT_EQ(document->findBlockByNumber(2).begin().fragment().charFormat().foreground().color(),
              QColor(128, 160, 255));
    EXPECT_EQ(console.TextArea()->palette().color(QPalette::Base), QColor(0, 32, 128));
    EXPECT_EQ(console.TextArea()->font().pixelSize(), 11);
    EXPECT_EQ(console.windowTitle(), QStringLiteral("Quarnel Console (can be resized)"));
    EXPECT_EQ(console.PauseButton()->toolTip(),
              QStringLiteral("Press this button if you want to stop debug messages from appearing"));
}

TEST(ConsoleFrame, NeverGetsSmallerThan251By100) {
    TConsoleFrame console;
    EXPECT_EQ(console.size(), QSize(459, 358));
    console.show();
    // Both sides asked for lie below the minimum, so both are raised.
    console.resize(200, 80);
    EXPECT_EQ(console.size(), QSize(251, 100));
}

TEST(ConsoleFrame, SavesExactlyItsTextWithCrLf) {
    TConsoleFrame console;
    console.WriteMessage("one");
    console.WriteMessage("two\r\n");
    testing::TempFolder folder;
    const auto file = folder / "console.txt";
    console.SaveTo(QString::fromStdString(file.string()));
    const tByteList bytes = ReadWholeFile(file);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "one\r\n\r\ntwo\r\n\r\n");
}

TEST(ConsoleFrame, AnswersTheCommandKeyButNotEnter) {
    TConsoleFrame console;
    console.show();
    QLineEdit* field = console.CommandField();
    PressKey(field, Qt::Key_Return);
    EXPECT_TRUE(console.PlainText().isEmpty());
    // The command key on an empty field writes nothing, not even the error.
    PressKey(field, Qt::Key_Execute);
    EXPECT_TRUE(console.PlainText().isEmpty());
    field->setText(QStringLiteral("help"));
    PressKey(field, Qt::Key_Return);
    EXPECT_TRUE(console.PlainText().isEmpty());
    // The same text got no answer from Return just before. Execute echoes the command above its
    // reply, and the field keeps the text.
    PressKey(field, Qt::Key_Execute);
    EXPECT_EQ(console.PlainText(), QStringLiteral("help\r\nError: Unknown command\r\n\r\n"));
    EXPECT_EQ(field->text(), QStringLiteral("help"));
}

#ifndef Q_OS_WIN
TEST(ConsoleFrame, AnswersTheExecuteKeyAsTheWindowSystemDeliversIt) {
    TConsoleFrame console;
    console.show();
    QLineEdit* field = console.CommandField();
    field->setText(QStringLiteral("help"));
    // Qt key code 0 leaves the native key symbol as the only sign of which key was pressed.
    PressKey(field, 0, kX11Execute);
    EXPECT_EQ(console.PlainText(), QStringLiteral("help\r\nError: Unknown command\r\n\r\n"));
}
#endif

TEST(ConsoleFrame, HidesWhenClosedAndComesBackWithTheNextMessage) {
    TConsoleFrame console;
    console.WriteMessage("a");
    // Closing only hides the frame; the object lives on and the next message can show it again.
    console.close();
    EXPECT_FALSE(console.isVisible());
    console.WriteMessage("b");
    EXPECT_TRUE(console.isVisible());
}

}  // namespace
}  // namespace quarnel
