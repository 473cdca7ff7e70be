// A world-objects file of 100,000 objects read into a tree, written back and the tree freed, against a
// memcpy of the file's bytes into a new buffer; the written file must read back to the same file.
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/data/schemas.h"
#include "fuzz_schemas.h"
#include "ratio_support.h"
#include "support/object_file.h"

using namespace quarnel;
using namespace quarnel::ratios;

int main() {
    const tByteList file = bench::ObjectFile(100'000);
    NullSink sink;
    const tDTDNode* schema = fuzzing::ShippedSchemas().WorldDTD;
    tStreamBytes written;
    // The phases of the fastest round, shown beside the ratio.
    double phases[3] = {}, best = 1e300;
    const double roundTrip = BestTime(3, [&] {
        const double start = Now();
        tTree root;
        ReadWorldFile(file, schema, sink, root);
        const double read = Now();
        written = WriteWorldFile(HandleOf(root.get()), sink, Features::Full);
        const double write = Now();
        root.reset();
        const double end = Now();
        if (end - start < best) {
            best = end - start;
            phases[0] = read - start;
            phases[1] = write - read;
            phases[2] = end - write;
        }
    });
    std::size_t sink2 = 0;
    const double copy = BestTime(5, [&] {
        const std::unique_ptr<std::uint8_t[]> fresh(new std::uint8_t[file.size()]);
        std::memcpy(fresh.get(), file.data(), file.size());
        sink2 += fresh[file.size() / 2];
    });
    tTree again;
    ReadWorldFile(written, schema, sink, again);
    const bool same = WriteWorldFile(HandleOf(again.get()), sink, Features::Full) == written;
    std::fprintf(stderr,
                 "world: %zu bytes, read + write + free %.1f ms (%.1f + %.1f + %.2f), memcpy %.3f ms, %s (%zu)\n",
                 file.size(), roundTrip * 1e3, phases[0] * 1e3, phases[1] * 1e3, phases[2] * 1e3, copy * 1e3,
                 same ? "writes back the same" : "DIFFERENT", sink2 % 2);
    if (!same) Report("world_same_file", 1, "<=", 0);
    Report("world_read_write_free", roundTrip / copy, "<=", 100);
}
