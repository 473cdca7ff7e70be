// Reading, writing and freeing a world-objects file of 100,000 objects, against a memcpy of the file's
// bytes into a new buffer; the bytes written must be the bytes read.
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/base/file_io.h"
#include "core/data/schemas.h"
#include "ratio_support.h"
#include "support/object_file.h"

using namespace quarnel;
using namespace quarnel::ratios;

int main() {
    const Schemas schemas = LoadSchemas(ProgramFolder());
    const tByteList file = bench::ObjectFile(100'000);
    NullSink sink;
    tByteList written;
    // Each phase keeps its own minimum, so the three may come from different rounds and add up to
    // less than the whole.
    double read = 1e300, write = 1e300, free = 1e300;
    const double whole = BestTime(5, [&] {
        tTree root;
        double start = Now();
        ReadWorldFile(file, schemas.WorldDTD, sink, root);
        read = std::min(read, Now() - start);
        start = Now();
        written = WriteWorldFile(HandleOf(root.get()), sink, Features::Full);
        write = std::min(write, Now() - start);
        start = Now();
        // Freed by hand inside the timed round; left to the destructor, it would count in the
        // whole but not in this phase.
        root.reset();
        free = std::min(free, Now() - start);
    });
    const std::size_t size = file.size();
    std::size_t sink_byte = 0;
    const double copy = BestTime(5, [&] {
        // Plain new[] leaves the bytes uninitialised, where make_unique would zero them first and
        // slow the yardstick.
        const std::unique_ptr<std::uint8_t[]> fresh(new std::uint8_t[size]);
        std::memcpy(fresh.get(), file.data(), size);
        // Reading a byte that is printed later keeps the copy from being optimised away.
        sink_byte += fresh[size / 2];
    });
    const bool same = written == file;
    std::fprintf(stderr,
                 "world file: read + write + free %.1f ms (read %.1f, write %.1f, free %.1f), memcpy of %zu bytes "
                 "into a new buffer %.2f ms, %s (%zu)\n",
                 whole * 1e3, read * 1e3, write * 1e3, free * 1e3, size, copy * 1e3,
                 same ? "written as read" : "WRITTEN DIFFERENTLY", sink_byte % 2);
    // A ratio of 1 against a goal of 0 cannot pass, so the line appears just for a mismatch.
    if (!same) Report("world_file_written_as_read", 1, "<=", 0);
    Report("world_file_100k", whole / copy, "<=", 100);
}
