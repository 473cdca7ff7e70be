#pragma once
// The check behind "--undo-check": a command's steps undone must give back the grid it started from,
// byte for byte, and redone the grid it made.

#include <optional>
#include <string>

#include "core/editor/map_session.h"

namespace quarnel {

// The first difference between two grids with their headers, in words ("height of vertex (3, 4) is 12
// where 10 was expected"); none when they agree byte for byte.
std::optional<std::string> FirstGridDifference(const TMap& actual, const tGTIHeader& actualHeader, const TMap& expected,
                                               const tGTIHeader& expectedHeader);

// Undoes every step of the session's history and compares the grid with `original`, then redoes them
// all and compares it with the grid as it was before the undo. The first difference, prefixed with
// "after undo: " or "after redo: ", or none. The session ends as it began.
std::optional<std::string> CheckUndoRedo(MapSession& session, const TMap& original, const tGTIHeader& originalHeader);

}  // namespace quarnel
