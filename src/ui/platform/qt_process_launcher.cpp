#include "ui/platform/qt_process_launcher.h"

#include <QProcess>
#include <QStringList>

#include "ui/platform/qt_text.h"

namespace quarnel {

bool QtProcessLauncher::Start(const std::string& program, const std::vector<std::string>& arguments,
                              const std::string& workingFolder) {
    QStringList list;
    for (const std::string& argument : arguments) list << ToQt(argument);
    return QProcess::startDetached(ToQt(program), list, ToQt(workingFolder));
}

}  // namespace quarnel
