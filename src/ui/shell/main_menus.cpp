/*
 * Builds the menus and keeps two lookup tables, from identifier to menu and to entry, which all
 * later access goes through. Menus must be added before their entries, and entries before their
 * commands are connected. Items marked as map-only are also collected in one list, so that
 * ShowMapItems can switch them together.
 */
#include "ui/shell/main_menus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <stdexcept>

namespace quarnel {

QMenu* MainMenus::AddMenu(QMenuBar* bar, MenuId id, const QString& caption, bool mapOnly) {
    QMenu* menu = bar->addMenu(caption);
    menus_[id] = menu;
    // A menu is shown or hidden through its action, so it can share the list with entries and
    // separators.
    if (mapOnly) mapOnly_.push_back(menu->menuAction());
    return menu;
}

QMenu* MainMenus::AddSubmenu(MenuId parent, MenuId id, const QString& caption, bool mapOnly) {
    // The parent menu must already have been added, as Menu returns nullptr for an unknown
    // identifier.
    QMenu* menu = Menu(parent)->addMenu(caption);
    menus_[id] = menu;
    if (mapOnly) mapOnly_.push_back(menu->menuAction());
    return menu;
}

QMenu* MainMenus::AddPopup(MenuId id) {
    auto* menu = new QMenu(owner_);
    menus_[id] = menu;
    return menu;
}

QAction* MainMenus::AddEntry(MenuId menu, CommandId id, const QString& caption, const QKeySequence& key,
                             bool mapOnly) {
    // Checked before the action is created, so a duplicate leaves the menu unchanged.
    if (actions_.contains(id)) throw std::logic_error("a menu command was added twice");
    QAction* entry = Menu(menu)->addAction(caption);
    if (!key.isEmpty()) entry->setShortcut(key);
    entry->setEnabled(false);
    actions_[id] = entry;
    if (mapOnly) mapOnly_.push_back(entry);
    return entry;
}

QAction* MainMenus::AddCheck(MenuId menu, CommandId id, const QString& caption, bool checked,
                             const QKeySequence& key) {
    // The map-only flag is not passed, so check entries are not hidden by ShowMapItems themselves.
    QAction* entry = AddEntry(menu, id, caption, key);
    entry->setCheckable(true);
    entry->setChecked(checked);
    // A check entry without a command still toggles, as the menus have always done.
    entry->setEnabled(true);
    return entry;
}

void MainMenus::AddSeparator(MenuId menu, bool mapOnly) {
    QAction* separator = Menu(menu)->addSeparator();
    // A separator is hidden along with its group, so no stray line remains.
    if (mapOnly) mapOnly_.push_back(separator);
}

QAction* MainMenus::Action(CommandId id) const {
    const auto found = actions_.find(id);
    return found == actions_.end() ? nullptr : found->second;
}

QMenu* MainMenus::Menu(MenuId id) const {
    const auto found = menus_.find(id);
    return found == menus_.end() ? nullptr : found->second;
}

void MainMenus::OnTriggered(CommandId id, QObject* context, std::function<void()> command) {
    QAction* entry = Action(id);
    if (entry == nullptr) return;
    entry->setEnabled(true);
    // Calling this again for the same entry adds a second command and does not replace the first.
    QObject::connect(entry, &QAction::triggered, context, [command = std::move(command)] { command(); });
}

void MainMenus::OnToggled(CommandId id, QObject* context, std::function<void(bool)> command) {
    QAction* entry = Action(id);
    if (entry == nullptr) return;
    entry->setEnabled(true);
    if (entry->isCheckable()) {
        // toggled also fires when code changes the check state, so the command follows setChecked
        // as well as clicks.
        QObject::connect(entry, &QAction::toggled, context, [command = std::move(command)](bool on) { command(on); });
    } else {
        QObject::connect(entry, &QAction::triggered, context, [command = std::move(command)] { command(false); });
    }
}

void MainMenus::ShowMapItems(bool open) {
    // Changes visibility only, not the enabled state. Until the first call the items stay visible.
    for (QAction* item : mapOnly_) item->setVisible(open);
}

}  // namespace quarnel
