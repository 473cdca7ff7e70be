/*
 * Starts a program with its output and errors sent to files in a temporary folder, waits for it to
 * end and reads the files back. RunCli and RunCliJson build on RunProgram; RunCliJson adds the
 * exit code check and the parsing.
 */
#include "support/run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/test_files.h"

extern char** environ;

namespace quarnel::testing {

namespace {
std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
}  // namespace

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments) {
    TempFolder folder;
    const std::string out_path = (folder / "out").string();
    const std::string err_path = (folder / "err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // With files rather than pipes the child cannot block on a full pipe while waitpid waits for
    // it.
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into the strings of words, so words must stay unchanged until the spawn is done.
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ProgramResult result;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A signal's number is added to 128, so SIGKILL (9) gives 137. If the spawn fails,
        // ExitCode keeps its -1.
        result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.Out = Slurp(out_path);
    result.Err = Slurp(err_path);
    return result;
}

ProgramResult RunCli(const std::vector<std::string>& arguments) {
    return RunProgram((ProgramFolder() / "quarnel-cli").string(), arguments);
}

nlohmann::json RunCliJson(const std::vector<std::string>& arguments) {
    const auto result = RunCli(arguments);
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    // EXPECT_EQ does not stop the function, so after a failed run parse still sees the output and
    // throws if it is not JSON.
    return nlohmann::json::parse(result.Out);
}

}  // namespace quarnel::testing
