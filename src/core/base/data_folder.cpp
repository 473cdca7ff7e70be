/*
 * Finds the data folder by probing for w.dtd; the error code makes a failed probe count as absent
 * instead of throwing.
 */
#include "core/base/data_folder.h"

namespace quarnel {

namespace fs = std::filesystem;

fs::path DataFolder(const fs::path& programFolder) {
    std::error_code ec;
    if (fs::is_regular_file(programFolder / "w.dtd", ec)) return programFolder;
    // /opt/q/bin leads to /opt/q/share/quarnel.
    const fs::path installed = programFolder.parent_path() / "share" / "quarnel";
    if (fs::is_regular_file(installed / "w.dtd", ec)) return installed;
    return programFolder;
}

}  // namespace quarnel
