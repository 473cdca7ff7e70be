#pragma once
// ModelNames.txt: model names that users add for the include-table rows that have none. One
// "TYPE INCLUDEFILE MODELSPEC" line per row ("#" starts a comment line); the model spec is the rest of
// the line and may hold blanks ("kb (0..7)"). Only empty built-in entries are filled.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "core/platform/message_sink.h"

namespace quarnel {

class tModelNames {
public:
    // The model spec given for the row (type, include file), compared ignoring case; empty when none.
    std::string_view Find(std::int32_t type, std::string_view includeFile) const;
    void Set(std::int32_t type, std::string_view includeFile, std::string modelSpec);
    bool Empty() const { return specs_.empty(); }

private:
    std::map<std::pair<std::int32_t, std::string>, std::string> specs_;  // include file upper-cased
};

// Adds the lines of one file's text to `names`. Each bad line is a console error naming `source` and
// the line number: a line that is not TYPE INCLUDEFILE MODELSPEC, a row the include table does not have,
// and a row whose built-in model name is not empty.
void ReadModelNames(std::string_view text, std::string_view source, tModelNames& names, MessageSink& sink);

// ModelNames.txt from the data folder, then from the user's configuration folder (a later line for the
// same row wins). Missing files are no error; a file that cannot be read is.
tModelNames LoadModelNames(const std::filesystem::path& dataFolder, const std::filesystem::path& userFolder,
                           MessageSink& sink);

}  // namespace quarnel
