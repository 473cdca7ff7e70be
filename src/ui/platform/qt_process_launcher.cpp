/*
 * Starts a program detached from Quarnel and returns 0, or an error number when it could not be
 * started. StartFailure works that number out afterwards from the state of the program file.
 */
#include "ui/platform/qt_process_launcher.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <cerrno>

#include "ui/platform/qt_text.h"

namespace quarnel {
namespace {

// Why a program did not start, as the system's error number: QProcess only says that it failed.
int StartFailure(const QString& program) {
    // A name with a slash is used as a path; a bare name is searched for in PATH, which gives an
    // empty string if nothing is found.
    const QString path = program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
    if (path.isEmpty()) return ENOENT;
    const QFileInfo file(path);
    if (!file.exists()) return ENOENT;
    if (!file.isFile() || !file.isExecutable()) return EACCES;
    return ENOEXEC;
}

}  // namespace

int QtProcessLauncher::Start(const std::string& program, const std::vector<std::string>& arguments,
                             const std::string& workingFolder, const EnvironmentEntries& environment) {
    QStringList list;
    for (const std::string& argument : arguments) list << ToQt(argument);
    QProcess process;
    process.setProgram(ToQt(program));
    process.setArguments(list);
    process.setWorkingDirectory(ToQt(workingFolder));
    if (!environment.empty()) {
        // Setting a process environment replaces the whole inherited one, so the entries are laid
        // over a copy of it; an entry with an existing name wins.
        QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
        for (const auto& [name, value] : environment) variables.insert(ToQt(name), ToQt(value));
        process.setProcessEnvironment(variables);
    }
    if (process.startDetached()) return 0;
    return StartFailure(ToQt(program));
}

}  // namespace quarnel
