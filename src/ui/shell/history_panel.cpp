#include "ui/shell/history_panel.h"

#include <QTimer>
#include <QUndoCommand>
#include <QUndoStack>
#include <QUndoView>

#include "core/editor/map_session.h"
#include "ui/platform/qt_text.h"
#include "ui/shell/command_runner.h"

namespace quarnel {

namespace {

// One step of the core's history as the stack shows it.
class MirroredStep : public QUndoCommand {
public:
    // A merging mirror only renames the step before it (the core merged a command into it).
    MirroredStep(HistoryPanel& panel, const std::string& caption, bool merging)
        : panel_(panel), merging_(merging) {
        setText(ToQt(caption));
    }
    int id() const override { return 1; }
    bool mergeWith(const QUndoCommand* other) override {
        if (!static_cast<const MirroredStep*>(other)->merging_) return false;
        setText(other->text());
        return true;
    }
    void undo() override {
        if (!panel_.Mirroring()) panel_.StepCore(true);
    }
    void redo() override {
        if (!panel_.Mirroring()) panel_.StepCore(false);
    }

private:
    HistoryPanel& panel_;
    bool merging_;
};

}  // namespace

HistoryPanel::HistoryPanel(MapSession& session, CommandRunner& runner, QWidget* parent)
    : QDockWidget(QStringLiteral("History"), parent), session_(session), runner_(runner) {
    setObjectName(QStringLiteral("History"));
    stack_ = new QUndoStack(this);
    view_ = new QUndoView(stack_);
    view_->setEmptyLabel(QStringLiteral("<opened>"));
    setWidget(view_);
    observer_ = session_.History.Observe([this](const tHistoryEvent& event) {
        if (stepping_) return;
        mirroring_ = true;
        const UndoHistory& history = session_.History;
        switch (event.Kind) {
            case tHistoryEventKind::Pushed:
                stack_->push(new MirroredStep(*this, history.Step(event.Index - 1).Caption(), false));
                break;
            case tHistoryEventKind::Merged:
                stack_->push(new MirroredStep(*this, history.Step(event.Index - 1).Caption(), true));
                break;
            case tHistoryEventKind::Undone:
            case tHistoryEventKind::Redone:
                stack_->setIndex(event.Index);
                break;
            case tHistoryEventKind::DroppedOldest:
            case tHistoryEventKind::Cleared:
                Rebuild();
                break;
            case tHistoryEventKind::CleanChanged:
                break;
        }
        mirroring_ = false;
    });
    // A core step that failed leaves the core elsewhere than the stack: show the core's place again.
    connect(stack_, &QUndoStack::indexChanged, this, [this](int index) {
        if (mirroring_ || index == session_.History.Index()) return;
        QTimer::singleShot(0, this, [this] {
            mirroring_ = true;
            Rebuild();
            mirroring_ = false;
        });
    });
    Rebuild();
}

HistoryPanel::~HistoryPanel() {
    session_.History.Unobserve(observer_);
    // The stack, a child, is cleared after this panel has stopped being one: it must not call back.
    stack_->disconnect(this);
}

void HistoryPanel::StepCore(bool undo) {
    stepping_ = true;
    runner_.Run([this, undo] { undo ? session_.Undo() : session_.Redo(); });
    stepping_ = false;
}

void HistoryPanel::Rebuild() {
    const bool was = mirroring_;
    mirroring_ = true;
    const UndoHistory& history = session_.History;
    stack_->clear();
    for (int i = 0; i < history.Count(); ++i) stack_->push(new MirroredStep(*this, history.Step(i).Caption(), false));
    stack_->setIndex(history.Index());
    mirroring_ = was;
}

}  // namespace quarnel
