/*
 * Keeps the steps in one list split by index_: those before it are done, those from it on can be
 * redone. A change is made first and told to the observers afterwards, so they see the new state.
 * Push and SetMemoryBudget end in DropForBudget, which takes steps off the front and shifts both
 * index_ and clean_ to match.
 */
#include "core/editor/undo_history.h"

#include <algorithm>

#include "core/base/text.h"

namespace quarnel {

std::size_t UndoMemoryBudget(const Settings& settings) {
    constexpr std::size_t kMegabyte = 1024 * 1024;
    std::size_t megabytes = kDefaultUndoMemoryMB;
    // A value outside 1 to 2^30 gives the default; it is not clamped to the nearer end. The
    // largest one makes 2^30 * 2^20 = 2^50 bytes.
    if (const auto text = settings.Read(SettingsKey::Editor, kUndoMemorySetting)) {
        // Capped so that the byte count cannot overflow.
        if (const auto value = ParseInteger(*text); value && *value >= 1 && *value <= (std::int64_t{1} << 30)) {
            megabytes = static_cast<std::size_t>(*value);
        }
    }
    return megabytes * kMegabyte;
}

bool UndoCommand::Merge(UndoCommand&) { return false; }

UndoHistory::UndoHistory() = default;
UndoHistory::~UndoHistory() = default;

void UndoHistory::Push(std::unique_ptr<UndoCommand> done) {
    if (!done) return;
    if (index_ < Count()) {
        // With 5 steps, index_ 2 and clean_ 4, steps 2 to 4 go and clean_ becomes -1; a clean_ of
        // 2 or less survives.
        steps_.resize(static_cast<std::size_t>(index_));
        // The saved state was on the branch just dropped.
        if (clean_ > index_) clean_ = -1;
    }
    // A merge into the saved step would make the saved state unreachable.
    if (index_ > 0 && clean_ != index_ && steps_.back()->Merge(*done)) {
        // index_ stays, as no step was added, but the merged step may have grown, so the budget is
        // checked here too.
        Tell(tHistoryEventKind::Merged);
        DropForBudget();
        return;
    }
    steps_.push_back(std::move(done));
    ++index_;
    Tell(tHistoryEventKind::Pushed);
    DropForBudget();
}

bool UndoHistory::Undo(MapSession& session) {
    if (!CanUndo()) return false;
    // index_ moves only after the step has run, so an exception from it leaves the step counted as
    // done.
    steps_[static_cast<std::size_t>(index_ - 1)]->Undo(session);
    --index_;
    Tell(tHistoryEventKind::Undone);
    return true;
}

bool UndoHistory::Redo(MapSession& session) {
    if (!CanRedo()) return false;
    steps_[static_cast<std::size_t>(index_)]->Do(session);
    ++index_;
    Tell(tHistoryEventKind::Redone);
    return true;
}

void UndoHistory::SetIndex(int index, MapSession& session) {
    index = std::clamp(index, 0, Count());
    while (index_ > index) Undo(session);
    while (index_ < index) Redo(session);
}

void UndoHistory::Clear() {
    steps_.clear();
    index_ = 0;
    clean_ = 0;
    Tell(tHistoryEventKind::Cleared);
}

std::string UndoHistory::UndoCaption() const { return CanUndo() ? Step(index_ - 1).Caption() : std::string(); }

std::string UndoHistory::RedoCaption() const { return CanRedo() ? Step(index_).Caption() : std::string(); }

void UndoHistory::SetClean() {
    if (clean_ == index_) return;
    clean_ = index_;
    Tell(tHistoryEventKind::CleanChanged);
}

void UndoHistory::SetMemoryBudget(std::size_t bytes) {
    budget_ = bytes;
    DropForBudget();
}

std::size_t UndoHistory::MemoryUsed() const {
    std::size_t used = 0;
    for (const auto& step : steps_) used += step->MemorySize();
    return used;
}

void UndoHistory::DropForBudget() {
    // With three done steps of 40, 30 and 20 bytes and a budget of 60, used falls from 90 to 50,
    // one step goes and index_ 3 becomes 2.
    std::size_t used = MemoryUsed();
    std::size_t drop = 0;
    // The newest step stays, so the last change can always be taken back; steps that can be redone
    // are never dropped before the done ones that come first.
    while (drop + 1 < steps_.size() && drop < static_cast<std::size_t>(index_) && used > budget_) {
        used -= steps_[drop++]->MemorySize();
    }
    if (drop == 0) return;
    steps_.erase(steps_.begin(), steps_.begin() + static_cast<std::ptrdiff_t>(drop));
    const int dropped = static_cast<int>(drop);
    index_ -= dropped;
    // A clean_ equal to the drop count becomes 0, the state the remaining steps start from; a
    // smaller one lies before that and is out of reach.
    clean_ = clean_ >= dropped ? clean_ - dropped : -1;
    Tell(tHistoryEventKind::DroppedOldest, dropped);
}

std::uint64_t UndoHistory::Observe(tHistoryObserver observer) {
    observers_.emplace_back(nextObserver_, std::move(observer));
    return nextObserver_++;
}

void UndoHistory::Unobserve(std::uint64_t id) {
    std::erase_if(observers_, [id](const auto& entry) { return entry.first == id; });
}

void UndoHistory::Tell(tHistoryEventKind kind, int count) {
    // Holds index_ as it is now, whatever an observer does to the history. An observer removed
    // during the round is still called from the copy.
    const tHistoryEvent event{kind, index_, count};
    // A copy, so an observer may unobserve while being told.
    const auto observers = observers_;
    for (const auto& [id, observer] : observers) observer(event);
}

}  // namespace quarnel
