/*
 * Works the missions window inside a complete editor window and checks that the list, the session
 * and the mission tree stay in step. Row 0 of the list is the "- none -" line, so row n stands for
 * mission n - 1 and row 0 for a current mission of -1. Tests that choose a mission from code call
 * Select and then ListClick, which binds the tree to that mission or releases it. Imports take
 * their path from a queued open answer, usually a small file built by WriteMission. Start comes
 * first in each test, since the window is reached through it.
 */
#include "ui/worldfile/missions_window.h"

#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <functional>
#include <optional>
#include <QTreeWidget>
#include <bit>

#include "editor_fixture.h"
#include "qt_printers.h"
#include "ui/treeedit/tree_view_window.h"

namespace quarnel {
namespace {

using MissionsWindow = testing::EditorWindowTest;

// Copies the row texts from top to bottom, so one comparison covers the count, the order and the
// wording.
std::vector<QString> Lines(QListWidget* list) {
    std::vector<QString> lines;
    for (int i = 0; i < list->count(); ++i) lines.push_back(list->item(i)->text());
    return lines;
}

// A negative line leaves nothing selected. Any other line must be below the list's count, because
// item() returns null beyond the end.
void Select(QListWidget* list, int line) {
    list->clearSelection();
    if (line >= 0) list->item(line)->setSelected(true);
}

// A mission file with one object of type 5 on team 2.
std::filesystem::path WriteMission(const testing::TempFolder& folder, const std::string& name) {
    tByteList bytes = {4, 0, 0, 0, 1, 3, 5, 0, 0, 0};
    for (float value : {1.0f, 2.0f, 3.0f, 90.0f}) {
        const auto bits = std::bit_cast<std::uint32_t>(value);
        // Appends each float's bits lowest byte first whatever the host's byte order: 1.0f is
        // 0x3F800000 and becomes 00 00 80 3F.
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    for (std::uint8_t b : {7, 2, 0, 0, 0, 2}) bytes.push_back(b);
    const auto file = folder / name;
    WriteWholeFile(file, bytes);
    return file;
}

TEST_F(MissionsWindow, NewMissionsGoFirstWithNoneSelectedAndLastWithNothingSelected) {
    Start();
    TForm11& missions = *window->MissionsWindow();
    EXPECT_EQ(missions.windowTitle(), QStringLiteral("Missions (right-click for further options)"));
    QListWidget* list = missions.List();
    EXPECT_EQ(Lines(list), std::vector<QString>{"- none -"});
    missions.NewMissionClick();
    testing::TempFolder folder;
    prompter.AnswerOpen(WriteMission(folder, "wm_a.bin").string());
    // With nothing selected the import goes to the end, which is row 2 after the new mission in
    // row 1.
    Select(list, -1);
    missions.ImportMissionClick();
    ASSERT_EQ(prompter.OpenDialogs.size(), 1u);
    EXPECT_EQ(prompter.OpenDialogs[0].Filter, "Giants missions (WM_*.BIN)|wm_*.bin|All files (*.*)|*.*");
    prompter.AnswerOpen(WriteMission(folder, "wm_b.bin").string());
    // With the none line selected the import goes directly below it, pushing the new mission to
    // row 2 and the first import to row 3.
    Select(list, 0);
    missions.ImportMissionClick();
    const auto lines = Lines(list);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], QStringLiteral("Mission data"));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("wm_defaultmission_")));
    // The prefix has 18 characters, so four more follow it.
    EXPECT_EQ(lines[2].size(), 22);
    EXPECT_EQ(lines[3], QStringLiteral("Mission data"));
    // The insertion below it must not move the selection: the none line stays selected and no
    // mission becomes active.
    EXPECT_TRUE(list->item(0)->isSelected());
    EXPECT_EQ(window->State().CurrentMission(), -1);
}

TEST_F(MissionsWindow, SelectingAMissionBindsTheMissionTreeView) {
    Start();
    TForm11& missions = *window->MissionsWindow();
    testing::TempFolder folder;
    prompter.AnswerOpen(WriteMission(folder, "wm_a.bin").string());
    missions.ImportMissionClick();
    Select(missions.List(), 1);
    missions.ListClick();
    EXPECT_EQ(window->State().CurrentMission(), 0);
    TTreeViewWindow* tree = window->MissionTreeWindow();
    ASSERT_NE(tree->Wrapper(), nullptr);
    QTreeWidgetItem* top = tree->TreeView()->topLevelItem(0);
    EXPECT_EQ(top->text(0), QStringLiteral("Mission data"));
    // The file's single object sits two levels down: the root has one group, and the group's first
    // child is the object.
    ASSERT_EQ(top->childCount(), 1);
    EXPECT_EQ(top->child(0)->child(0)->text(0), QStringLiteral("Object"));
    // Double-clicking runs the main window's mission tree command.
    missions.OpenMissionTree();
    EXPECT_TRUE(tree->isVisible());

    // Going back to the none line has to undo the binding completely: no current mission, no
    // wrapper, and the tree window hidden again.
    Select(missions.List(), 0);
    missions.ListClick();
    EXPECT_EQ(window->State().CurrentMission(), -1);
    EXPECT_EQ(tree->Wrapper(), nullptr);
    EXPECT_FALSE(tree->isVisible());
}

TEST_F(MissionsWindow, TheHighlightedLineIsAlwaysTheActiveMission) {
    Start();
    TForm11& missions = *window->MissionsWindow();
    missions.NewMissionClick();
    missions.NewMissionClick();
    // The window is shown so that the rows have real positions for the mouse clicks below.
    missions.show();
    QListWidget* list = missions.List();
    ASSERT_EQ(list->count(), 3);
    // Gives -1 both for no selection and for several, so a result of 0 or more proves that exactly
    // one line is highlighted.
    const auto highlighted = [list] {
        const QList<QListWidgetItem*> selected = list->selectedItems();
        return selected.size() == 1 ? list->row(selected.front()) : -1;
    };
    // The click goes to the viewport, because visualItemRect gives its positions in viewport
    // coordinates. Pending events are then handled before the result is looked at.
    const auto clickAt = [list](QPoint point) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, point);
        QCoreApplication::processEvents();
    };
    // A point 20 pixels below the last row. The assertion after it makes sure the point still lies
    // within the viewport, as otherwise the click would not test the blank area.
    const QPoint blank(5, list->visualItemRect(list->item(2)).bottom() + 20);
    ASSERT_LT(blank.y(), list->viewport()->height());
    // Where Qt leaves the highlight after a click on the blank area is its own affair; the active mission
    // must follow it.
    const struct {
        const char* Step;
        std::function<void()> Do;
        // Empty where the resulting line is left to Qt; the step is then checked only for one
        // highlighted line and the matching mission.
        std::optional<int> Line;
    } steps[] = {
        {"arrow down", [list] { QTest::keyClick(list, Qt::Key_Down); }, 1},
        {"arrow down again", [list] { QTest::keyClick(list, Qt::Key_Down); }, 2},
        {"arrow up", [list] { QTest::keyClick(list, Qt::Key_Up); }, 1},
        {"a click on the last line", [&] { clickAt(list->visualItemRect(list->item(2)).center()); }, 2},
        {"a click on the blank area", [&] { clickAt(blank); }, std::nullopt},
        {"arrow up from there", [list] { QTest::keyClick(list, Qt::Key_Up); }, std::nullopt},
    };
    // The steps build on each other: the first arrow down goes from row 0 to row 1, and each later
    // step starts where the one before ended. Row 2 must mean mission 1.
    for (const auto& step : steps) {
        step.Do();
        const int line = highlighted();
        if (step.Line) {
            EXPECT_EQ(line, *step.Line) << step.Step;
        }
        EXPECT_GE(line, 0) << step.Step;
        EXPECT_EQ(window->State().CurrentMission(), line - 1) << step.Step;
    }
}

TEST_F(MissionsWindow, DeletingTheShownMissionReleasesTheViewFirst) {
    Start();
    TForm11& missions = *window->MissionsWindow();
    missions.NewMissionClick();
    Select(missions.List(), 1);
    missions.ListClick();
    TTreeViewWindow* tree = window->MissionTreeWindow();
    tree->show();
    tree->TreeView()->setCurrentItem(tree->TreeView()->topLevelItem(0)->child(1));
    // Confirms that the panel holds editing widgets now; without this the empty panel checked
    // after the deletion would prove nothing.
    ASSERT_FALSE(tree->LeafPanel()->findChildren<QWidget*>().isEmpty());
    // The entry is found by its position, so adding or moving menu entries above it changes what
    // this checks. It is visible with a mission active and hidden once none is left.
    EXPECT_TRUE(missions.PreparePopup()->actions()[3]->isVisible());
    Select(missions.List(), 1);
    missions.DeleteMissionClick();
    EXPECT_EQ(Lines(missions.List()), std::vector<QString>{"- none -"});
    // Wrapper, tree items and leaf widgets must all be gone, or the view would still show a
    // mission that no longer exists.
    EXPECT_EQ(tree->Wrapper(), nullptr);
    EXPECT_EQ(tree->TreeView()->topLevelItemCount(), 0);
    EXPECT_TRUE(tree->LeafPanel()->findChildren<QWidget*>().isEmpty());
    EXPECT_FALSE(missions.PreparePopup()->actions()[3]->isVisible());
}

TEST_F(MissionsWindow, AnUnreadableFileLeavesTheListAsItWas) {
    Start();
    TForm11& missions = *window->MissionsWindow();
    testing::TempFolder folder;
    // The folder is empty, so the scripted open dialog hands back a path that cannot be read.
    prompter.AnswerOpen((folder / "missing.bin").string());
    prompter.AnswerMessage(DialogButton::Ok);
    missions.ImportMissionClick();
    ASSERT_EQ(prompter.Messages.size(), 1u);
    EXPECT_EQ(prompter.Messages[0].Caption, "Error");
    EXPECT_EQ(Lines(missions.List()), std::vector<QString>{"- none -"});
    // The session is checked besides the list, since a half-read mission could be added there
    // without a row appearing.
    EXPECT_TRUE(window->State().Session.Missions.Missions.empty());
}

}  // namespace
}  // namespace quarnel
