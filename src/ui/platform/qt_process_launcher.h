#pragma once
// Starts programs detached, with an argument vector.

#include "core/platform/process_launcher.h"

namespace quarnel {

class QtProcessLauncher : public ProcessLauncher {
public:
    int Start(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& workingFolder = {}, const EnvironmentEntries& environment = {}) override;
};

}  // namespace quarnel
