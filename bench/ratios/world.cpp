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
    tByteList written;
    const double roundTrip = BestTime(3, [&] {
        tTree root;
        ReadWorldFile(file, schema, sink, root);
        written = WriteWorldFile(HandleOf(root.get()), sink, Features::Full);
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
    std::fprintf(stderr, "world: %zu bytes, read + write + free %.1f ms, memcpy %.3f ms, %s (%zu)\n", file.size(),
                 roundTrip * 1e3, copy * 1e3, same ? "writes back the same" : "DIFFERENT", sink2 % 2);
    if (!same) Report("world_same_file", 1, "<=", 0);
    Report("world_read_write_free", roundTrip / copy, "<=", 100);
}
