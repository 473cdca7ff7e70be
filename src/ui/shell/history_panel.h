#pragma once
// The dockable "History" panel: Qt's undo view over a QUndoStack that mirrors the map's history. The
// mirror's commands do nothing when they are pushed (the core already did the step); choosing a row in
// the view undoes or redoes the core's steps up to it.

#include <QDockWidget>
#include <cstdint>

class QUndoStack;
class QUndoView;

namespace quarnel {

class CommandRunner;
class MapSession;

class HistoryPanel : public QDockWidget {
public:
    HistoryPanel(MapSession& session, CommandRunner& runner, QWidget* parent);
    ~HistoryPanel() override;

    QUndoStack& Stack() const { return *stack_; }
    QUndoView& View() const { return *view_; }

    // Called by the mirror's commands when the view moves the stack: one core step back or forward.
    void StepCore(bool undo);
    bool Mirroring() const { return mirroring_; }

private:
    // Makes the stack hold the core history's steps and index again.
    void Rebuild();

    MapSession& session_;
    CommandRunner& runner_;
    QUndoStack* stack_;
    QUndoView* view_;
    std::uint64_t observer_ = 0;
    bool mirroring_ = false;  // the stack follows the core: its commands do nothing
    bool stepping_ = false;   // the core follows the stack: the core's events are no news
};

}  // namespace quarnel
