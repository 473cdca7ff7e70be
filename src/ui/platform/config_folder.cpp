/*
 * Only composes the path text; the folder is neither created nor checked here.
 */
#include "ui/platform/config_folder.h"

#include <QStandardPaths>

namespace quarnel {

QString QuarnelConfigFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Quarnel");
}

}  // namespace quarnel
