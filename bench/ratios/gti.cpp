// GTI encode of the 4096² hill terrain against a memcpy of the same number of bytes into a new buffer;
// the file is checked by reading it back and encoding it again.
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/terrain/gti_file.h"
#include "ratio_support.h"

using namespace quarnel;
using namespace quarnel::ratios;

int main() {
    const TMap map = HillMap(4096);
    tGTIHeader header = tGTIHeader::Default();
    tStreamBytes file;
    const double encode = BestTime(5, [&] { file = EncodeGTI(map, header); });
    const std::size_t size = file.size();
    std::size_t sink = 0;
    const double copy = BestTime(5, [&] {
        const std::unique_ptr<std::uint8_t[]> fresh(new std::uint8_t[size]);
        std::memcpy(fresh.get(), file.data(), size);
        sink += fresh[size / 2];
    });
    TMap back;
    tGTIHeader backHeader;
    // Absent vertices do not keep their heights: the file read back must encode to the same bytes.
    const bool same = DecodeGTI(file, back, backHeader) && back.Flags == map.Flags && EncodeGTI(back, backHeader) == file;
    std::fprintf(stderr, "gti: encode %.1f ms, memcpy of %zu bytes into a new buffer %.1f ms, %s (%zu)\n", encode * 1e3,
                 size, copy * 1e3, same ? "reads back" : "DOES NOT READ BACK", sink % 2);
    if (!same) Report("gti_reads_back", 1, "<=", 0);
    Report("gti_encode", encode / copy, "<=", 1.5);
}
