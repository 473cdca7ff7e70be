/*
 * Forwards Do, Undo and MemorySize to the parts it owns.
 */
#include "core/editor/compound_command.h"

namespace quarnel {

void CompoundCommand::Add(std::unique_ptr<UndoCommand> part) {
    if (part) parts_.push_back(std::move(part));
}

void CompoundCommand::Do(MapSession& session) {
    for (const auto& part : parts_) part->Do(session);
}

void CompoundCommand::Undo(MapSession& session) {
    // Last part first, so that each one meets the session as its own Do left it.
    for (auto part = parts_.rbegin(); part != parts_.rend(); ++part) (*part)->Undo(session);
}

std::size_t CompoundCommand::MemorySize() const {
    std::size_t size = sizeof(*this);
    for (const auto& part : parts_) size += part->MemorySize();
    return size;
}

}  // namespace quarnel
