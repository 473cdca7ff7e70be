/*
 * Drives the whole editor window through its menu entries, buttons, fields and mouse events, then
 * checks the editor state and the widgets that should follow it. The fixture supplies the window,
 * the console, the settings, the folders and a prompter that stands in for dialogs. Answers are
 * queued on the prompter before the action that asks, and what was shown accumulates in it for the
 * length of a test. Tests that look at start-up itself call Create and then InitEdit; the others
 * begin with Start. Later groups cover commands, a save and reopen session, and the files read at
 * start-up.
 */
#include "ui/shell/main_window.h"

#include <QApplication>
#include <algorithm>
#include <QDialog>
#include <QLineEdit>
#include <QFrame>
#include <QMenuBar>
#include <QScreen>
#include <QSlider>
#include <QStatusBar>
#include <QTreeWidget>
#include <QTest>
#include <QTimer>
#include <QUndoView>
#include <QToolBar>
#include <QToolButton>

#include "core/terrain/gti_file.h"
#include "editor_fixture.h"
#include "ui/shell/history_panel.h"
#include "ui/view/scene_view.h"
#include "qt_printers.h"
#include "core/package/map_names.h"
#include "core/terrain/color_value.h"
#include "core/terrain/tmap.h"
#include "ui/platform/qt_text.h"
#include "ui/view/scene_view.h"
#include "ui/treeedit/terrain_header_window.h"
#include "ui/treeedit/tree_view_window.h"

namespace quarnel {
namespace {

using testing::EditorWindowTest;
using MainWindow = EditorWindowTest;

// Lists a menu in display order, with "-" for a separator and a submenu under its own title. Texts
// keep their mnemonic marks, so Exit is compared as "E&xit", and a literal ampersand is doubled as
// in "Save && launch map (GMM)".
std::vector<QString> Captions(QMenu* menu) {
    std::vector<QString> captions;
    for (QAction* action : menu->actions()) captions.push_back(action->isSeparator() ? QStringLiteral("-") : action->text());
    return captions;
}

TEST_F(MainWindow, StartsWithoutPrefabsShowingOneErrorBoxAndAnEmptySubmenu) {
    Create(Features::Full, "");
    // Queued before InitEdit, because the box is raised from inside that call.
    prompter.AnswerMessage(DialogButton::Ok);
    window->show();
    window->InitEdit();
    EXPECT_EQ(prompter.Shown(),
              std::vector<std::string>{"Error: Prefabs file not found. This may disable some functionality."});
    EXPECT_TRUE(window->PrefabMenu()->actions().isEmpty());
    // The missing prefabs cost only the submenu: start-up still has to run to its end and mark the
    // editor ready.
    EXPECT_TRUE(window->State().EditorReady);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quarnel 5.4 buggy non-public preview edition"));
}

TEST_F(MainWindow, BuildsThePrefabSubmenuFromTheFile) {
    // The text comes in pairs of lines, a path and then its value. Both paths begin with "A", so
    // they share one submenu instead of making two; "B" with the value 5 becomes an enabled leaf,
    // and "C" with "AIMode=2" a disabled one.
    Create(Features::Full, "A/B\n5\nA/C\nAIMode=2\n");
    window->InitEdit();
    const QList<QAction*> top = window->PrefabMenu()->actions();
    ASSERT_EQ(top.size(), 1);
    EXPECT_EQ(top[0]->text(), QStringLiteral("A"));
    // Asserted, not just expected, because the next line goes through this pointer.
    ASSERT_NE(top[0]->menu(), nullptr);
    const QList<QAction*> leaves = top[0]->menu()->actions();
    ASSERT_EQ(leaves.size(), 2);
    EXPECT_EQ(leaves[0]->text(), QStringLiteral("B"));
    EXPECT_TRUE(leaves[0]->isEnabled());
    EXPECT_EQ(leaves[1]->text(), QStringLiteral("C"));
    EXPECT_FALSE(leaves[1]->isEnabled());
}

TEST_F(MainWindow, HidesTheConsoleAtTheEndOfStartUp) {
    Create();
    // An error line makes the console appear by itself. InitEdit hides it once at its end, and
    // that must not be a lasting switch: the next error has to bring it back.
    console.WriteMessage("Error: during start-up");
    EXPECT_TRUE(console.isVisible());
    window->InitEdit();
    EXPECT_FALSE(console.isVisible());
    console.WriteMessage("Error: later");
    EXPECT_TRUE(console.isVisible());
}

TEST_F(MainWindow, HasEveryMenuEntryWithItsKeysAndChecks) {
    Start();
    // The lists are compared whole, so a new, missing or moved entry, or a misplaced separator,
    // fails here and the expected list must change along with the menu layout.
    EXPECT_EQ(Captions(window->Menus().Menu(MenuId::File)),
              (std::vector<QString>{"New map...", "Open map...", "Recent maps", "Save map", "Save map as...",
                                    "Save && launch map (GMM)", "-", "Close map", "-", "Clear terrain",
                                    "Clear objects", "Import", "Export", "-", "E&xit"}));
    EXPECT_EQ(Captions(window->Menus().Menu(MenuId::Editor)),
              (std::vector<QString>{"Draw dome", "Dome Color...", "Sea color...", "Sea ground color...",
                                    "Go to location...", "Frame whole map", "Visitor mode", "View terrain mesh",
                                    "Draw real objects",
                                    "View objects through terrain", "Camera mode", "Height editing mode",
                                    "Light editing mode", "Triangle editing mode", "Object editing mode",
                                    "World objects visible", "Mission objects visible", "Edit mission objects",
                                    "-", "History"}));
    EXPECT_EQ(Captions(window->Menus().Menu(MenuId::Special)),
              (std::vector<QString>{"Create weird matrix", "Create inverse parabolic shape",
                                    "Display non-error messages", "Model debugger...", "Reload simple models",
                                    "Object list", "Ambient sounds..."}));
    EXPECT_EQ(Captions(window->Menus().Menu(MenuId::Map)),
              (std::vector<QString>{"Map names and properties...", "Map objects tree view...", "Missions...",
                                    "Mission objects tree view...", "Marker report...",
                                    "Place all object on surface"}));
    EXPECT_EQ(Captions(window->Menus().Menu(MenuId::Help)), (std::vector<QString>{"Show console", "About..."}));
    // QKeySequence compares the complete combination, so Ctrl+S and Ctrl+Shift+S stay distinct.
    // Two commands sharing a sequence would make the shortcut ambiguous in Qt, and neither would
    // be triggered.
    const std::pair<CommandId, QKeySequence> keys[] = {
        {CommandId::VisitorMode, QKeySequence(Qt::CTRL | Qt::Key_M)},
        {CommandId::ViewTerrainMesh, QKeySequence(Qt::Key_F9)},
        {CommandId::DrawRealObjects, QKeySequence(Qt::Key_F10)},
        {CommandId::ViewObjectsThroughTerrain, QKeySequence(Qt::Key_F11)},
        {CommandId::CameraMode, QKeySequence(Qt::Key_F1)},
        {CommandId::ObjectMode, QKeySequence(Qt::Key_F5)},
        {CommandId::WorldObjectsVisible, QKeySequence(Qt::Key_F6)},
        {CommandId::MissionObjectsVisible, QKeySequence(Qt::Key_F7)},
        {CommandId::EditMissionObjects, QKeySequence(Qt::Key_F8)},
        {CommandId::FrameWholeMap, QKeySequence(Qt::Key_Home)},
        // The desktop's usual keys where the File entries have none of their own.
        {CommandId::NewMap, QKeySequence(Qt::CTRL | Qt::Key_N)},
        {CommandId::OpenMap, QKeySequence(Qt::CTRL | Qt::Key_O)},
        {CommandId::SaveMap, QKeySequence(Qt::CTRL | Qt::Key_S)},
        {CommandId::SaveMapAs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {CommandId::Exit, QKeySequence(Qt::CTRL | Qt::Key_Q)},
    };
    for (const auto& [entry, key] : keys) EXPECT_EQ(Entry(entry)->shortcut(), key) << Entry(entry)->text().toStdString();
    EXPECT_TRUE(Entry(CommandId::DrawDome)->isChecked());
    EXPECT_TRUE(Entry(CommandId::WorldObjectsVisible)->isChecked());
    EXPECT_FALSE(Entry(CommandId::EditMissionObjects)->isChecked());
    // An entry is enabled by connecting its command, so the enabled state read here and below
    // tells which commands the window acts on.
    EXPECT_FALSE(Entry(CommandId::CreateWeirdMatrix)->isEnabled());
    // The object tools act.
    for (const CommandId entry : {CommandId::ModelDebugger, CommandId::ObjectList, CommandId::AmbientSounds,
                                  CommandId::MarkerReport, CommandId::PlaceAllOnSurface, CommandId::CopyLastObject,
                                  CommandId::DeleteObjectUnderCursor, CommandId::PropertyLighting}) {
        EXPECT_TRUE(Entry(entry)->isEnabled()) << Entry(entry)->text().toStdString();
    }
    EXPECT_TRUE(Entry(CommandId::ReloadSimpleModels)->isEnabled());
    EXPECT_TRUE(Entry(CommandId::Missions)->isEnabled());
}

TEST_F(MainWindow, TheLiteBuildHasItsOwnEditorAndSpecialMenusAndWarnsWithoutTheModManager) {
    Start(Features::Lite);
    // The message is captioned "Error" although its text starts with "Warning:", so caption and
    // text are checked apart. Only the start of the text is fixed.
    ASSERT_EQ(prompter.Messages.size(), 1u);
    EXPECT_EQ(prompter.Messages[0].Caption, "Error");
    EXPECT_TRUE(prompter.Messages[0].Text.starts_with("Warning: GMM is not installed."));
    const auto editor = Captions(window->Menus().Menu(MenuId::Editor));
    // Only the last six captions are compared, since this is where the lite menu has its own
    // "editable" entries. The count below covers an entry that must be absent anywhere in the
    // menu.
    EXPECT_EQ(std::vector<QString>(editor.end() - 6, editor.end()),
              (std::vector<QString>{"World objects visible", "World objects editable", "Mission objects visible",
                                    "Mission objects editable", "-", "History"}));
    EXPECT_EQ(std::count(editor.begin(), editor.end(), QStringLiteral("Visitor mode")), 0);
    EXPECT_TRUE(Entry(CommandId::MissionObjectsEditable)->isChecked());
    // The full build puts F8 on its "Edit mission objects" entry; the lite entry must carry no key
    // at all.
    EXPECT_TRUE(Entry(CommandId::MissionObjectsEditable)->shortcut().isEmpty());
    EXPECT_EQ(Captions(window->Menus().Menu(MenuId::Special)),
              (std::vector<QString>{"Create weird matrix", "Create inverse parabolic shape",
                                    "Display non-error messages"}));
}

TEST_F(MainWindow, FindsTheModManagersModpacksFolder) {
    testing::TempFolder gmm;
    std::filesystem::create_directory(gmm / "Modpacks");
    // Written before the window is created, so the value is there whenever start-up reads it. The
    // expected folder is the DESTDIR value with "Modpacks" appended, and it exists on disk by
    // then.
    settings.Write(SettingsKey::ModManager, "DESTDIR", gmm.Path().string());
    Create(Features::Lite);
    window->InitEdit();
    EXPECT_EQ(window->State().Files.ModpacksFolder, (gmm / "Modpacks").string());
}

TEST_F(MainWindow, FitsTheScreenAndKeepsItsControlsUsableAt800By600) {
    Start();
    const QRect available = window->screen()->availableGeometry();
    EXPECT_LE(window->width(), available.width());
    EXPECT_LE(window->height(), available.height());
    window->MapOpen();
    // Qt does not let a window with a layout shrink below its minimum size, so a panel that needs
    // too much room would make this resize fall short. That is why the minimum size hint is
    // checked per mode as well.
    window->resize(800, 600);
    for (const tEditMode mode : {tEditMode::emHeight, tEditMode::emLight, tEditMode::emTriangle}) {
        window->SelectModeClick(mode);
        // Layout changes are posted as events; without running them the sizes and positions below
        // would still be those of the previous mode.
        QApplication::processEvents();
        EXPECT_LE(window->minimumSizeHint().width(), 800) << static_cast<int>(mode);
        EXPECT_LE(window->minimumSizeHint().height(), 600) << static_cast<int>(mode);
        QWidget* panel = window->ModePanel(mode);
        // The panel's own coordinates start at its corner, so the corner is mapped into the window
        // first. The rectangle must then lie completely inside, which catches a panel that is cut
        // off at an edge.
        EXPECT_TRUE(window->rect().contains(QRect(panel->mapTo(window.get(), QPoint(0, 0)), panel->size())))
            << static_cast<int>(mode);
    }
    window->SelectModeClick(tEditMode::emHeight);
    QApplication::processEvents();
    const auto sliders = window->ModePanel(tEditMode::emHeight)->findChildren<QSlider*>();
    ASSERT_EQ(sliders.size(), 1);
    // Fitting the window is not enough: a layout could squeeze the slider to a few pixels, so a
    // usable width is required too.
    EXPECT_GE(sliders[0]->width(), 100);
}

TEST_F(MainWindow, HomeFramesTheMapFromTheViewAndLeavesListsTheirHomeKey) {
    Start();
    window->MapOpen();
    window->activateWindow();
    // Qt delivers window shortcuts only in the active window, and activation is asynchronous.
    // Without this wait the key presses could miss the shortcut, and the first check would pass
    // for the wrong reason.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    TSceneView& view = *window->ViewPanel();
    Entry(CommandId::HistoryPanel)->trigger();
    QUndoView& history = window->History()->View();
    ASSERT_TRUE(history.isVisible());
    history.setFocus();
    // Taken by value, so it keeps the old position when the camera moves.
    const tVec3 start = view.Camera().Eye;
    QTest::keyClick(&history, Qt::Key_Home);
    EXPECT_EQ(view.Camera().Eye, start) << "Home in a list moves to its first line";
    view.setFocus();
    // The same key with the focus in the view has to reach the Frame whole map command, which
    // moves the camera. Together with the list case this shows that the focus decides who gets
    // Home.
    QTest::keyClick(&view, Qt::Key_Home);
    EXPECT_NE(view.Camera().Eye, start);
}

TEST_F(MainWindow, ShowsTheMapLayoutOnlyWhileAMapIsOpen) {
    Start();
    EXPECT_FALSE(window->Menus().Menu(MenuId::Editor)->menuAction()->isVisible());
    EXPECT_FALSE(Entry(CommandId::CloseMap)->isVisible());
    EXPECT_TRUE(Entry(CommandId::OpenMap)->isVisible());
    // Checked with isHidden(), which tells whether the widget itself was hidden. isVisible() would
    // also depend on its parents being shown.
    EXPECT_TRUE(window->LeftToolBar()->isHidden());
    window->MapOpen();
    EXPECT_TRUE(window->State().Session.Document.IsOpen);
    for (const MenuId menu : {MenuId::Editor, MenuId::Map, MenuId::Special, MenuId::Terrain}) {
        QMenu* shown = window->Menus().Menu(menu);
        EXPECT_TRUE(shown->menuAction()->isVisible()) << shown->title().toStdString();
    }
    EXPECT_TRUE(Entry(CommandId::CloseMap)->isVisible());
    EXPECT_TRUE(window->Menus().Menu(MenuId::Export)->menuAction()->isVisible());
    EXPECT_FALSE(window->LeftToolBar()->isHidden());
    EXPECT_FALSE(window->BottomPanel()->isHidden());
    // The two lists run in parallel, one data block per name. They are filled by hand so that
    // closing has something to drop.
    window->State().Session.Document.ExtraFileNames = {"a.wav"};
    window->State().Session.Document.ExtraFileData = {{1}};
    // No answer is queued here: the question about saving belongs to the Close map entry and to
    // closing the window, not to this call.
    window->MapClose();
    EXPECT_FALSE(window->State().Session.Document.IsOpen);
    EXPECT_TRUE(window->State().Session.Document.ExtraFileNames.empty());
    EXPECT_FALSE(window->Menus().Menu(MenuId::Map)->menuAction()->isVisible());
}

TEST_F(MainWindow, ModeButtonsCarryTheirHintsAndShowTheirPanel) {
    Start();
    window->MapOpen();
    EXPECT_EQ(window->ModeButton(tEditMode::emLight)->toolTip(), QStringLiteral("Paint the color of the terrain"));
    // The mode can be chosen from the menu or with a button, and each must update the other. Here
    // the entry is triggered and the button checked; further down the button is clicked and the
    // entry checked. Both ways must also hide the panel of the mode being left.
    Entry(CommandId::HeightMode)->trigger();
    EXPECT_EQ(window->State().Mode, tEditMode::emHeight);
    EXPECT_TRUE(window->ModeButton(tEditMode::emHeight)->isChecked());
    EXPECT_FALSE(window->ModePanel(tEditMode::emHeight)->isHidden());
    EXPECT_TRUE(window->ModePanel(tEditMode::emLight)->isHidden());
    window->ModeButton(tEditMode::emTriangle)->click();
    EXPECT_EQ(window->State().Mode, tEditMode::emTriangle);
    EXPECT_TRUE(Entry(CommandId::TriangleMode)->isChecked());
    EXPECT_FALSE(window->ModePanel(tEditMode::emTriangle)->isHidden());
    EXPECT_TRUE(window->ModePanel(tEditMode::emHeight)->isHidden());
}

TEST_F(MainWindow, RefusesTheObjectModeWithoutObjectsAndWithATreeViewOpen) {
    Start();
    window->MapOpen();
    prompter.AnswerMessage(DialogButton::Ok);
    // Triggering the entry may already move the check mark before the mode is refused. The window
    // therefore has to put both controls back on the camera mode, or they would disagree with
    // State().Mode.
    Entry(CommandId::ObjectMode)->trigger();
    EXPECT_EQ(prompter.Shown(), std::vector<std::string>{"Error: Load an objects file first!"});
    EXPECT_EQ(window->State().Mode, tEditMode::emCamera);
    EXPECT_TRUE(window->ModeButton(tEditMode::emCamera)->isChecked());
    EXPECT_TRUE(Entry(CommandId::CameraMode)->isChecked());

    // Shown directly, without the menu entry, so the expert warning does not come up and the
    // message count stays predictable.
    window->MapTreeWindow()->show();
    // One click raises two boxes, so two answers are needed: the count goes from 1 to 3, and the
    // last box is the one about the tree pane.
    prompter.AnswerMessage(DialogButton::Ok);
    prompter.AnswerMessage(DialogButton::Ok);
    window->ModeButton(tEditMode::emObject)->click();
    ASSERT_EQ(prompter.Messages.size(), 3u);
    EXPECT_EQ(prompter.Messages[2].Text, "Editing is not possible while map tree pane is visible");
    EXPECT_EQ(window->State().Mode, tEditMode::emCamera);
    EXPECT_TRUE(window->ModeButton(tEditMode::emCamera)->isChecked());
}

TEST_F(MainWindow, AsksBeforeClosingTheWindowWithAMapOpen) {
    Start();
    window->MapOpen();
    prompter.AnswerMessage(DialogButton::Cancel);
    // close() returns false when the window declines the close event, so the result tells a
    // cancelled close from a completed one.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->State().Session.Document.IsOpen);
    // Yes on a map that was never saved asks for a path; cancelling that keeps the window and the map.
    prompter.AnswerMessage(DialogButton::Yes);
    prompter.AnswerSave(std::nullopt);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->State().Session.Document.IsOpen);
    prompter.AnswerMessage(DialogButton::No);
    EXPECT_TRUE(window->close());
    // All three attempts ask the same question. The save dialog is recorded in its own list and
    // does not show up here, so only the Yes round adds to SaveDialogs.
    EXPECT_EQ(prompter.Shown(), (std::vector<std::string>(3, "Question: Save map before closing?")));
    ASSERT_EQ(prompter.SaveDialogs.size(), 1u);
    EXPECT_EQ(prompter.SaveDialogs[0].Title, "Save map as...");
}

TEST_F(MainWindow, CloseMapKeepsTheMapOnCancelAndClosesOnNo) {
    Start();
    window->MapOpen();
    prompter.AnswerMessage(DialogButton::Cancel);
    // Cancel has to leave the map open, so the second trigger finds it still there and asks again.
    // No then closes it without a save dialog, and the entry hides with the rest of the map
    // layout.
    Entry(CommandId::CloseMap)->trigger();
    EXPECT_TRUE(window->State().Session.Document.IsOpen);
    prompter.AnswerMessage(DialogButton::No);
    Entry(CommandId::CloseMap)->trigger();
    EXPECT_FALSE(window->State().Session.Document.IsOpen);
    EXPECT_FALSE(Entry(CommandId::CloseMap)->isVisible());
}

TEST_F(MainWindow, GatesTheTreeViews) {
    Start();
    // With no mission loaded this is a plain refusal, so after the box is closed the window must
    // still be hidden.
    prompter.AnswerMessage(DialogButton::Ok);
    Entry(CommandId::MissionTreeView)->trigger();
    EXPECT_EQ(prompter.Messages.back().Caption, "Error");
    EXPECT_FALSE(window->MissionTreeWindow()->isVisible());

    // The map tree asks a real question instead: Cancel keeps the window hidden and Ok shows it.
    // With the error above that makes three messages, and the third trigger must not add a fourth.
    prompter.AnswerMessage(DialogButton::Cancel);
    Entry(CommandId::MapTreeView)->trigger();
    EXPECT_EQ(prompter.Messages.back().Caption, "Warning");
    EXPECT_FALSE(window->MapTreeWindow()->isVisible());
    prompter.AnswerMessage(DialogButton::Ok);
    Entry(CommandId::MapTreeView)->trigger();
    EXPECT_TRUE(window->MapTreeWindow()->isVisible());
    // Already visible: no question.
    Entry(CommandId::MapTreeView)->trigger();
    EXPECT_EQ(prompter.Messages.size(), 3u);
    EXPECT_EQ(window->MapTreeWindow()->windowTitle(), QStringLiteral("Map objects tree view (for experts only)"));
}

TEST_F(MainWindow, DisplayNonErrorMessagesSwitchesTheConsoleFlag) {
    Start();
    EXPECT_FALSE(console.ShowNonErrorMessages);
    // The entry is checkable and its state is the flag, so triggering it twice ends where it
    // began.
    Entry(CommandId::DisplayNonErrorMessages)->trigger();
    EXPECT_TRUE(console.ShowNonErrorMessages);
    EXPECT_TRUE(Entry(CommandId::DisplayNonErrorMessages)->isChecked());
    Entry(CommandId::DisplayNonErrorMessages)->trigger();
    EXPECT_FALSE(console.ShowNonErrorMessages);
}

TEST_F(MainWindow, ViewEntriesSwitchTheirFlags) {
    Start();
    // World objects start visible and real objects start off, so one trigger each turns the first
    // off and the second on. The mission flag is read as well, to show that its neighbour's entry
    // leaves it alone.
    Entry(CommandId::WorldObjectsVisible)->trigger();
    Entry(CommandId::DrawRealObjects)->trigger();
    EXPECT_FALSE(window->State().View.WorldObjectsVisible);
    EXPECT_TRUE(window->State().View.MissionObjectsVisible);
    EXPECT_TRUE(window->State().View.DrawRealObjects);
}

TEST_F(MainWindow, ClearObjectsLeavesAnEmptyObjectsNode) {
    Start();
    EditorState& state = window->State();
    state.Session.WorldRoot = NewTree("Map data", schemas.WorldDTD, console);
    const tTreeHandle root = HandleOf(state.Session.WorldRoot.get());
    // The inner call adds the "<Objects>" container under the root and the outer call puts one
    // object into it, so there is something to clear.
    AddNode(AddNode(root, "<Objects>"), "Object");
    Entry(CommandId::ClearObjects)->trigger();
    // The container has to survive without children, because it is looked up again here. The root
    // handle was taken before the command, so the command must edit the tree in place and not
    // replace it.
    EXPECT_EQ(CountNodes(GetNode(root, "<Objects>")), 0);
}

}  // namespace
}  // namespace quarnel

namespace quarnel {
namespace {

using MainWindowCommands = testing::EditorWindowTest;

TEST_F(MainWindowCommands, StartsWithTheDefaultTerrainAndReshapesItIntoAnInverseParabola) {
    Start();
    TMap& terrain = window->State().Session.Terrain;
    ASSERT_EQ(terrain.SizeX, 64);
    EXPECT_EQ(terrain.XOffset, -640);
    Entry(CommandId::CreateInverseParabolicShape)->trigger();
    // Both heights fit (x - 32.5)^2 + (y - 32.5)^2. At (32, 32) that is 0.25 + 0.25 = 0.5, and at
    // (0, 0) it is 1056.25 + 1056.25 = 2112.5. A float holds both exactly, so no tolerance is
    // needed.
    EXPECT_EQ(terrain.Heights[terrain.Index(32, 32)], 0.5f);
    EXPECT_EQ(terrain.Heights[terrain.Index(0, 0)], 2112.5f);
}

TEST_F(MainWindowCommands, SoftenMapGivesFullCellsTheSmoothSplit) {
    Start();
    TMap& terrain = window->State().Session.Terrain;
    terrain.Heights[terrain.Index(1, 0)] = 500;  // A = |h(P10) - h(P01)| > B: split 5
    // The cell starts with the other split. If the remaining corners are level at h, the first
    // diagonal differs by |500 - h| and the other by 0, so softening must turn 6 into 5.
    terrain.Flags[terrain.Index(0, 0)] = 6;
    Entry(CommandId::SoftenNoEdges)->trigger();
    EXPECT_EQ(terrain.Flags[terrain.Index(0, 0)], 5);
}

TEST_F(MainWindowCommands, TheToolBarAndHeightPanelFollowTheirControls) {
    Start();
    window->MapOpen();
    auto sliders = window->LeftToolBar()->findChildren<QSlider*>();
    auto fields = window->LeftToolBar()->findChildren<QLineEdit*>();
    // The controls are told apart only by their order as children: size first, then alpha, for
    // sliders and fields alike. The counts are asserted so that an added control stops the test
    // here instead of shifting the indexes.
    ASSERT_EQ(sliders.size(), 2);
    ASSERT_EQ(fields.size(), 2);
    sliders[0]->setValue(7);
    EXPECT_EQ(window->State().Tools.BrushSize, 7);
    EXPECT_EQ(fields[0]->text(), QStringLiteral("7"));
    // The field takes a percentage and the tool a fraction, so 50 becomes 0.5, while the slider
    // shows the percentage.
    fields[1]->setText(QStringLiteral("50"));
    EXPECT_EQ(window->State().Tools.BrushAlpha, 0.5f);
    EXPECT_EQ(sliders[1]->value(), 50);
    // Text that is not a number colours the field and leaves the last valid alpha in place, so the
    // brush stays usable while the user is typing.
    fields[1]->setText(QStringLiteral("x"));
    EXPECT_EQ(fields[1]->palette().color(QPalette::Base), QColor(255, 192, 192));
    EXPECT_EQ(window->State().Tools.BrushAlpha, 0.5f);

    auto heightFields = window->ModePanel(tEditMode::emHeight)->findChildren<QLineEdit*>();
    ASSERT_EQ(heightFields.size(), 3);
    heightFields[2]->setText(QStringLiteral("480"));
    EXPECT_EQ(window->State().Tools.CurrentHeight, 480);
}

TEST_F(MainWindowCommands, TheColourPanelSetsTheBrushColourFromFieldsAndStrips) {
    Start();
    window->MapOpen();
    Entry(CommandId::LightMode)->trigger();
    QWidget* panel = window->ModePanel(tEditMode::emLight);
    auto fields = panel->findChildren<QLineEdit*>();
    ASSERT_EQ(fields.size(), 3);
    fields[0]->setText(QStringLiteral("200"));
    // A field's index is also its colour channel: 0 is set from the first field, and 1 is read
    // back below for the green strip.
    EXPECT_EQ(ColorChannel(window->State().Tools.BrushColor, 0), 200);
    QFrame* greenStrip = nullptr;
    for (QFrame* frame : panel->findChildren<QFrame*>()) {
        // The strips are found by size and position, and this one lies between y 20 and 60 in its
        // parent. Moving the panel's rows or resizing the strips means changing these numbers.
        if (frame->size() == QSize(192, 32) && frame->y() > 20 && frame->y() < 60) greenStrip = frame;
    }
    ASSERT_NE(greenStrip, nullptr);
    // The strip is 192 pixels wide, so x = 191 is its last column and should give a value near the
    // top of the range. The press must also update the matching text field.
    QTest::mousePress(greenStrip, Qt::LeftButton, Qt::NoModifier, QPoint(191, 10));
    EXPECT_GT(ColorChannel(window->State().Tools.BrushColor, 1), 200);
    EXPECT_EQ(fields[1]->text().toInt(), ColorChannel(window->State().Tools.BrushColor, 1));
}

TEST_F(MainWindowCommands, TheBrushesPaintWhereTheViewPanelIsClicked) {
    Start();
    window->MapOpen();
    TMap& terrain = window->State().Session.Terrain;
    // Every cell is made full, so there is surface under the mouse and all flags start equal,
    // which the count at the end relies on.
    std::fill(terrain.Flags.begin(), terrain.Flags.end(), kFullCell);
    TSceneView* view = window->ViewPanel();
    // Straight down onto vertex (32, 32) from the panel's centre.
    tCamera& camera = view->Camera();
    // A vertex lies at the offset plus its index times Stretch. The eye is put over index 32 in
    // both directions, and the three direction vectors below are perpendicular unit vectors, with
    // the view straight down.
    camera.Eye = {terrain.XOffset + 32 * terrain.Stretch, terrain.YOffset + 32 * terrain.Stretch, 5000};
    camera.ViewDirection = {0, 0, -1};
    camera.Up = {1, 0, 0};
    camera.Side = {0, 1, 0};
    window->State().Tools.BrushSize = 0;
    const float before = terrain.Heights[terrain.Index(32, 32)];

    Entry(CommandId::HeightMode)->trigger();
    QApplication::processEvents();  // the window's layout gives the panel its size
    // Computed only after the height panel is shown and laid out, since that can change the size
    // of the view and with it the pixel that looks at the vertex.
    const QPoint centre(view->width() / 2, view->height() / 2);
    auto heightFields = window->ModePanel(tEditMode::emHeight)->findChildren<QLineEdit*>();
    ASSERT_EQ(heightFields.size(), 3);
    // The right button picks the height under the mouse into the tool and the panel without
    // changing the terrain. The left button further down paints the height that was typed in.
    QTest::mousePress(view, Qt::RightButton, Qt::NoModifier, centre);
    QTest::mouseRelease(view, Qt::RightButton, Qt::NoModifier, centre);
    EXPECT_EQ(window->State().Tools.CurrentHeight, before);
    EXPECT_EQ(heightFields[2]->text(), ToQt(FormatSingle(before)));

    heightFields[2]->setText(QStringLiteral("777"));
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_EQ(terrain.Heights[terrain.Index(32, 32)], 777);
    // The cell under the mouse, not the mouse position.
    EXPECT_TRUE(window->statusBar()->currentMessage().startsWith(QStringLiteral("X=3")))
        << window->statusBar()->currentMessage().toStdString();

    // The triangle panel's tiling tool turns the split of the cell under the mouse.
    Entry(CommandId::TriangleMode)->trigger();
    // The tool buttons are found by caption, so renaming "Tiling" would leave the previous tool
    // selected and fail the check after the loop.
    for (QToolButton* tool : window->ModePanel(tEditMode::emTriangle)->findChildren<QToolButton*>()) {
        if (tool->text() == QStringLiteral("Tiling")) tool->click();
    }
    EXPECT_EQ(window->State().Tools.TriangleTool, tTriangleTool::Tiling);
    // A copy taken before the click. As the cells all had the same flag, exactly one 6 afterwards
    // shows that a single click turns one cell and no neighbours.
    const std::vector<std::uint8_t> flags = terrain.Flags;
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_EQ(std::count(terrain.Flags.begin(), terrain.Flags.end(), std::uint8_t{6}), 1);
    EXPECT_NE(terrain.Flags, flags);
}

TEST_F(MainWindowCommands, TheTerrainHeaderWindowAsksFirstAndListsTenRowsOnceATerrainIsDecoded) {
    Start();
    prompter.AnswerMessage(DialogButton::Cancel);
    // The command asks before it shows the window, so Cancel must leave it hidden. The text
    // contains carriage returns as line breaks, which the comparison includes.
    Entry(CommandId::TerrainHeader)->trigger();
    EXPECT_EQ(prompter.Shown(), std::vector<std::string>{"Question: This function is useless because\rthese values "
                                                         "are not used by Giants.\rContinue?"});
    EXPECT_FALSE(window->TerrainHeaderWindow()->isVisible());
    prompter.AnswerMessage(DialogButton::Ok);
    Entry(CommandId::TerrainHeader)->trigger();
    EXPECT_TRUE(window->TerrainHeaderWindow()->isVisible());
    EXPECT_EQ(window->TerrainHeaderWindow()->windowTitle(),
              QStringLiteral("useless map properties (only visible when a map is open)"));
    // Start-up fills nothing in: the window is refilled by every decode only.
    EXPECT_TRUE(window->TerrainHeaderWindow()->ValueList().Rows().empty());
    EditorState& state = window->State();
    tGTIHeader header = tGTIHeader::Default();
    // The terrain is encoded into its own buffer first, since the decode below writes back into
    // the same terrain.
    const tStreamBytes bytes = EncodeGTI(state.Session.Terrain, header);
    // Called directly, without a window command: the rows can only arrive through the
    // TerrainNotifications handed in here, which is the link between the decoder and the header
    // window.
    ASSERT_TRUE(DecodeGTI(bytes, state.Session.Terrain, state.Session.TerrainHeader, state.TerrainNotifications));
    EXPECT_EQ(window->TerrainHeaderWindow()->ValueList().Rows().size(), 10u);
}

TEST_F(MainWindowCommands, TheLiteBuildsNewMapWithoutATerrainLeavesTheTerrainHeaderWindowEmpty) {
    Start(Features::Lite);
    prompter.AnswerMessage(DialogButton::Ok);  // "Important!": pick a map as the basis
    // Cancelling the list of base maps does not cancel the new map; it goes on without a terrain.
    // The map names dialog therefore still comes and needs the third answer.
    prompter.AnswerList({ListOutcome::Cancel, std::nullopt});
    // Runs in place of the dialog: it fills the model as a user would and returns the result of
    // the model's own Ok step.
    prompter.AnswerMapNames([this](MapNamesModel& model) {
        model.MapName = "plain";
        model.SetChoice(MapTypeChoice::Singleplayer);
        return model.Ok(prompter);
    });
    Entry(CommandId::NewMap)->trigger();
    ASSERT_TRUE(window->State().Session.Document.IsOpen);
    // The map is open but nothing was decoded, so the window was never given any rows.
    EXPECT_TRUE(window->TerrainHeaderWindow()->ValueList().Rows().empty());
}

TEST_F(MainWindowCommands, TheAboutBoxPlaysTheIntroWhileShownAndClosesOnAClick) {
    std::filesystem::create_directories(gameFolder / "stream" / "Intro_Island");
    // Has to exist before the box is opened; the check below looks only at the path that is being
    // played, not at the sound.
    WriteWholeFile(gameFolder / "stream" / "Intro_Island" / "intro_island.wav", tByteList{});
    Start();
    // The About entry blocks in the modal box until it closes. The checks are therefore queued
    // beforehand and run inside the box's own event loop, and the click at their end is what lets
    // trigger() return.
    QTimer::singleShot(0, [this] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->size(), QSize(384, 224));
        ASSERT_EQ(sound.Playing.size(), 1u);
        EXPECT_TRUE(sound.Playing[0].ends_with("stream/Intro_Island/intro_island.wav")) << sound.Playing[0];
        QTest::mouseClick(box, Qt::LeftButton);
    });
    Entry(CommandId::About)->trigger();
    // Reached only after the box has closed, so it shows that closing also stops the sound.
    EXPECT_TRUE(sound.Playing.empty());
}

TEST_F(MainWindowCommands, NewMapAsksForTheMapNamesAndOpensTheMapLayout) {
    Start();
    CreateNewMap("fresh");
    // The new map brings its own terrain, 100 wide, in place of the start-up terrain, which is 64
    // wide.
    EXPECT_EQ(window->State().Session.Terrain.SizeX, 100);
    EXPECT_EQ(prompter.MapNamesShown, 1);
    // Derived from the map name: "fresh" with "w_" in front and ".bin" behind.
    EXPECT_EQ(window->State().Session.Document.ObjectsFileName, "w_fresh.bin");
    EXPECT_TRUE(window->State().Session.Document.IsOpen);
    EXPECT_TRUE(window->State().Session.WorldRoot != nullptr);
    // The part after the dash is the map's path, which stays empty until the first save.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quarnel 5.4 - "));
    EXPECT_TRUE(Entry(CommandId::SaveMap)->isVisible());
}

}  // namespace
}  // namespace quarnel

namespace quarnel {
namespace {

using EditingSession = testing::EditorWindowTest;

// Selects the first tree item with exactly this text, at any depth, and returns the line edit at
// the given position, counted from 0, in the leaf panel. Selecting the item is what brings its
// leaves into the panel. The edits are sorted by their y position, so the index follows what is
// seen and not the order of creation. Returns null when the node is missing or has too few edits.
QLineEdit* LeafEdit(TTreeViewWindow* window, const char* node, int index) {
    const auto items = window->TreeView()->findItems(QString::fromLatin1(node), Qt::MatchExactly | Qt::MatchRecursive);
    if (items.isEmpty()) return nullptr;
    window->TreeView()->setCurrentItem(items.front());
    auto edits = window->LeafPanel()->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly);
    std::sort(edits.begin(), edits.end(), [](QLineEdit* a, QLineEdit* b) { return a->y() < b->y(); });
    return index < edits.size() ? edits[index] : nullptr;
}

TEST_F(EditingSession, ANewMapIsSavedReopenedEditedInTheTreeViewAndKeepsTheEdit) {
    Start();
    testing::TempFolder maps;
    const std::string path = (maps / "fresh.gck").string();
    CreateNewMap("fresh");
    // The new map has no path yet, so the first save asks for one. The second save further down
    // has no answer queued, because by then the path is known.
    prompter.AnswerSave(path);
    Entry(CommandId::SaveMap)->trigger();
    EXPECT_EQ(window->windowTitle(), QString::fromStdString("Quarnel 5.4 - " + path));
    ASSERT_TRUE(std::filesystem::exists(path));

    // Opening while a map is open first asks about saving the current one, so the answer to that
    // comes before the path for the open dialog.
    prompter.AnswerMessage(DialogButton::No);
    prompter.AnswerOpen(path);
    Entry(CommandId::OpenMap)->trigger();
    EXPECT_TRUE(window->State().ObjectsLoaded);
    prompter.AnswerMessage(DialogButton::Ok);
    Entry(CommandId::MapTreeView)->trigger();
    // Position 2 counts from 0 and is the third edit, which belongs to the leaf "p2" read back at
    // the end.
    QLineEdit* edit = LeafEdit(window->MapTreeWindow(), "[sfxlist]", 2);
    ASSERT_NE(edit, nullptr);
    edit->setText(QStringLiteral("77"));
    window->MapTreeWindow()->hide();
    Entry(CommandId::SaveMap)->trigger();

    // No discards what is in memory, so the 77 found afterwards must have come from the saved
    // file.
    prompter.AnswerMessage(DialogButton::No);
    prompter.AnswerOpen(path);
    Entry(CommandId::OpenMap)->trigger();
    const tTreeHandle sfx = GetNode(HandleOf(window->State().Session.WorldRoot.get()), "[sfxlist]");
    EXPECT_EQ(GetInt32(GetLeaf(sfx, "p2")), 77);
    EXPECT_EQ(window->State().Session.Document.ObjectsFileName, "w_fresh.bin");
    // Looks through the messages of the whole session, since a failed save or load could otherwise
    // be noticed only indirectly.
    for (const auto& shown : prompter.Shown()) EXPECT_EQ(shown.find("Error"), std::string::npos) << shown;
}

}  // namespace
}  // namespace quarnel

namespace quarnel {
namespace {

using StartUpFiles = testing::EditorWindowTest;

TEST_F(StartUpFiles, ReadsTheSimpleModelsAndLightingPresets) {
    Start();
    EXPECT_FALSE(window->State().Files.SimpleModels.List.empty());
    EXPECT_FALSE(window->State().Files.LightingPresets.empty());
}

TEST_F(StartUpFiles, ReadsTheUsersOwnPresetsAfterTheShippedOnes) {
    const std::string mine = "[Lighting]\nMine\n<Height>\n0 1 2 3\n#\n";
    // Written before Start, because the presets are read during start-up. The name is the line
    // after "[Lighting]", and the user's entries are appended to the shipped ones, so this one
    // must come last.
    WriteWholeFile(userFolder / "UserLighting.txt", tByteList(mine.begin(), mine.end()));
    Start();
    ASSERT_FALSE(window->State().Files.LightingPresets.empty());
    EXPECT_EQ(window->State().Files.LightingPresets.back().Name, "Mine");
}

TEST_F(StartUpFiles, ReloadSimpleModelsReadsTheChangedFileAgain) {
    Start();
    window->MapOpen();
    const std::size_t shipped = window->State().Files.SimpleModels.List.size();
    // More than one model is required first; otherwise a count of 1 after the reload could not
    // tell a replaced list from an unchanged one.
    ASSERT_GT(shipped, 1u);
    // One model with three vertices and one triangle that uses them as 0, 1 and 2. After the
    // reload the list must hold only this model, so the old entries have to be dropped and not
    // added to.
    const std::string one = "[Only]\n<Objects>\nAll\n<Colors>\n1,2,3\n<Vertices>\n0,0,0,0\n1,0,0,0\n0,1,0,0\n"
                            "<Triangles>\n0,1,2\n";
    WriteWholeFile(programFolder / "MapObj.txt", tByteList(one.begin(), one.end()));
    Entry(CommandId::ReloadSimpleModels)->trigger();
    ASSERT_EQ(window->State().Files.SimpleModels.List.size(), 1u);
    EXPECT_EQ(window->State().Files.SimpleModels.List[0].Triangles.size(), 1u);
}

TEST_F(StartUpFiles, AMissingMapObjFileIsReportedAndStartUpGoesOn) {
    Create();
    // Removed between the two start-up steps, which works because the file is read in InitEdit and
    // not in Create.
    std::filesystem::remove(programFolder / "MapObj.txt");
    prompter.AnswerMessage(DialogButton::Ok);
    window->InitEdit();
    ASSERT_EQ(prompter.Messages.size(), 1u);
    EXPECT_EQ(prompter.Messages[0].Caption, "Error");
    EXPECT_NE(prompter.Messages[0].Text.find("MapObj.txt"), std::string::npos);
    EXPECT_TRUE(window->State().EditorReady);
    // The lighting presets must still be loaded, so one unreadable file may not cut the rest of
    // start-up short.
    EXPECT_FALSE(window->State().Files.LightingPresets.empty());
}

}  // namespace
}  // namespace quarnel
