#pragma once
// The model library: real models and their textures, loaded from the game's files on first use and
// kept for the whole run, and the per-type bounds that the selection box and object picking use.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/byte_list.h"
#include "core/models/gbs_model.h"
#include "core/models/model_names.h"
#include "core/models/texture_levels.h"
#include "core/platform/features.h"
#include "core/platform/message_sink.h"

namespace quarnel {

// Where models and textures come from.
class ModelFileSource {
public:
    virtual ~ModelFileSource() = default;
    // A game file by its name below the game's bin folder (override folder first, then the archives);
    // empty when it exists nowhere.
    virtual tByteList LoadGZPFile(std::string_view name) = 0;
    // A file named by a ":" texture name, relative to the game folder; empty when it cannot be read.
    virtual tByteList ReadLocalFile(std::string_view relativePath) = 0;
};

// Makes a GL texture from a finished plan; the view implements it.
class TextureMaker {
public:
    virtual ~TextureMaker() = default;
    // The GL texture name, 0 for none.
    virtual std::uint32_t MakeTexture(const tTexturePlan& plan) = 0;
};

// The texture maker of programs without GL: keeps each plan and names it by its place, 1, 2, ...
class PlanKeeper : public TextureMaker {
public:
    std::uint32_t MakeTexture(const tTexturePlan& plan) override;
    std::vector<tTexturePlan> Plans;  // name n is Plans[n - 1]
};

// Three parallel lists, indexed alike.
struct tTextureList {
    std::vector<std::string> Names;      // upper-cased as looked up
    std::vector<std::uint32_t> GLNames;  // 0: no texture
    std::vector<std::uint8_t> HasAlpha;
};

inline constexpr int kModelTableSize = 2048;  // types 0 ... 2047 can have real models
inline constexpr float kDefaultModelRadius = 20;

// The file base name a ModelSpec of the include table names: "kb (0..7)" gives "kb_L0", "ripper (_,rip
// 1..6)" gives "ripper", "marker" stays "marker".
std::string ModelFileName(std::string_view modelSpec);

// The columns of one ListModelMaterials row.
using tMaterialRow = std::array<std::string, 12>;
tMaterialRow MaterialRow(const tModelItem& item);

class tModelLibrary {
public:
    tModelLibrary(ModelFileSource& files, TextureMaker& textures, MessageSink& sink,
                  Features features = Features::Full);

    // The real model an object of `type` is drawn with, after the object rules (pairs from -> to, in
    // order; not applied in the Lite configuration). None for a type outside 0 ... 2047, a type the
    // include table does not know, an empty model name or a model that could not be loaded; the last
    // is remembered for the whole run. An empty model name (neither built in nor in ModelNames.txt) is
    // reported once per type until StartMap is given another map.
    const tModel* GetModel(int type, std::span<const std::int32_t> ruleFrom = {},
                           std::span<const std::int32_t> ruleTo = {});

    // Reads and parses base name + ".gbs" and looks up its textures; none when the file is empty or
    // damaged (the damage is a console error).
    std::unique_ptr<tModel> LoadModel(std::string_view baseName);

    // The texture-list index of a name (-1 for an empty name), loading it the first time; letter case
    // does not matter.
    std::int32_t GetTexture(std::string_view name);
    // Appends the texture and tries once to load it; the index is the result whatever happens.
    std::int32_t LoadTexture(std::string_view upperName);

    // Bounding box and radius of a type's model: radius 20 until the model is looked up, all 0 for a
    // model that failed. Types outside 0 ... 2047 have the default.
    const tModelBounds& Bounds(int type) const;

    // One row per material of the type's model, or none when there is no model.
    std::optional<std::vector<tMaterialRow>> ListModelMaterials(int type, std::span<const std::int32_t> ruleFrom = {},
                                                                std::span<const std::int32_t> ruleTo = {});

    const tTextureList& Textures() const { return textures_; }

    // Model names for the include-table rows without one (ModelNames.txt).
    void SetModelNames(tModelNames names) { names_ = std::move(names); }
    // The row's model spec: the built-in one, else the one ModelNames.txt gives; empty when neither.
    std::string_view ModelSpecOf(std::int32_t type, std::string_view includeFile, std::string_view builtIn) const;
    // Called with the number of the open map before drawing it: a new number forgets which empty
    // models were reported, so a newly opened map reports them again, once.
    void StartMap(std::uint64_t mapNumber);

private:
    enum class SlotState { Empty, Loaded, NotFound };
    struct Slot {
        SlotState State = SlotState::Empty;
        std::unique_ptr<tModel> Model;
    };

    ModelFileSource& files_;
    TextureMaker& maker_;
    MessageSink& sink_;
    Features features_;
    std::vector<Slot> slots_;
    std::vector<tModelBounds> bounds_;
    tModelBounds defaultBounds_;
    tTextureList textures_;
    tModelNames names_;
    std::vector<bool> emptyReported_;
    std::uint64_t mapNumber_ = 0;
};

}  // namespace quarnel
