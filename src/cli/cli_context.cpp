/*
 * Sorts a command's words into options, flags and positional arguments, and prints console
 * messages on stderr. The Arguments constructor does the whole parse and throws UsageError at the
 * first wrong word, so the look-up methods only read what it stored. The caller decides with two
 * lists which options take a value and which are flags.
 */
#include "cli/cli_context.h"

#include <algorithm>
#include <iostream>

#include "core/base/text.h"

namespace quarnel::cli {

void StderrSink::WriteMessage(std::string_view text) {
    std::string shown = CrToLf(text);
    // An empty message still prints one line break.
    if (shown.empty() || shown.back() != '\n') shown += '\n';
    std::cerr << shown << std::flush;
}

Arguments::Arguments(const std::vector<std::string>& words, const std::vector<std::string>& valued,
                     const std::vector<std::string>& flags) {
    auto known = [](const std::vector<std::string>& list, const std::string& name) {
        return std::find(list.begin(), list.end(), name) != list.end();
    };
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "--help" || word == "-h") {
            help_ = true;
        } else if (word.size() > 2 && word.starts_with("--")) {
            std::string name = word;
            std::optional<std::string> inline_value;
            // Only the first '=' splits: --name=a=b gives the value a=b.
            if (const auto eq = word.find('='); eq != std::string::npos) {
                name = word.substr(0, eq);
                inline_value = word.substr(eq + 1);
            }
            if (known(valued, name)) {
                if (inline_value) {
                    values_[name] = *inline_value;
                } else {
                    if (i + 1 >= words.size()) throw UsageError("option " + name + " needs a value");
                    // The next word is taken whatever it looks like, so --xoffset -5 works; ++i
                    // keeps it from being parsed again. A repeated option keeps its last value.
                    values_[name] = words[++i];
                }
            } else if (known(flags, name) && !inline_value) {
                flags_.push_back(name);
            } else {
                throw UsageError("unknown option " + word);
            }
        } else {
            // Words with a single dash other than -h land here too, as does a bare "--".
            positional_.push_back(word);
        }
    }
}

void Arguments::ExpectPositional(std::size_t count, const std::string& usage) const {
    if (positional_.size() != count) throw UsageError("usage: " + usage);
}

bool Arguments::Flag(const std::string& name) const {
    return std::find(flags_.begin(), flags_.end(), name) != flags_.end();
}

std::optional<std::string> Arguments::Value(const std::string& name) const {
    const auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> SplitCommas(std::string_view text) {
    std::vector<std::string> parts;
    for (;;) {
        const std::size_t comma = text.find(',');
        // Without a comma left, substr takes the rest: "1,,3" gives "1", "" and "3".
        parts.emplace_back(text.substr(0, comma));
        if (comma == std::string_view::npos) return parts;
        text.remove_prefix(comma + 1);
    }
}

}  // namespace quarnel::cli
