#pragma once
// What every quarnel-cli command gets: the console on stderr, data on stdout, the program folder.

#include <filesystem>
#include <iosfwd>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/features.h"
#include "core/platform/message_sink.h"

namespace quarnel::cli {

// Console messages go to stderr, one line group per call, with CR and CR LF shown as LF.
class StderrSink : public MessageSink {
public:
    void WriteMessage(std::string_view text) override;
};

// A wrong command line: exit code 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The input was refused or the operation failed: exit code 1, the message on stderr.
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CliContext {
    StderrSink Sink;
    std::ostream* Out = nullptr;
    std::filesystem::path ProgramFolder;
    Features Build = Features::Full;
};

// A command's words after its name: positional arguments and --options. Options named in `valued`
// take the next word as their value; all others are flags.
class Arguments {
public:
    Arguments(const std::vector<std::string>& words, const std::vector<std::string>& valued,
              const std::vector<std::string>& flags);

    bool Help() const { return help_; }
    const std::vector<std::string>& Positional() const { return positional_; }
    // Exactly `count` positional arguments, else a usage error naming `usage`.
    void ExpectPositional(std::size_t count, const std::string& usage) const;
    bool Flag(const std::string& name) const;
    std::optional<std::string> Value(const std::string& name) const;

private:
    std::vector<std::string> positional_;
    std::map<std::string, std::string> values_;
    std::vector<std::string> flags_;
    bool help_ = false;
};

// The parts of a comma-separated text, empty ones included; a text without commas is one part.
std::vector<std::string> SplitCommas(std::string_view text);

}  // namespace quarnel::cli
