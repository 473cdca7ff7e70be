#pragma once
// File > "Recent maps": rebuilt from the settings each time it opens, one entry per package, newest
// first; a missing file is dropped with a console note (the rule lives in core/editor/recent_maps).

#include <QObject>
#include <functional>
#include <string>

class QMenu;

namespace quarnel {

class MessageSink;
class Settings;

class RecentMapsMenu : public QObject {
public:
    RecentMapsMenu(QMenu* menu, Settings& settings, MessageSink& sink, std::function<void(const std::string&)> open);

    // Fills the menu with the current list.
    void Rebuild();

private:
    QMenu* menu_;
    Settings& settings_;
    MessageSink& sink_;
    std::function<void(const std::string&)> open_;
};

}  // namespace quarnel
