// File > "Recent maps" as a user meets it: the packages saved show newest first, a deleted one drops out
// with a console note, and an entry opens its package.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QTest>
#include <filesystem>

#include "editor_fixture.h"

namespace quarnel::testing {
namespace {

using RecentMapsMenuTest = EditorWindowTest;

// Emitting aboutToShow by hand makes the menu refill itself as it would before popping up, without
// opening a window. A disabled entry is marked with a leading "-", so "-(none)" means a greyed
// placeholder and not a package of that name.
std::vector<QString> Shown(QMenu* menu) {
    emit menu->aboutToShow();
    std::vector<QString> captions;
    for (QAction* action : menu->actions()) captions.push_back(action->isEnabled() ? action->text() : "-" + action->text());
    return captions;
}

TEST_F(RecentMapsMenuTest, ListsTheSavedPackagesNewestFirstAndOpensThem) {
    Start();
    QMenu* recent = window->Menus().Menu(MenuId::RecentMaps);
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(Shown(recent), (std::vector<QString>{"-(none)"}));

    TempFolder maps;
    const std::string a = (maps / "a.gck").string();
    const std::string b = (maps / "b & c.gck").string();
    // The ampersand in the name is deliberate: Qt reads a single "&" in a caption as a mnemonic
    // mark, so the entry has to show "b && c.gck", while the stored setting keeps the plain path.
    CreateNewMap("first");
    prompter.AnswerSave(a);
    Entry(CommandId::SaveMap)->trigger();
    prompter.AnswerSave(b);
    Entry(CommandId::SaveMapAs)->trigger();
    EXPECT_EQ(Shown(recent), (std::vector<QString>{QString::fromStdString("&1 " + maps.Path().string() + "/b && c.gck"),
                                                   QString::fromStdString("&2 " + a)}));
    EXPECT_EQ(settings.Read(SettingsKey::Editor, "RecentMap1"), b);

    prompter.AnswerMessage(DialogButton::No);  // "Save map before closing?"
    // Index 1 is the older package, a. Opening it swaps the order, so b is second in the list when
    // its file is removed below.
    recent->actions()[1]->trigger();
    EXPECT_EQ(window->windowTitle(), QString::fromStdString("Quarnel 5.4 - " + a));
    EXPECT_EQ(settings.Read(SettingsKey::Editor, "RecentMap1"), a) << "opening makes it the newest";

    std::filesystem::remove(b);
    console.hide();
    EXPECT_EQ(Shown(recent), (std::vector<QString>{QString::fromStdString("&1 " + a)}));
    // The console must not pop up while the submenu is shown: that closes the menus (and crashed in Qt's popup).
    EXPECT_FALSE(console.isVisible());
    QCoreApplication::processEvents();
    EXPECT_FALSE(console.isVisible()) << "nor while it is up";
    // The menu was never really popped up here, so its closing is signalled by hand as well; the
    // note then needs a turn of the event loop to arrive.
    emit recent->aboutToHide();  // the note follows once the menu has closed
    QCoreApplication::processEvents();
    EXPECT_TRUE(console.PlainText().contains(QString::fromStdString("Recent map " + b + " no longer exists")));
}

// Same case as above with menus that really pop up, so that anything closing them early is
// noticed.
TEST_F(RecentMapsMenuTest, APackageGoneWhileTheSubmenuPopsUpIsDroppedAndNotedAfterTheMenuCloses) {
    Start();
    TempFolder maps;
    const std::string a = (maps / "a.gck").string();
    const std::string b = (maps / "b.gck").string();
    CreateNewMap("first");
    prompter.AnswerSave(a);
    Entry(CommandId::SaveMap)->trigger();
    prompter.AnswerSave(b);
    Entry(CommandId::SaveMapAs)->trigger();
    std::filesystem::remove(b);
    console.hide();

    window->show();
    QMenu* recent = window->Menus().Menu(MenuId::RecentMaps);
    QMenu* file = window->Menus().Menu(MenuId::File);
    file->popup(window->mapToGlobal(QPoint(0, 0)));
    QTest::qWait(50);
    file->setActiveAction(recent->menuAction());
    // The submenu opens from a timer after its entry becomes active, so the event loop has to run
    // before its visibility is checked.
    QTest::qWait(400);
    EXPECT_TRUE(recent->isVisible()) << "the submenu stays up";
    // The entries are read directly because Shown() would emit aboutToShow a second time and
    // refill the menu under test.
    std::vector<QString> captions;
    for (QAction* action : recent->actions()) captions.push_back(action->text());
    EXPECT_EQ(captions, (std::vector<QString>{QString::fromStdString("&1 " + a)}));
    EXPECT_FALSE(console.PlainText().contains("no longer exists")) << "no console while the menu is up";

    file->hide();
    QTest::qWait(50);
    EXPECT_TRUE(console.PlainText().contains(QString::fromStdString("Recent map " + b + " no longer exists")));
}

}  // namespace
}  // namespace quarnel::testing
