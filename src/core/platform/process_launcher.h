#pragma once
// The process port: starts a program with an argument vector, never one command-line string, so that
// no argument can change what is run.

#include <string>
#include <utility>
#include <vector>

namespace quarnel {

class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // Name and value of a variable set for the started program on top of the editor's own environment.
    using EnvironmentEntries = std::vector<std::pair<std::string, std::string>>;

    // Starts `program` with `arguments` (without the program itself) in `workingFolder` (empty: the
    // current one), with `environment` added to the editor's. 0 when it started, else the system's error
    // number for the failure (never 0).
    virtual int Start(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& workingFolder = {}, const EnvironmentEntries& environment = {}) = 0;
};

}  // namespace quarnel
