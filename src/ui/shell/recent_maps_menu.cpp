#include "ui/shell/recent_maps_menu.h"

#include <memory>

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTimer>

#include "core/editor/recent_maps.h"
#include "core/platform/message_sink.h"

namespace quarnel {

RecentMapsMenu::RecentMapsMenu(QMenu* menu, Settings& settings, MessageSink& sink,
                               std::function<void(const std::string&)> open)
    : QObject(menu), menu_(menu), settings_(settings), sink_(sink), open_(std::move(open)) {
    connect(menu_, &QMenu::aboutToShow, this, &RecentMapsMenu::Rebuild);
}

void RecentMapsMenu::Rebuild() {
    menu_->clear();
    // The console shows itself for each note; doing that while Qt pops this submenu up closes the menus under
    // it and crashes, so the notes go out once the popup is done.
    auto notes = std::make_shared<RecordingSink>();
    const std::vector<std::string> paths = RecentMapsForMenu(settings_, *notes);
    if (!notes->Messages.empty()) {
        QTimer::singleShot(0, this, [this, notes] {
            for (const std::string& note : notes->Messages) sink_.WriteMessage(note);
        });
    }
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
