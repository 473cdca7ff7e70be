#pragma once
// The undo history of the map: a list of steps, each an UndoCommand that can do and undo itself, with
// the index of the next step to redo, a clean index for the "modified" state and a memory budget.
//
// Commands are pushed already done (the session runs Do first). A pushed command first drops the steps
// that could have been redone, then may merge into the step before it; the oldest steps are dropped
// while the history holds more memory than its budget (the newest step always stays).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/platform/settings.h"

namespace quarnel {

class MapSession;

class UndoCommand {
public:
    virtual ~UndoCommand() = default;
    // Do is also redo: it runs again after Undo. Both tell the session what they changed.
    virtual void Do(MapSession& session) = 0;
    virtual void Undo(MapSession& session) = 0;
    // Takes `next`, a done command pushed right after this one, into this step; true when it did, and
    // `next` is then dropped. The default never merges.
    virtual bool Merge(UndoCommand& next);
    // The bytes the step keeps alive (its saved values), for the memory budget.
    virtual std::size_t MemorySize() const = 0;
    // What the step did, as the Edit menu names it: "height stroke", "Crop...".
    virtual std::string Caption() const = 0;
};

// What an observer of the history is told; Index is the history's index after the event.
enum class tHistoryEventKind {
    Pushed,         // a new step at Index - 1; the steps that could have been redone are gone
    Merged,         // the step at Index - 1 took in a new command: its caption or size may differ
    Undone,         // one step undone
    Redone,         // one step redone
    DroppedOldest,  // Count oldest steps were dropped for the memory budget
    Cleared,        // the history is empty
    CleanChanged,   // the clean index moved
};

struct tHistoryEvent {
    tHistoryEventKind Kind = tHistoryEventKind::Cleared;
    int Index = 0;
    int Count = 0;
};

using tHistoryObserver = std::function<void(const tHistoryEvent&)>;

inline constexpr std::size_t kDefaultUndoMemoryMB = 512;
// The settings value (editor key) that holds the budget in megabytes.
inline constexpr const char* kUndoMemorySetting = "UndoMemoryMB";

// The budget in bytes that the editor key's UndoMemoryMB gives: a whole number of megabytes from 1 on;
// a missing or unreadable value gives the default.
std::size_t UndoMemoryBudget(const Settings& settings);

class UndoHistory {
public:
    UndoHistory();
    UndoHistory(const UndoHistory&) = delete;
    UndoHistory& operator=(const UndoHistory&) = delete;
    ~UndoHistory();

    // Records a done command. Nothing happens for a null one.
    void Push(std::unique_ptr<UndoCommand> done);
    // One step back or forward; false when there is none.
    bool Undo(MapSession& session);
    bool Redo(MapSession& session);
    // Steps back or forward until `index` (0 to Count()) is reached; out of range is clamped.
    void SetIndex(int index, MapSession& session);
    // Forgets every step: a map was opened, closed or created. The empty history is clean.
    void Clear();

    bool CanUndo() const { return index_ > 0; }
    bool CanRedo() const { return index_ < Count(); }
    // The caption of the step Undo or Redo would take; empty when there is none.
    std::string UndoCaption() const;
    std::string RedoCaption() const;
    // Steps held, and how many of them are done (the position between undo and redo).
    int Count() const { return static_cast<int>(steps_.size()); }
    int Index() const { return index_; }
    const UndoCommand& Step(int i) const { return *steps_.at(static_cast<std::size_t>(i)); }

    // The saved state: SetClean marks the current index; -1 when the saved state can no longer be
    // reached (its step was dropped or replaced by a new branch).
    void SetClean();
    bool IsClean() const { return clean_ == index_; }
    int CleanIndex() const { return clean_; }

    void SetMemoryBudget(std::size_t bytes);
    std::size_t MemoryBudget() const { return budget_; }
    std::size_t MemoryUsed() const;

    // Observers are told after every change of the list, the index or the clean index.
    std::uint64_t Observe(tHistoryObserver observer);
    void Unobserve(std::uint64_t id);

private:
    void Tell(tHistoryEventKind kind, int count = 0);
    void DropForBudget();

    std::vector<std::unique_ptr<UndoCommand>> steps_;
    int index_ = 0;
    int clean_ = 0;
    std::size_t budget_ = kDefaultUndoMemoryMB * 1024 * 1024;
    std::vector<std::pair<std::uint64_t, tHistoryObserver>> observers_;
    std::uint64_t nextObserver_ = 1;
};

}  // namespace quarnel
