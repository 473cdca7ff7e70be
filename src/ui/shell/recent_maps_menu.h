#pragma once
// File > "Recent maps": rebuilt from the settings each time it opens, one entry per package, newest
// first; a missing file is dropped with a console note (the rule lives in core/editor/recent_maps).

#include <QObject>
#include <functional>
#include <string>

#include "core/platform/message_sink.h"

class QMenu;

namespace quarnel {

class Settings;

class RecentMapsMenu : public QObject {
public:
    RecentMapsMenu(QMenu* menu, Settings& settings, MessageSink& sink, std::function<void(const std::string&)> open);

    // Fills the menu with the current list.
    void Rebuild();

private:
    // The console notes of the last rebuild, written once the menu has closed.
    void WriteNotes();

    QMenu* menu_;
    Settings& settings_;
    MessageSink& sink_;
    RecordingSink notes_;
    std::function<void(const std::string&)> open_;
};

}  // namespace quarnel
