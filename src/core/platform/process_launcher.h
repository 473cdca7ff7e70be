#pragma once
// The process port: starts a program with an argument vector, never one command-line string, so that
// no argument can change what is run.

#include <string>
#include <vector>

namespace quarnel {

class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // Starts `program` with `arguments` (without the program itself) in `workingFolder` (empty: the
    // current one). 0 when it started, else the system's error number for the failure (never 0).
    virtual int Start(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& workingFolder = {}) = 0;
};

}  // namespace quarnel
