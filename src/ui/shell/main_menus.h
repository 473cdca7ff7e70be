#pragma once
// The main window's menus: every entry made once, with its caption, keys and check, and found again by
// its command identifier. An entry is disabled until a command is connected to it.

#include <QKeySequence>
#include <QString>
#include <functional>
#include <map>
#include <vector>

#include "ui/shell/command_id.h"

class QAction;
class QMenu;
class QMenuBar;
class QObject;
class QWidget;

namespace quarnel {

class MainMenus {
public:
    // Menus that belong to no bar (the popups) are children of `owner`.
    explicit MainMenus(QWidget* owner) : owner_(owner) {}

    // Building, in the order shown. `mapOnly` items are visible only while a map is open.
    QMenu* AddMenu(QMenuBar* bar, MenuId id, const QString& caption, bool mapOnly = false);
    QMenu* AddSubmenu(MenuId parent, MenuId id, const QString& caption, bool mapOnly = false);
    QMenu* AddPopup(MenuId id);
    QAction* AddEntry(MenuId menu, CommandId id, const QString& caption, const QKeySequence& key = {},
                      bool mapOnly = false);
    QAction* AddCheck(MenuId menu, CommandId id, const QString& caption, bool checked, const QKeySequence& key = {});
    void AddSeparator(MenuId menu, bool mapOnly = false);

    // The entry or menu; nullptr when this build configuration has none.
    QAction* Action(CommandId id) const;
    QMenu* Menu(MenuId id) const;

    // Connects the command of an entry and enables it; nothing happens for an entry this build lacks.
    // `context` ends the connection when it goes.
    void OnTriggered(CommandId id, QObject* context, std::function<void()> command);
    // A check entry's new state; a plain entry reports false.
    void OnToggled(CommandId id, QObject* context, std::function<void(bool)> command);

    // Shows or hides the items that need an open map.
    void ShowMapItems(bool open);

private:
    QWidget* owner_;
    std::map<CommandId, QAction*> actions_;
    std::map<MenuId, QMenu*> menus_;
    std::vector<QAction*> mapOnly_;
};

}  // namespace quarnel
