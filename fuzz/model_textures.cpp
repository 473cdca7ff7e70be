// The model library's texture loading: the input is a texture name, a line break, and the bytes every game
// file has. The name is looked up as a texture (":" names as files below the game folder), then as a model
// whose materials' textures are loaded the same way; every texture made has its full chain of levels.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/models/object_manager.h"

namespace {

class SameBytes : public quarnel::ModelFileSource {
public:
    explicit SameBytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    quarnel::tByteList LoadGZPFile(std::string_view) override { return {bytes_.begin(), bytes_.end()}; }
    quarnel::tByteList ReadLocalFile(std::string_view) override { return {bytes_.begin(), bytes_.end()}; }

private:
    std::span<const std::uint8_t> bytes_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quarnel;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::size_t line = text.find('\n');
    if (line == std::string_view::npos || line > 256) return 0;
    SameBytes files({data + line + 1, size - line - 1});
    PlanKeeper textures;
    NullSink sink;
    tModelLibrary library(files, textures, sink);
    const std::string_view name = text.substr(0, line);
    const std::int32_t index = library.GetTexture(name);
    if (name.empty() ? index != -1 : index != 0) __builtin_trap();
    library.LoadModel(name);
    const tTextureList& list = library.Textures();
    if (list.Names.size() != list.GLNames.size() || list.Names.size() != list.HasAlpha.size()) __builtin_trap();
    for (const tTexturePlan& plan : textures.Plans) {
        if (plan.Levels.empty() || plan.Levels.back().Width != 1 || plan.Levels.back().Height != 1) __builtin_trap();
    }
    return 0;
}
