#pragma once
// "Undo <step>" and "Redo <step>" of the "Edit" menu follow the map's history: each names the step it
// takes and is disabled when there is none. Both run through the command runner.

#include <QObject>
#include <cstdint>

namespace quarnel {

class CommandRunner;
class MainMenus;
class MapSession;

class HistoryMenu : public QObject {
public:
    HistoryMenu(MainMenus& menus, MapSession& session, CommandRunner& runner, QObject* parent);
    ~HistoryMenu() override;

    // Shows the history's captions and states.
    void Refresh();

private:
    MainMenus& menus_;
    MapSession& session_;
    std::uint64_t observer_ = 0;
};

}  // namespace quarnel
