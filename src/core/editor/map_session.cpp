/*
 * Runs commands on the map, feeds the history and delivers news of changes. Changed queues each
 * notice, and the queue goes out at once or, while a Batch lives, when the outermost one ends.
 * Run, Undo, Redo and GoTo close the open step before making their Batch, so that step is recorded
 * and in the history before they act on it.
 */
#include "core/editor/map_session.h"

namespace quarnel {

// Holds the listeners' news while a step runs, and tells them when the outermost step ends.
class MapSession::Batch {
public:
    // A depth instead of a flag, so batches can nest: the count goes 1, 2, 1, 0, and the news goes
    // out only at 0.
    explicit Batch(MapSession& session) : session_(session) { ++session_.batchDepth_; }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    ~Batch() {
        if (--session_.batchDepth_ == 0) session_.Flush();
    }

private:
    MapSession& session_;
};

MapSession::MapSession() = default;
MapSession::~MapSession() = default;

void MapSession::Run(std::unique_ptr<UndoCommand> command) {
    if (!command) return;
    CloseOpenStep();
    Batch batch(*this);
    command->Do(*this);
    // Pushed while the batch still lives, so the listeners are told when the history already holds
    // the step.
    History.Push(std::move(command));
}

void MapSession::Record(std::unique_ptr<UndoCommand> done) { History.Push(std::move(done)); }

bool MapSession::Undo() {
    CloseOpenStep();
    Batch batch(*this);
    return History.Undo(*this);
}

bool MapSession::Redo() {
    CloseOpenStep();
    Batch batch(*this);
    return History.Redo(*this);
}

void MapSession::GoTo(int index) {
    CloseOpenStep();
    Batch batch(*this);
    History.SetIndex(index, *this);
}

void MapSession::StartHistory() {
    open_.reset();
    History.Clear();
}

void MapSession::Changed(const tMapChange& change) {
    // Counted at once even when the news is held back, so a cache checked in the middle of a step
    // already sees that it is stale.
    ++revision_;
    pending_.push_back(change);
    if (batchDepth_ == 0) Flush();
}

void MapSession::ChangedEverything() {
    Batch batch(*this);
    Changed(tMapChange::Terrain());
    Changed(tMapChange::World());
    Changed(tMapChange::OfDocument());
    Changed(tMapChange::OfMissions());
}

void MapSession::Flush() {
    if (pending_.empty()) return;
    tMapChanges changes;
    // Emptying the queue before the calls lets a listener report a change of its own: it starts a
    // new list instead of growing the one being read.
    changes.swap(pending_);
    // A copy, so a listener may unsubscribe while being told.
    const auto listeners = listeners_;
    for (const auto& [id, listener] : listeners) listener(changes);
}

tListenerId MapSession::Subscribe(tMapListener listener) {
    listeners_.emplace_back(nextListener_, std::move(listener));
    return nextListener_++;
}

void MapSession::Unsubscribe(tListenerId id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void MapSession::OpenStep(std::unique_ptr<tOpenStep> step) {
    CloseOpenStep();
    open_ = std::move(step);
}

void MapSession::CloseOpenStep() {
    if (!open_) return;
    // Taken out first: closing may run code that asks for the open step.
    const std::unique_ptr<tOpenStep> step = std::move(open_);
    Record(step->Close(*this));
}

}  // namespace quarnel
