#pragma once
// The missions window: the list of missions in memory and the choice of the active one.

#include <QWidget>
#include <functional>
#include <random>

#include "core/editor/editor_state.h"
#include "core/platform/prompter.h"

class QListWidget;
class QMenu;
class QAction;

namespace quarnel {

class TTreeViewWindow;

class TForm11 : public QWidget {
    Q_OBJECT
public:
    TForm11(EditorState& state, Prompter& prompter, TTreeViewWindow& missionTree, QWidget* parent = nullptr);

    void RefreshViews();
    void RefreshListbox();
    // Runs on a double click: the main window's "Mission objects tree view...".
    std::function<void()> OpenMissionTree;

    QListWidget* List() const { return list_; }
    // Runs what opening the pop-up menu does, then returns the menu.
    QMenu* PreparePopup();
    void NewMissionClick();
    void ImportMissionClick();
    void DeleteMissionClick();
    void ListClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<int> SelectedLine() const;

    EditorState& state_;
    Prompter& prompter_;
    TTreeViewWindow& missionTree_;
    QListWidget* list_;
    QMenu* popup_;
    QAction* separator_;
    QAction* export_;
    QAction* delete_;
    // After an undo or redo changed the missions: the list again, with the current mission chosen.
    void ShowMissionsChanged();

    bool refilling_ = false;  // the list's own changes while it is refilled are no user choice
    bool acting_ = false;     // this window's own command is changing the missions
    std::mt19937 random_{std::random_device{}()};
    tMapSubscription changes_;
};

}  // namespace quarnel
