#pragma once
// Quarnel's configuration folder: "Quarnel" below the user's configuration folder (~/.config off
// Windows), where the settings file and the user's own data files live.

#include <QString>

namespace quarnel {

QString QuarnelConfigFolder();

}  // namespace quarnel
