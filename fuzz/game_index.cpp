// max_len: 4194304
// The game folder over real files: two archives in "bin" (the input cut in two where its first byte says)
// and a file in "bin/override", indexed as at start-up, then every indexed name read back.
#include <cstddef>
#include <cstdint>
#include <set>
#include <span>

#include "core/game/game_files.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quarnel;
    if (size < 1) return 0;
    static const auto game = fuzzing::ScratchFolder() / "game";
    const std::span<const std::uint8_t> input(data + 1, size - 1);
    const std::size_t cut = input.size() * data[0] / 255;
    fuzzing::WriteInput(game / "bin" / "a.gzp", input.first(cut));
    fuzzing::WriteInput(game / "bin" / "B.GZP", input.subspan(cut));
    fuzzing::WriteInput(game / "bin" / "override" / "island.gti", input.first(std::min<std::size_t>(cut, 64)));

    GameFiles files;
    files.GameFolder = game.string() + "/";
    NullPrompter prompter;
    files.IndexArchives(prompter);
    std::set<std::string> seen;
    NullSink sink;
    int reads = 0;
    for (const tgzpfile& entry : files.GzpIndex()) {
        if (entry.FileName.empty() || !seen.insert(entry.FileName).second) __builtin_trap();
        if (files.FindInIndex(entry.FileName) == nullptr) __builtin_trap();
        if (reads++ >= 64) continue;
        try {
            files.ReadGameFile(entry.FileName, sink);
        } catch (const GzpError&) {
        }
    }
    if (!files.ReadGameFile("island.gti", sink)) __builtin_trap();
    return 0;
}
