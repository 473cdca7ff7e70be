#pragma once
// The map session: the one owner of the open map's data (document, terrain grid and header, world tree,
// missions), its undo history, a revision counter and the listeners that are told what changed.
//
// Changes go through the session: a command runs with Run (done, recorded, then the listeners are told),
// Undo and Redo step through the history, and code that changes the data directly (opening a map, a
// live brush stroke) calls Changed afterwards. Listeners are told once per step, with every change of
// the step in order; changes made while a step runs are held until it ends.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/data/tree_manager.h"
#include "core/editor/map_change.h"
#include "core/package/map_document.h"
#include "core/editor/undo_history.h"
#include "core/terrain/tmap.h"
#include "core/worldfile/missions.h"

namespace quarnel {

// A step built over several calls, such as a brush stroke from press to release or an object drag: the
// data changes as it goes (each change told through Changed), and Close hands over the finished step.
class tOpenStep {
public:
    virtual ~tOpenStep() = default;
    // The finished step, already done; null when nothing changed.
    virtual std::unique_ptr<UndoCommand> Close(MapSession& session) = 0;
};

class MapSession {
public:
    MapSession();
    MapSession(const MapSession&) = delete;
    MapSession& operator=(const MapSession&) = delete;
    ~MapSession();

    tMapDocument Document;
    TMap Terrain;
    tGTIHeader TerrainHeader = tGTIHeader::Default();
    tTree WorldRoot;
    tMissions Missions;
    UndoHistory History;

    // Does `command`, records it and tells the listeners. An open step is closed first. A command whose
    // Do throws is not recorded; the listeners still hear what it changed before, and the error goes on.
    void Run(std::unique_ptr<UndoCommand> command);
    // Records a command that is already done; its changes were told when they were made.
    void Record(std::unique_ptr<UndoCommand> done);
    // One step back or forward (an open step is closed first); false when there is none.
    bool Undo();
    bool Redo();
    // Undoes or redoes until the history's index is `index`.
    void GoTo(int index);
    // An empty history, for a map just opened, closed or created; an open step is dropped unrecorded.
    void StartHistory();

    // Tells the listeners about a change (at once, or at the end of the running step).
    void Changed(const tMapChange& change);
    // Tells them, in one batch, that everything may have been replaced: terrain, world tree, document and
    // missions (a map opened, closed or created).
    void ChangedEverything();
    // Counts every change told; a cache built at one revision is current while it stays the same.
    std::uint64_t Revision() const { return revision_; }
    // Whether a command, an undo or a redo is running: edits it causes are not new steps.
    bool Busy() const { return batchDepth_ > 0; }
    // A new number for a series of edits that merge into one step (the keystrokes of one field visit).
    std::uint64_t NewSeries() { return ++series_; }

    tListenerId Subscribe(tMapListener listener);
    void Unsubscribe(tListenerId id);

    // Starts a step built over several calls; one already open is closed first.
    void OpenStep(std::unique_ptr<tOpenStep> step);
    tOpenStep* CurrentOpenStep() const { return open_.get(); }
    // Records the open step, if any.
    void CloseOpenStep();

private:
    class Batch;
    void Flush();

    std::vector<std::pair<tListenerId, tMapListener>> listeners_;
    tListenerId nextListener_ = 1;
    tMapChanges pending_;
    int batchDepth_ = 0;
    std::uint64_t revision_ = 0;
    std::uint64_t series_ = 0;
    std::unique_ptr<tOpenStep> open_;
};

// Unsubscribes when it goes away.
class tMapSubscription {
public:
    tMapSubscription() = default;
    tMapSubscription(MapSession& session, tMapListener listener)
        : session_(&session), id_(session.Subscribe(std::move(listener))) {}
    tMapSubscription(const tMapSubscription&) = delete;
    tMapSubscription& operator=(const tMapSubscription&) = delete;
    ~tMapSubscription() {
        if (session_ != nullptr) session_->Unsubscribe(id_);
    }

private:
    MapSession* session_ = nullptr;
    tListenerId id_ = 0;
};

}  // namespace quarnel
