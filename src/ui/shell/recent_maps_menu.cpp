#include "ui/shell/recent_maps_menu.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTimer>
#include <utility>

#include "core/editor/recent_maps.h"

namespace quarnel {

RecentMapsMenu::RecentMapsMenu(QMenu* menu, Settings& settings, MessageSink& sink,
                               std::function<void(const std::string&)> open)
    : QObject(menu), menu_(menu), settings_(settings), sink_(sink), open_(std::move(open)) {
    connect(menu_, &QMenu::aboutToShow, this, &RecentMapsMenu::Rebuild);
    // The console shows itself when written to; a window shown while the submenu pops up closes the
    // menus under it, so the notes wait until the menu is gone.
    connect(menu_, &QMenu::aboutToHide, this, [this] {
        QTimer::singleShot(0, this, [this] { WriteNotes(); });
    });
}

void RecentMapsMenu::WriteNotes() {
    const std::vector<std::string> notes = std::exchange(notes_.Messages, {});
    for (const std::string& note : notes) sink_.WriteMessage(note);
}

void RecentMapsMenu::Rebuild() {
    menu_->clear();
    const std::vector<std::string> paths = RecentMapsForMenu(settings_, notes_);
    int number = 0;
    for (const std::string& path : paths) {
        // Paths are file-system names; a '&' in them is no accelerator mark.
        QString shown = QFile::decodeName(QByteArray::fromStdString(path));
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* action = menu_->addAction(QStringLiteral("&%1 %2").arg(++number).arg(shown));
        connect(action, &QAction::triggered, this, [this, path] { open_(path); });
    }
    if (paths.empty()) menu_->addAction(QStringLiteral("(none)"))->setEnabled(false);
}

}  // namespace quarnel
