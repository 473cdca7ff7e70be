/*
 * Keeps the Undo and Redo entries in line with the session's history. A triggered entry runs its
 * step through the command runner, and the history's events come back through an observer that
 * calls Refresh.
 */
#include "ui/shell/history_menu.h"

#include <QAction>
#include <string>

#include "core/editor/map_session.h"
#include "ui/platform/qt_text.h"
#include "ui/shell/command_runner.h"
#include "ui/shell/main_menus.h"

namespace quarnel {

namespace {

// "Undo" alone when there is no step, else "Undo " and the step's name (an ampersand is no mnemonic).
void ShowStep(QAction* entry, const char* verb, bool possible, const std::string& step) {
    if (entry == nullptr) return;
    QString caption = QString::fromLatin1(verb);
    if (possible && !step.empty()) {
        // Doubling keeps the ampersand visible: the step "Cut & paste" is set as "Undo Cut &&
        // paste" and shown with a single one.
        caption += QLatin1Char(' ') + ToQt(step).replace(QLatin1Char('&'), QStringLiteral("&&"));
    }
    entry->setText(caption);
    entry->setEnabled(possible);
}

}  // namespace

HistoryMenu::HistoryMenu(MainMenus& menus, MapSession& session, CommandRunner& runner, QObject* parent)
    : QObject(parent), menus_(menus), session_(session) {
    menus_.OnTriggered(CommandId::Undo, this, [this, &runner] { runner.Run([this] { session_.Undo(); }); });
    menus_.OnTriggered(CommandId::Redo, this, [this, &runner] { runner.Run([this] { session_.Redo(); }); });
    observer_ = session_.History.Observe([this](const tHistoryEvent&) { Refresh(); });
    // OnTriggered has just enabled both entries, so the real state must be set after it, without
    // waiting for the first event.
    Refresh();
}

// The observer captures this object and must not outlive it; the session must therefore still
// exist here.
HistoryMenu::~HistoryMenu() { session_.History.Unobserve(observer_); }

void HistoryMenu::Refresh() {
    const UndoHistory& history = session_.History;
    ShowStep(menus_.Action(CommandId::Undo), "Undo", history.CanUndo(), history.UndoCaption());
    ShowStep(menus_.Action(CommandId::Redo), "Redo", history.CanRedo(), history.RedoCaption());
}

}  // namespace quarnel
