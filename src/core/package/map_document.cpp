/*
 * Clears only the leftover entries and lines; every other field stays.
 */
#include "core/package/map_document.h"

namespace quarnel {

void ForgetPackageEntries(tMapDocument& document) {
    document.ExtraFileNames.clear();
    document.ExtraFileData.clear();
    document.UnknownInfoLines.clear();
}

}  // namespace quarnel
