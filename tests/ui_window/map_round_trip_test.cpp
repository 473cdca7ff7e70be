// A user's session over an opened map: three strokes, a crop, automatic lighting, a deleted mission and a
// leaf edited in the tree view are seven steps; seven Ctrl+Z give back the map as it was opened (the saved
// package holds the same entries), seven Ctrl+Y the edited one.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QTreeWidget>
#include <map>
#include <string>

#include "core/editor/map_session.h"
#include "core/package/zip_archive.h"
#include "ui/terrain/heightbased_lighting_dialog.h"
#include "ui/terrain/reshape_dialogs.h"
#include "ui/treeedit/tree_view_window.h"
#include "ui/worldfile/missions_window.h"
#include "window_user.h"

namespace quarnel {
namespace {

// Every entry of a package by name, unpacked; the entries' dates are not compared.
std::map<std::string, tByteList> Entries(const std::filesystem::path& package) {
    // A package that does not open fails the test but does not stop this function: the ASSERT
    // macros need a function that returns void, and this one returns the entries.
    ZipReader zip = ZipReader::OpenFile(package);
    EXPECT_TRUE(zip.IsOpen()) << package;
    std::map<std::string, tByteList> entries;
    for (const std::string& name : zip.Names()) entries[name] = zip.Extract(name).value_or(tByteList{});
    return entries;
}

// The names come out sorted, since a std::map is walked in key order, so two packages that store
// the same entries in another order give equal lists.
std::vector<std::string> Names(const std::map<std::string, tByteList>& entries) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : entries) names.push_back(name);
    return names;
}

class MapRoundTrip : public testing::WindowUser {
protected:
    void SetUp() override {
        if (!StartWithView()) GTEST_SKIP() << "No OpenGL view on this platform; run under xvfb-run.";
    }

    MapSession& Session() { return window->State().Session; }

    // The file name is handed to the prompter before the command is triggered, so the answer is
    // there when the command asks. A failed ASSERT here returns from this helper only; the calling
    // test goes on.
    void SaveAs(const std::filesystem::path& package) {
        prompter.AnswerSave(package.string());
        Entry(CommandId::SaveMapAs)->trigger();
        ASSERT_TRUE(std::filesystem::exists(package));
    }

    // Types a digit at the end of the first field of the tree view that takes it, as a user would.
    void EditALeafInTheTreeView() {
        prompter.AnswerMessage(DialogButton::Ok);  // "Still continue?"
        Entry(CommandId::MapTreeView)->trigger();
        TTreeViewWindow& tree = *window->MapTreeWindow();
        ASSERT_TRUE(tree.isVisible());
        // Each item is made current before the panel is searched, and the fields are looked up
        // anew for each one. The first enabled field ends the search, so exactly one leaf is
        // edited.
        for (QTreeWidgetItemIterator it(tree.TreeView()); *it != nullptr; ++it) {
            tree.TreeView()->setCurrentItem(*it);
            for (QLineEdit* field : tree.LeafPanel()->findChildren<QLineEdit*>()) {
                if (!field->isEnabled()) continue;
                field->setFocus();
                QApplication::setActiveWindow(&tree);
                // The cursor goes to the end with nothing selected, so the digit is appended to
                // the text instead of replacing it.
                field->end(false);
                QTest::keyClicks(field, QStringLiteral("7"));
                tree.hide();
                return;
            }
        }
        FAIL() << "no leaf to edit";
    }

    testing::TempFolder maps;
};

TEST_F(MapRoundTrip, EveryUndoneStepGivesBackTheOpenedMapAndEveryRedoneOneTheEditedMap) {
    // A map package as the user had saved it, opened again.
    CreateNewMap("roundtrip");
    const std::filesystem::path original = maps / "original.gck";
    SaveAs(original);
    prompter.AnswerMessage(DialogButton::No);  // "Save map before closing?"
    prompter.AnswerOpen(original.string());
    Entry(CommandId::OpenMap)->trigger();
    ASSERT_TRUE(Session().Document.IsOpen);
    ASSERT_EQ(Session().History.Count(), 0) << "an opened map starts an empty history";
    // A mission to delete later.
    window->MissionsWindow()->NewMissionClick();
    // Read after the mission is made, so the seven steps are counted from here, whatever the index
    // is by now.
    const int opened = Session().History.Index();

    LookAcrossTheTerrain(0.3f);
    window->State().Tools.BrushSize = 4;
    window->State().Tools.CurrentHeight = 600;
    Entry(CommandId::HeightMode)->trigger();
    // Lets the mode switch settle before the view's size is read for the stroke positions below.
    QApplication::processEvents();
    const QPoint centre(view->width() / 2, view->height() / 2);
    Stroke(centre + QPoint(-80, 40), 24);
    Stroke(centre, 24);
    Stroke(centre + QPoint(60, 80), 24);
    ASSERT_EQ(Session().History.Index(), opened + 3);

    // Queued before the command, because the crop dialog is modal: the trigger below comes back
    // only once it is closed, and the timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, [] {
        auto* crop = qobject_cast<TEdgesDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(crop, nullptr);
        for (int edge = 0; edge < 4; ++edge) crop->Field(edge)->setText(QStringLiteral("3"));
        crop->OkClick();
    });
    Entry(CommandId::Crop)->trigger();
    EXPECT_EQ(Entry(CommandId::Undo)->text(), QStringLiteral("Undo Crop..."));

    Entry(CommandId::AutomaticLighting)->trigger();
    window->LightingWindow()->AutoApplyBox()->setChecked(true);
    window->LightingWindow()->hide();
    EXPECT_EQ(Entry(CommandId::Undo)->text(), QStringLiteral("Undo Automatic lighting..."));

    TForm11& missions = *window->MissionsWindow();
    missions.List()->setCurrentRow(1);
    missions.DeleteMissionClick();
    EXPECT_TRUE(Session().Missions.Missions.empty());

    EditALeafInTheTreeView();
    // Only the start of the text is checked, as the rest depends on which leaf the search came
    // upon.
    EXPECT_TRUE(Entry(CommandId::Undo)->text().startsWith(QStringLiteral("Undo edit ")))
        << Entry(CommandId::Undo)->text().toStdString();
    // The seven key presses below rely on this count: 3 strokes + 1 + 1 + 1 + 1 = 7.
    ASSERT_EQ(Session().History.Index(), opened + 7) << "three strokes, crop, lighting, mission, leaf";
    const std::filesystem::path edited = maps / "edited.gck";
    SaveAs(edited);

    for (int i = 0; i < 7; ++i) Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Session().History.Index(), opened);
    EXPECT_EQ(Session().Missions.Missions.size(), 1u) << "the deleted mission is back";
    const std::filesystem::path undone = maps / "undone.gck";
    SaveAs(undone);
    const auto before = Entries(original);
    const auto after = Entries(undone);
    // The loop below walks the opened map's names alone, so an entry only the undone package has
    // shows up here.
    EXPECT_EQ(Names(after), Names(before));
    for (const auto& [name, bytes] : before) EXPECT_TRUE(after.at(name) == bytes) << name << " differs";

    // The undone map has just been saved, so this also shows that saving leaves the redo steps in
    // place.
    for (int i = 0; i < 7; ++i) Press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Session().History.Index(), opened + 7);
    EXPECT_TRUE(Session().Missions.Missions.empty());
    const std::filesystem::path redone = maps / "redone.gck";
    SaveAs(redone);
    const auto editedEntries = Entries(edited);
    const auto redoneEntries = Entries(redone);
    EXPECT_EQ(Names(redoneEntries), Names(editedEntries));
    for (const auto& [name, bytes] : editedEntries) {
        EXPECT_TRUE(redoneEntries.at(name) == bytes) << name << " differs";
    }
    // Without this, edits that never reached the package would let both comparisons above pass
    // with nothing undone or redone.
    EXPECT_NE(Entries(edited), Entries(original)) << "the edits changed the package";
}

}  // namespace
}  // namespace quarnel
