#pragma once
// Where the program's data files (w.dtd, prefabs.txt, ...) are: beside the program in a build tree, or
// in the install prefix's share/quarnel when the program was installed to bin.

#include <filesystem>

namespace quarnel {

// `programFolder` when it holds w.dtd; else `programFolder`/../share/quarnel when that holds it; else
// `programFolder`, so that a missing file is reported where the program itself lies.
std::filesystem::path DataFolder(const std::filesystem::path& programFolder);

}  // namespace quarnel
