/*
 * Puts two optional hooks around a command and reports a std::exception through the prompter, so
 * AfterCommand still runs after such a failure.
 */
#include "ui/shell/command_runner.h"

#include <exception>

#include "core/platform/prompter.h"

namespace quarnel {

void CommandRunner::Run(const std::function<void()>& command) {
    if (BeforeCommand) BeforeCommand();
    try {
        command();
    } catch (const std::exception& error) {
        prompter_.Tell("Error", error.what(), MessageKind::Error);
    }
    if (AfterCommand) AfterCommand();
}

}  // namespace quarnel
