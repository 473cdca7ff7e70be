/*
 * Loads models and their textures on first use and keeps them for later calls. GetModel applies
 * the replacement rules, takes the model spec from the include table or the user's names, and has
 * ModelFileName turn it into a file name; LoadModel then parses the file and resolves a texture
 * for each material. Failures are remembered as well, a model by its slot state and a texture by
 * GL name 0, so that drawing does not read the same file on every frame. The texture arrays run in
 * parallel and must grow together, because one index serves them all.
 */
#include "core/models/object_manager.h"

#include <charconv>

#include "core/base/text.h"
#include "core/game/game_paths.h"
#include "core/models/tga_texture.h"
#include "core/package/inclist.h"
#include "core/terrain/color_value.h"

namespace quarnel {

// Without a parenthesis the spec is the name itself. Otherwise the first variant decides: "kb
// (0..7)" is cut to "0" and gives "kb_L0", "kb (_)" gives "kb", and "kb (abc,2)" gives "abc",
// which replaces the name altogether.
std::string ModelFileName(std::string_view modelSpec) {
    const std::size_t open = modelSpec.find('(');
    if (open == std::string_view::npos) return std::string(modelSpec);
    // The blank in front of the parenthesis is not part of the name.
    const std::string name(modelSpec.substr(0, open == 0 ? 0 : open - 1));
    std::string_view variant = modelSpec.substr(open + 1);
    if (!variant.empty()) variant.remove_suffix(1);
    variant = variant.substr(0, variant.find(','));
    variant = variant.substr(0, variant.find('.'));
    if (variant == "_") return name;
    if (variant.size() == 1 && variant[0] >= '0' && variant[0] <= '9') return name + "_L" + std::string(variant);
    return std::string(variant);
}

namespace {

// "%7.5f", whatever the locale.
std::string Fixed5(float value) {
    // Enough for the longest finite float: a sign, 39 digits, the point and five decimals make 46
    // characters.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                      std::chars_format::fixed, 5);
    std::string text(buffer, result.ptr);
    // Finite values have at least seven characters already, as in "1.00000"; the padding takes
    // effect for "inf" and "nan".
    if (text.size() < 7) text.insert(0, 7 - text.size(), ' ');
    return text;
}

// Lists the numbers of the set bits, lowest first: 5 gives "0 2", and 0 gives an empty text.
std::string SetBits(std::uint32_t flags) {
    std::string text;
    for (int bit = 0; bit < 32; ++bit) {
        if ((flags >> bit) & 1) {
            if (!text.empty()) text += ' ';
            text += std::to_string(bit);
        }
    }
    return text;
}

std::string ColourBytes(std::uint32_t colour) {
    return std::to_string(ColorChannel(colour, 0)) + "," + std::to_string(ColorChannel(colour, 1)) + "," +
           std::to_string(ColorChannel(colour, 2)) + "," + std::to_string(ColorChannel(colour, 3));
}

}  // namespace

std::uint32_t PlanKeeper::MakeTexture(const tTexturePlan& plan) {
    Plans.push_back(plan);
    // The size is taken after the push, so names start at 1 and 0 stays free for a texture that
    // did not load.
    return static_cast<std::uint32_t>(Plans.size());
}

tMaterialRow MaterialRow(const tModelItem& item) {
    return {item.Name,
            std::to_string(item.Index),
            item.TextureName,
            item.BumpTextureName,
            Fixed5(item.Falloff),
            Fixed5(item.Blend),
            SetBits(item.Flags),
            ColourBytes(item.Emissive),
            ColourBytes(item.Ambient),
            ColourBytes(item.Diffuse),
            ColourBytes(item.Specular),
            Fixed5(item.Power)};
}

tModelLibrary::tModelLibrary(ModelFileSource& files, TextureMaker& textures, MessageSink& sink, Features features)
    : files_(files), maker_(textures), sink_(sink), features_(features), slots_(kModelTableSize),
      bounds_(kModelTableSize), emptyReported_(kModelTableSize, false) {
    defaultBounds_.Radius = kDefaultModelRadius;
    // Bounds may be asked for before a model is loaded, so each type starts with the default
    // radius.
    for (auto& b : bounds_) b.Radius = kDefaultModelRadius;
}

std::string_view tModelLibrary::ModelSpecOf(std::int32_t type, std::string_view includeFile,
                                           std::string_view builtIn) const {
    return builtIn.empty() ? names_.Find(type, includeFile) : builtIn;
}

void tModelLibrary::StartMap(std::uint64_t mapNumber) {
    // Calling this again for the same map changes nothing, so messages are not repeated. A new map
    // clears only the record of messages, and loaded models stay.
    if (mapNumber == mapNumber_) return;
    mapNumber_ = mapNumber;
    emptyReported_.assign(kModelTableSize, false);
}

const tModel* tModelLibrary::GetModel(int type, std::span<const std::int32_t> ruleFrom,
                                      std::span<const std::int32_t> ruleTo) {
    if (!IsLite(features_)) {
        // Rules are pairs, so the surplus of the longer list is ignored.
        const std::size_t rules = std::min(ruleFrom.size(), ruleTo.size());
        for (std::size_t i = 0; i < rules; ++i) {
            // The loop goes on with the new type, so rules chain in list order: 5 to 6 followed by
            // 6 to 7 turns 5 into 7, but in the reverse order 5 ends at 6.
            if (ruleFrom[i] == type) type = ruleTo[i];
        }
    }
    if (type < 0 || type >= kModelTableSize) return nullptr;
    Slot& slot = slots_[static_cast<std::size_t>(type)];
    if (slot.State == SlotState::NotFound) return nullptr;
    if (slot.State == SlotState::Loaded) return slot.Model.get();

    // When several rows carry a spec, the slot keeps the outcome of the last one, unless an empty
    // spec ends the call first.
    for (const tIncludelistEntry& row : IncludeRowsOf(type)) {
        const std::string_view spec = ModelSpecOf(row.ObjType, row.IncludeFile, row.ModelSpec);
        if (spec.empty()) {
            // Looked up on every frame: once per type and map is enough to tell the user.
            if (!emptyReported_[static_cast<std::size_t>(type)]) {
                emptyReported_[static_cast<std::size_t>(type)] = true;
                sink_.WriteMessage("Error: Object " + std::to_string(type) + " has empty model");
            }
            return nullptr;
        }
        const std::string name = ModelFileName(spec);
        slot.Model = LoadModel(name);
        if (slot.Model) {
            slot.State = SlotState::Loaded;
        } else {
            sink_.WriteMessage("Error: Object " + std::to_string(type) + " has model " + name +
                               " but model was not found.");
            slot.State = SlotState::NotFound;
        }
    }
    // Still Empty here means that the include table has no row for the type. Nothing is recorded,
    // so the next call looks again.
    if (slot.State == SlotState::Empty) return nullptr;
    if (!IsLite(features_)) {
        // A failed load replaces the default radius with zero bounds. In Lite this step is skipped
        // and loading leaves the bounds as they were.
        bounds_[static_cast<std::size_t>(type)] = slot.State == SlotState::Loaded ? slot.Model->Bounds : tModelBounds{};
    }
    return slot.State == SlotState::Loaded ? slot.Model.get() : nullptr;
}

std::unique_ptr<tModel> tModelLibrary::LoadModel(std::string_view baseName) {
    const std::string fileName = std::string(baseName) + ".gbs";
    const tByteList bytes = files_.LoadGZPFile(fileName);
    // No message here, because GetModel reports the missing model; damaged data is reported below
    // with its cause and then by GetModel too.
    if (bytes.empty()) return nullptr;
    auto model = std::make_unique<tModel>();
    const std::string fault = ParseGbs(bytes, *model);
    if (!fault.empty()) {
        sink_.WriteMessage("Error: Model file " + fileName + " is damaged: " + fault + ".");
        return nullptr;
    }
    model->MaterialTextures.reserve(model->Materials.size());
    // One entry per material, in the same order, since PlanModelDraw pairs the two lists by
    // position.
    for (const tModelItem& item : model->Materials) model->MaterialTextures.push_back(GetTexture(item.TextureName));
    return model;
}

std::int32_t tModelLibrary::GetTexture(std::string_view name) {
    if (name.empty()) return -1;
    const std::string upper = AsciiUpper(name);
    // Names are stored in upper case, so two spellings of one name share an entry. A texture that
    // failed to load is found here too and is not tried again.
    for (std::size_t i = 0; i < textures_.Names.size(); ++i) {
        if (textures_.Names[i] == upper) return static_cast<std::int32_t>(i);
    }
    return LoadTexture(upper);
}

std::int32_t tModelLibrary::LoadTexture(std::string_view upperName) {
    const auto index = static_cast<std::int32_t>(textures_.Names.size());
    // The entry is made before anything can fail, so each early return below leaves a valid index
    // with GL name 0.
    textures_.Names.emplace_back(upperName);
    textures_.GLNames.push_back(0);
    textures_.HasAlpha.push_back(0);

    tByteList bytes;
    // front() needs a name that is not empty, which GetTexture has made sure of. ":A.TGA" asks for
    // the local file "A.TGA", while "A" asks the archives for "A.tga".
    if (upperName.front() == ':') {
        const std::string_view path = upperName.substr(1);
        // A name from a model file may only reach below the game folder.
        if (!IsContainedName(path)) {
            sink_.WriteMessage("Error: Texture " + std::string(upperName) + " names a file outside the game folder.");
            return index;
        }
        bytes = files_.ReadLocalFile(path);
    } else {
        bytes = files_.LoadGZPFile(std::string(upperName) + ".tga");
    }
    if (bytes.empty()) return index;

    tTgaResult tga = DecodeTga(bytes);
    textures_.HasAlpha[static_cast<std::size_t>(index)] = tga.HasAlpha ? 1 : 0;
    if (tga.Status == tTgaStatus::NoHandler) {
        sink_.WriteMessage("Error loading texture: no handler for " + std::string(upperName));
        return index;
    }
    if (tga.Status == tTgaStatus::Damaged) {
        sink_.WriteMessage("Error loading texture: damaged data in " + std::string(upperName));
        return index;
    }
    const tTextureImage& image = tga.Image;
    // Moving the pixels leaves width, height and format untouched, so the order in which the
    // arguments are evaluated does not matter.
    textures_.GLNames[static_cast<std::size_t>(index)] =
        maker_.MakeTexture(PlanTexture(image.Width, image.Height, image.Format, 0, std::move(tga.Image.Pixels)));
    return index;
}

const tModelBounds& tModelLibrary::Bounds(int type) const {
    // Loads nothing and applies no replacement rules: the answer is for the type as given, and
    // stays at the default until GetModel has tried to load it.
    if (type < 0 || type >= kModelTableSize) return defaultBounds_;
    return bounds_[static_cast<std::size_t>(type)];
}

std::optional<std::vector<tMaterialRow>> tModelLibrary::ListModelMaterials(int type,
                                                                           std::span<const std::int32_t> ruleFrom,
                                                                           std::span<const std::int32_t> ruleTo) {
    const tModel* model = GetModel(type, ruleFrom, ruleTo);
    // No value means that there is no model, while an empty list means a model without materials.
    // The call above may load the model first.
    if (model == nullptr) return std::nullopt;
    std::vector<tMaterialRow> rows;
    rows.reserve(model->Materials.size());
    for (const tModelItem& item : model->Materials) rows.push_back(MaterialRow(item));
    return rows;
}

}  // namespace quarnel
