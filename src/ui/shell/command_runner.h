#pragma once
// Runs a menu command: the windows that hold on to the map's data let go of it first, a failure ends in
// the error box, and the windows show the map as the command left it.

#include <functional>

namespace quarnel {

class Prompter;

class CommandRunner {
public:
    explicit CommandRunner(Prompter& prompter) : prompter_(prompter) {}

    // Called before and after every command, also when it failed.
    std::function<void()> BeforeCommand;
    std::function<void()> AfterCommand;

    void Run(const std::function<void()>& command);

private:
    Prompter& prompter_;
};

}  // namespace quarnel
