#pragma once
// World-objects files (w_*.bin): reading into a world tree and writing it back; mission files (wm_*.bin).

#include <span>
#include <stdexcept>

#include "core/base/byte_list.h"
#include "core/data/tree_manager.h"
#include "core/platform/features.h"
#include "core/platform/message_sink.h"

namespace quarnel {

// Reads a whole world-objects file into a new tree rooted at "Map data", which replaces `worldRoot`.
// False when the header was refused (the tree then holds only its root). Damaged data inside never
// throws: each problem is one "Error..." console line, and what was read before it stays.
bool ReadWorldFile(std::span<const std::uint8_t> bytes, const tDTDNode* worldDTD, MessageSink& sink,
                   tTree& worldRoot);

// Raised when the tree lacks a section the file needs; no bytes are produced then.
class WorldWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bytes of a world-objects file for the tree. Unknown items are reported on the console and left out.
// Long object lists are written on the machine's cores (world_write_options.h).
tStreamBytes WriteWorldFile(const tTreeHandle& worldRoot, MessageSink& sink, Features features);

// Reads a whole mission file into a new tree rooted at "Mission data". Never throws on damaged data.
tTree ReadMissionFile(std::span<const std::uint8_t> bytes, const tDTDNode* missionDTD, MessageSink& sink);

// The first bytes of a world-objects file as the writer stores them.
inline constexpr std::uint32_t kWorldFileSignature = 0x1A0002E5;
inline constexpr std::size_t kWorldHeaderSize = 32;

// The texture nodes under <Textures> and the chunk that holds each.
struct TextureChunk {
    std::uint8_t Id;
    const char* Label;
};
inline constexpr TextureChunk kTextureChunks[] = {
    {0x34, "GroundTexture"},     {0x35, "SlopeTexture"},     {0x36, "WallTexture"},
    {0x72, "GroundBumpTexture"}, {0x73, "SlopeBumpTexture"}, {0x74, "WallBumpTexture"},
};

}  // namespace quarnel
