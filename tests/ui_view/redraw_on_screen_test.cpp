// The main window's view entries show their change at once: what the display shows right after the
// entry (no mouse move) is the frame the view draws for the new settings.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/view/scene_test_trees.h"
#include "ui/editor_fixture.h"
#include "ui/view/scene_view.h"

namespace quarnel {
namespace {

class ViewEntries : public testing::EditorWindowTest {
protected:
    void SetUp() override {
        if (!TSceneView::OpenGLAvailable()) GTEST_SKIP() << "No OpenGL on this platform; run under xvfb-run.";
        Start();
        CreateNewMap("redraw");
        view = window->ViewPanel();
        if (!QTest::qWaitForWindowExposed(window.get()) || (view->GrabFrame(), !view->RendererReady())) {
            GTEST_SKIP() << "The view got no OpenGL context on this platform; run under xvfb-run.";
        }
        // A simple model just ahead of the eye, three times as large as a real model would be drawn.
        testing::ObjectLeaves object;
        object.Type = 5;
        object.X = -1800;
        object.Z = 170;
        object.Scale = 3;
        testing::AddObject(window->State().Session.WorldRoot, object);
        view->Draww();
        Settle();
    }

    static void Settle() {
        for (int i = 0; i < 5; ++i) QTest::qWait(40);
    }

    // The view panel as the display shows it.
    QImage OnScreen() const {
        const QPoint at = view->mapTo(window.get(), QPoint(0, 0));
        return QGuiApplication::primaryScreen()
            ->grabWindow(window->winId(), at.x(), at.y(), view->width(), view->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    // What the display shows once the view has drawn a frame for the settings as they are.
    QImage Redrawn() const {
        view->Draww();
        Settle();
        return OnScreen();
    }

    // Confirms the colour dialog with `colour` once it shows.
    static void AnswerColour(QColor colour) {
        QTimer::singleShot(0, [colour] {
            auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->setCurrentColor(colour);
            dialog->accept();
        });
    }

    static void AnswerGoTo(const char* x) {
        QTimer::singleShot(0, [x] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            dialog->findChildren<QLineEdit*>().at(0)->setText(QString::fromLatin1(x));
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
    }

    TSceneView* view = nullptr;
};

TEST_F(ViewEntries, EveryEntryShowsItsChangeWithoutAMouseMove) {
    ASSERT_EQ(OnScreen(), Redrawn());
    const struct {
        CommandId Entry;
        std::function<void()> Answer;
    } entries[] = {
        {CommandId::DrawDome, {}},
        {CommandId::DrawDome, {}},
        {CommandId::DomeColor, [] { AnswerColour(QColor(250, 20, 20)); }},
        {CommandId::SeaColor, [] { AnswerColour(QColor(20, 250, 20)); }},
        {CommandId::SeaGroundColor, [] { AnswerColour(QColor(20, 20, 250)); }},
        {CommandId::ViewTerrainMesh, {}},
        {CommandId::DrawRealObjects, {}},
        {CommandId::WorldObjectsVisible, {}},
        {CommandId::WorldObjectsVisible, {}},
        {CommandId::GoToLocation, [] { AnswerGoTo("-1900"); }},
        {CommandId::FrameWholeMap, {}},
    };
    for (const auto& entry : entries) {
        const QImage before = OnScreen();
        if (entry.Answer) entry.Answer();
        Entry(entry.Entry)->trigger();
        Settle();
        const std::string name = Entry(entry.Entry)->text().toStdString();
        const QImage shown = OnScreen();
        const QImage redrawn = Redrawn();
        EXPECT_NE(redrawn, before) << name << " changed nothing that shows";
        EXPECT_EQ(shown, redrawn) << name << " showed its change only at the next redraw";
    }
}

}  // namespace
}  // namespace quarnel
