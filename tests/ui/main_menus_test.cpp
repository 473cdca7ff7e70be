/*
 * Checks how menu entries, commands and handlers are tied together, without showing the window.
 * Entries go into menus by menu id, and handlers are then connected by command id, which is what
 * enables an entry. Two tests start from entries added by hand; the other two let BuildMainMenus
 * fill the bar for one feature set and check which entries exist or are visible.
 */
#include "ui/shell/main_menus.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <stdexcept>

#include "ui/shell/menu_layout.h"

namespace quarnel {
namespace {

struct MainMenusTest : ::testing::Test {
    QMainWindow window;
    // Declared after the window it points to, so it is destroyed first.
    MainMenus menus{&window};
};

TEST_F(MainMenusTest, AnEntryIsDisabledUntilItsCommandIsConnected) {
    menus.AddMenu(window.menuBar(), MenuId::File, QStringLiteral("&File"));
    QAction* entry = menus.AddEntry(MenuId::File, CommandId::NewMap, QStringLiteral("New map..."));
    EXPECT_FALSE(entry->isEnabled());
    int runs = 0;
    menus.OnTriggered(CommandId::NewMap, &window, [&runs] { ++runs; });
    EXPECT_TRUE(entry->isEnabled());
    entry->trigger();
    EXPECT_EQ(runs, 1);
}

TEST_F(MainMenusTest, ACheckEntryReportsItsStateAndAPlainEntryReportsFalse) {
    menus.AddMenu(window.menuBar(), MenuId::Editor, QStringLiteral("Editor"));
    QAction* check = menus.AddCheck(MenuId::Editor, CommandId::DrawDome, QStringLiteral("Draw dome"), true);
    QAction* plain = menus.AddEntry(MenuId::Editor, CommandId::SeaColor, QStringLiteral("Sea color..."));
    std::vector<bool> seen;
    menus.OnToggled(CommandId::DrawDome, &window, [&seen](bool on) { seen.push_back(on); });
    menus.OnToggled(CommandId::SeaColor, &window, [&seen](bool on) { seen.push_back(on); });
    // DrawDome starts checked, so its first trigger reports false and its second true; SeaColor
    // cannot be checked and reports false.
    check->trigger();
    plain->trigger();
    EXPECT_EQ(seen, (std::vector<bool>{false, false}));
    check->trigger();
    EXPECT_EQ(seen.back(), true);
}

TEST_F(MainMenusTest, CommandsAnotherBuildHasAreIgnoredAndACommandIsAddedOnce) {
    BuildMainMenus(menus, window.menuBar(), Features::Lite);
    EXPECT_EQ(menus.Action(CommandId::VisitorMode), nullptr);
    EXPECT_EQ(menus.Action(CommandId::ModelDebugger), nullptr);
    // Connecting to a command this build lacks must do nothing, so callers need not test for it
    // first.
    menus.OnTriggered(CommandId::VisitorMode, &window, [] { FAIL() << "not in the lite build"; });
    EXPECT_NE(menus.Action(CommandId::MissionObjectsEditable), nullptr);
    // BuildMainMenus has already added NewMap, so a second add throws.
    EXPECT_THROW(menus.AddEntry(MenuId::File, CommandId::NewMap, QStringLiteral("New map...")), std::logic_error);
}

TEST_F(MainMenusTest, MapItemsAreShownOnlyWhileAMapIsOpen) {
    BuildMainMenus(menus, window.menuBar(), Features::Full);
    menus.ShowMapItems(false);
    // The flag read here belongs to the menu's action, so it can be checked although the window is
    // never shown.
    EXPECT_FALSE(menus.Menu(MenuId::Terrain)->menuAction()->isVisible());
    EXPECT_FALSE(menus.Menu(MenuId::Import)->menuAction()->isVisible());
    EXPECT_FALSE(menus.Action(CommandId::SaveMap)->isVisible());
    EXPECT_TRUE(menus.Action(CommandId::OpenMap)->isVisible());
    EXPECT_TRUE(menus.Menu(MenuId::Help)->menuAction()->isVisible());
    menus.ShowMapItems(true);
    EXPECT_TRUE(menus.Menu(MenuId::Terrain)->menuAction()->isVisible());
    EXPECT_TRUE(menus.Action(CommandId::SaveMap)->isVisible());
}

}  // namespace
}  // namespace quarnel
