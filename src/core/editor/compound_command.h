#pragma once
// Several done commands as one step of the history: done in order, undone in reverse order. Commands
// that change more than one part of the map (an import that replaces the grid and names its file, a
// delete of several objects) are built from the smaller ones.

#include <memory>
#include <string>
#include <vector>

#include "core/editor/undo_history.h"

namespace quarnel {

class CompoundCommand : public UndoCommand {
public:
    explicit CompoundCommand(std::string caption) : caption_(std::move(caption)) {}
    // Adds a command; when the compound is recorded already done, so must `part` be. Null is skipped.
    void Add(std::unique_ptr<UndoCommand> part);
    bool Empty() const { return parts_.empty(); }
    void Do(MapSession& session) override;
    void Undo(MapSession& session) override;
    std::size_t MemorySize() const override;
    std::string Caption() const override { return caption_; }

private:
    std::string caption_;
    std::vector<std::unique_ptr<UndoCommand>> parts_;
};

}  // namespace quarnel
