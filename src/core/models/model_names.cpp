/*
 * Keeps model specs by object type and include file, and fills them from text files. A data line
 * is split into its fields and matched against the built-in include table; it is stored only if
 * the table has the row and names no model there, otherwise it is reported. Both folders load into
 * one map, the user's last, so its lines replace earlier ones.
 */
#include "core/models/model_names.h"

#include "core/base/byte_list.h"
#include "core/base/file_io.h"
#include "core/base/text.h"
#include "core/package/inclist.h"

namespace quarnel {

namespace fs = std::filesystem;

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The next blank-separated word off the front of `rest`.
std::string_view Word(std::string_view& rest) {
    // Takes the word but leaves the blanks behind it: "12  a b" gives "12" and leaves "  a b".
    // With nothing but blanks left, the word is empty, which the caller uses to spot a missing
    // field.
    std::size_t start = 0;
    while (start < rest.size() && IsBlank(rest[start])) ++start;
    std::size_t end = start;
    while (end < rest.size() && !IsBlank(rest[end])) ++end;
    const std::string_view word = rest.substr(start, end - start);
    rest.remove_prefix(end);
    return word;
}

}  // namespace

std::string_view tModelNames::Find(std::int32_t type, std::string_view includeFile) const {
    const auto it = specs_.find({type, AsciiUpper(includeFile)});
    // The view points into the map, so a later Set for the same row makes it invalid.
    return it == specs_.end() ? std::string_view{} : std::string_view(it->second);
}

void tModelNames::Set(std::int32_t type, std::string_view includeFile, std::string modelSpec) {
    specs_[{type, AsciiUpper(includeFile)}] = std::move(modelSpec);
}

void ReadModelNames(std::string_view text, std::string_view source, tModelNames& names, MessageSink& sink) {
    std::string_view rest = text;
    std::string_view line;
    int number = 0;
    while (NextLine(rest, line)) {
        // Counted before blank and comment lines are skipped, so messages give the line's place in
        // the file.
        ++number;
        const std::string_view trimmed = TrimControl(line);
        if (trimmed.empty() || trimmed.front() == '#') continue;
        const std::string where = "Error: " + std::string(source) + " line " + std::to_string(number) + ": ";
        std::string_view fields = trimmed;
        const std::string_view typeText = Word(fields);
        const std::string_view includeFile = Word(fields);
        const std::string_view modelSpec = TrimControl(fields);
        const auto type = ParseInt32(typeText);
        if (!type || includeFile.empty() || modelSpec.empty()) {
            sink.WriteMessage(where + "not \"TYPE INCLUDEFILE MODELSPEC\": " + std::string(trimmed));
            continue;
        }
        const tIncludelistEntry* row = nullptr;
        for (const tIncludelistEntry& candidate : IncludeRowsOf(*type)) {
            // The search goes on after a match, so the last of several matching rows counts.
            if (EqualsIgnoreCase(candidate.IncludeFile, includeFile)) row = &candidate;
        }
        if (row == nullptr) {
            sink.WriteMessage(where + "object type " + std::to_string(*type) + " has no include file " +
                              std::string(includeFile));
        } else if (!row->ModelSpec.empty()) {
            sink.WriteMessage(where + "object type " + std::to_string(*type) + " in " + std::string(row->IncludeFile) +
                              " already has the model " + std::string(row->ModelSpec));
        } else {
            names.Set(*type, row->IncludeFile, std::string(modelSpec));
        }
    }
}

tModelNames LoadModelNames(const fs::path& dataFolder, const fs::path& userFolder, MessageSink& sink) {
    tModelNames names;
    for (const fs::path& folder : {dataFolder, userFolder}) {
        if (folder.empty()) continue;
        const fs::path file = folder / "ModelNames.txt";
        std::error_code ec;
        // With an error code, exists() gives false instead of throwing, so a path that cannot be
        // checked is passed over like a missing file.
        if (!fs::exists(file, ec)) continue;
        try {
            const tByteList bytes = ReadWholeFile(file);
            ReadModelNames(AsText(bytes), file.string(), names, sink);
        } catch (const FileError& error) {
            // The loop goes on, so one unreadable file does not cost the names from the other
            // folder.
            sink.WriteMessage(std::string("Error: ") + error.what());
        }
    }
    return names;
}

}  // namespace quarnel
