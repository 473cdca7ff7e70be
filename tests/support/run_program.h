#pragma once
// Runs a program of the build (quarnel-cli, quarnel) and collects what it printed.

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace quarnel::testing {

struct ProgramResult {
    int ExitCode = -1;
    std::string Out;
    std::string Err;
};

// Runs `program` (a path) with `arguments`, no standard input, in the current folder.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments);
// Runs quarnel-cli of this build.
ProgramResult RunCli(const std::vector<std::string>& arguments);
// Runs quarnel-cli of this build, expects exit code 0 and reads what it printed as JSON.
nlohmann::json RunCliJson(const std::vector<std::string>& arguments);

}  // namespace quarnel::testing
