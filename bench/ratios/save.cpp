// Package save with a 4096² terrain (hills, lit with sun and sky as "Automatic lighting..." lights them):
// the package's zip built and written as the editor does it (the terrain entry produced from the grid while
// it is deflated), against `zip -9` of the same entries (single-threaded), and the terrain entry's size
// against the stream deflated in one go at zlib's level 9. A flat terrain's entry is reported beside them.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

#include "core/base/file_io.h"
#include "core/package/parallel_deflate.h"
#include "core/package/zip_archive.h"
#include "core/terrain/gti_file.h"
#include "core/terrain/gti_file_image.h"
#include "core/terrain/heightbased_lighting.h"
#include "ratio_support.h"

using namespace quarnel;
using namespace quarnel::ratios;

int main() {
    TMap map = HillMap(4096);
    tLightingSettings lighting;
    lighting.SunAndSky = true;
    UpdateLightmap(map, lighting);
    tGTIHeader header = tGTIHeader::Default();
    const tStreamBytes terrain = EncodeGTI(map, header);
    const std::string world(4000, 'w');
    const tByteList objects(world.begin(), world.end());
    // The package as the editor saves it: the terrain entry produced from the grid as it is deflated.
    const GtiImageWriter image(map, header);
    const tProducedBytes produced{image.Size(), [&image](std::size_t from, std::span<std::uint8_t> out) { image.Write(from, out); }};
    const std::vector<ZipEntryData> entries{{"w_bench.bin", objects, 0}, {"bench.gti", {}, 0, {}, &produced}};

    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quarnel-ratio-save";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    WriteWholeFile(folder / "w_bench.bin", objects);
    WriteWholeFile(folder / "bench.gti", terrain);

    tByteList zip;
    const double ours = BestTime(2, [&] {
        zip = BuildZip(entries);
        WriteWholeFile(folder / "ours.gck", zip);
    });
    const std::string command = "cd '" + folder.string() + "' && rm -f zip9.zip && zip -9 -q -X zip9.zip w_bench.bin bench.gti";
    int status = 0;
    const double reference = BestTime(1, [&] { status = std::system(command.c_str()); });
    const tDeflated whole = DeflateWhole(terrain);
    const tDeflated parallel = DeflateParallel(produced);
    ZipReader reader = ZipReader::OpenMemory(zip);
    const std::string test = "unzip -tqq '" + (folder / "ours.gck").string() + "' >/dev/null 2>&1";
    const bool same = reader.IsOpen() && reader.Extract("bench.gti") == terrain && std::system(test.c_str()) == 0;
    const std::uintmax_t zip9 = std::filesystem::file_size(folder / "zip9.zip");
    std::fprintf(stderr,
                 "save: ours %.2f s (%zu bytes), zip -9 %.2f s (%ju bytes), terrain entry %zu bytes, deflated in "
                 "one go at level 9 %zu bytes, %s\n",
                 ours, zip.size(), reference, zip9, parallel.Size(), whole.Size(),
                 same ? "unzip -t clean, entries unpack the same" : "NOT SOUND");
    if (status != 0 || !same) Report("save_sound", 1, "<=", 0);
    Report("save_terrain_entry_vs_level9", static_cast<double>(parallel.Size()) / static_cast<double>(whole.Size()),
           "<=", 1);
    Report("save_time_vs_zip9", ours / reference, "<=", 0.3);

    // For the record, a flat terrain: so compressible that it is deflated by zlib in one go.
    TMap flat;
    flat.SetSize(4096, 4096);
    flat.Clear();
    const tStreamBytes flatTerrain = EncodeGTI(flat, header);
    tDeflated flatParallel;
    const double flatOurs = BestTime(1, [&] { flatParallel = DeflateParallel(flatTerrain); });
    tDeflated flatWhole;
    const double flatReference = BestTime(1, [&] { flatWhole = DeflateWhole(flatTerrain); });
    std::fprintf(stderr, "save: flat terrain entry %zu bytes in %.2f s, deflated in one go at level 9 %zu bytes in %.2f s\n",
                 flatParallel.Size(), flatOurs, flatWhole.Size(), flatReference);
    std::filesystem::remove_all(folder);
}
