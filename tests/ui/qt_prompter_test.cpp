/*
 * Checks the replace question of the real Qt prompter: the box takes its title from the request
 * and names the file without its folder, and ConfirmReplace returns true for Yes and false for No.
 */
#include "ui/platform/qt_prompter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace quarnel {
namespace {

// Answers the next modal message box with `answer` after checking that it is the replace question.
void AnswerReplaceQuestion(QMessageBox::StandardButton answer) {
    // Must be called before ConfirmReplace, which blocks while the box is open. The timer fires in
    // the box's own event loop, and the click ends that loop.
    QTimer::singleShot(0, [answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Save map as..."));
        EXPECT_EQ(box->text(), QStringLiteral("a.gck already exists.\nDo you want to replace it?"));
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
        ASSERT_NE(box->button(answer), nullptr);
        box->button(answer)->click();
    });
}

TEST(QtPrompterReplace, AsksTheFileDialogsOwnQuestionWithNoAsTheDefault) {
    QtPrompter prompter;
    FileDialogRequest request;
    request.Title = "Save map as...";
    AnswerReplaceQuestion(QMessageBox::Yes);
    EXPECT_TRUE(prompter.ConfirmReplace(request, "/maps/a.gck"));
    AnswerReplaceQuestion(QMessageBox::No);
    EXPECT_FALSE(prompter.ConfirmReplace(request, "/maps/a.gck"));
}

}  // namespace
}  // namespace quarnel
