// Reading world-objects files into the world tree.

#include <algorithm>
#include <bit>
#include <exception>
#include <string>

#include "core/base/parallel_bands.h"
#include "core/base/text.h"
#include "core/worldfile/bin_w_read.h"
#include "core/worldfile/label_entries.h"
#include "core/worldfile/object_bands.h"
#include "core/worldfile/world_labels.h"
#include "core/worldfile/world_read_options.h"

namespace quarnel {

namespace {

using namespace world_labels;

// Offsets of the section table, in header order.
enum Section { kObjects, kTextures, kSfxList, kUnknown, kFx, kScenarios, kIncludeFiles, kSectionCount };
// Indexed by Section, so the names must stay in the order of that enum; they appear in the
// messages about a section that could not be read through.
const char* const kSectionNames[kSectionCount] = {"objects", "textures", "sfx list", "unknown",
                                                  "fx", "scenarios", "include files"};

// Deriving from std::runtime_error lets the handler for std::exception in ReadNextChunk report the
// text, which UnknownChunkFound has already completed with position and hex dump.
class UnknownChunk : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The fixed fields of a chunk that files hold by the hundred thousand, with their schema entries
// remembered for the last schema they were added under.
struct FieldLabel {
    std::string_view Label;
    // Byte fields take one byte in WorldReader::Fields and all other kinds take four, so a text
    // field cannot be put in one of these lists.
    tLeafKind Kind;
};
// Five fields of 4 bytes make the 20 bytes that object_bands.cpp gives for chunk $2A; the order
// here is the order in the file.
constexpr FieldLabel kPlacement[] = {{"Type", tLeafKind::Int32}, {"X", tLeafKind::Single}, {"Y", tLeafKind::Single},
                                     {"Z", tLeafKind::Single}, {"Angle", tLeafKind::Single}};
// Seven 4-byte fields, the 28 bytes of chunk $46. This is the longest list, and the arrays in
// FieldList are sized for it.
constexpr FieldLabel kPlacement3[] = {{"Type", tLeafKind::Int32},     {"X", tLeafKind::Single},
                                      {"Y", tLeafKind::Single},       {"Z", tLeafKind::Single},
                                      {"Angle X", tLeafKind::Single}, {"Angle Y", tLeafKind::Single},
                                      {"Angle Z", tLeafKind::Single}};
constexpr FieldLabel kTeamID[] = {{"TeamID", tLeafKind::Int32}};
constexpr FieldLabel kScale[] = {{"Scale", tLeafKind::Single}};
constexpr FieldLabel kSplineKeyTime[] = {{"SplineKeyTime", tLeafKind::Int32}};
constexpr FieldLabel kODataFields[] = {
    {"OData 0", tLeafKind::Single}, {"OData 1", tLeafKind::Single}, {"OData 2", tLeafKind::Single}};
constexpr FieldLabel kLightColorFields[] = {
    {"LightColor 0", tLeafKind::Single}, {"LightColor 1", tLeafKind::Single}, {"LightColor 2", tLeafKind::Single}};

// Learn has to run before Entry and Single mean anything. WorldReader holds one list for each such
// chunk payload, so a run of objects under the same schema node looks its labels up once and then
// reuses the indexes.
class FieldList {
public:
    explicit FieldList(std::span<const FieldLabel> fields) : fields_(fields) {}
    std::span<const FieldLabel> Fields() const { return fields_; }
    // Makes the entries of the fields those of `definition`.
    void Learn(const tDTDNode& definition) {
        // Schemas are told apart by address alone, so a schema node must stay alive and unchanged
        // while a reader uses it. Another schema node, such as that of a lock after that of an
        // object, makes the list learn again.
        if (&definition == definition_) return;
        definition_ = &definition;
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            entries_[i] = definition.LastLeaf(fields_[i].Label);
            // A label that the schema lacks gives a negative entry. It is kept as it is for
            // AddLeafTo, and the count falls back to Any so that Leaves is not indexed with it.
            const tDTDCount count =
                entries_[i] >= 0 ? definition.Leaves[static_cast<std::size_t>(entries_[i])].Count : tDTDCount::Any;
            single_[i] = IsSingleEntry(count);
        }
    }
    int Entry(std::size_t i) const { return entries_[i]; }
    bool Single(std::size_t i) const { return single_[i]; }

private:
    std::span<const FieldLabel> fields_;
    const tDTDNode* definition_ = nullptr;
    // Learn fills these by field index without a bound check, so a list longer than seven fields
    // needs larger arrays here.
    int entries_[7] = {};
    bool single_[7] = {};
};

// A stretch of objects read on a thread of its own below a work node like the objects section, with the
// messages it gives held back. It is used once the chunks before it, read in order, end where it begins.
struct ObjectBand {
    std::size_t Begin = 0;  // a guess, but for the first band
    std::size_t End = 0;    // where its reading ended
    RecordingSink Messages;
    std::unique_ptr<tNode> Objects;
    // Where the band's reader stood at the end. The ordered reader takes both pointers over, so
    // that a modifier after the band still reaches the band's last object.
    tNode* Current = nullptr;
    tNode* CurrentObject = nullptr;
    bool Stopped = false;        // a failure ended the chunk stream within the band (its message is held)
    std::exception_ptr Escaped;  // thrown while reporting the failure
};

// About how many bytes of tree a byte of objects chunks makes, at most.
constexpr std::size_t kTreeBytesPerFileByte = 6;

// How the reading of a chunk ended.
enum class ChunkResult { Read, EndMarker, Failed };

// The reader's working state: the data, the tree, and the nodes that chunks fill.
class WorldReader {
public:
    // Only references and a view are kept, so the bytes, the root, the sink and the options must
    // all outlive the reader.
    WorldReader(std::span<const std::uint8_t> bytes, tNode& root, MessageSink& sink, const WorldReadOptions& options)
        : data_(bytes), in_(bytes), root_(root), sink_(sink), options_(options) {}

    bool Read();

private:
    // Payload fields: each is read, then added to the current node (when there is one).
    void Byte(std::string_view label) { const auto v = in_.U8(); Add(label, tLeafKind::Byte, v); }
    void Int(std::string_view label) { const auto v = in_.I32(); Add(label, tLeafKind::Int32, v); }
    void Single(std::string_view label) {
        const auto v = in_.F32();
        // The tree holds a Single as its raw bits, so no precision is lost: 1.0 is stored as
        // 0x3F800000, which is 1065353216.
        Add(label, tLeafKind::Single, std::bit_cast<std::int32_t>(v));
    }
    // The -1 takes the place where Fixed passes its field width, as a zero-terminated text has no
    // set width.
    void CStr(std::string_view label) { const auto v = in_.CStr(); Add(label, tLeafKind::String, -1, v); }
    void Fixed(std::string_view label, int size) {
        const auto v = in_.FixedStr(static_cast<std::size_t>(size));
        Add(label, tLeafKind::String, size, v);
    }
    // The fields of the list, each read, then added to the current node (when there is one).
    void Fields(FieldList& list) {
        const bool known = current_ != nullptr && current_->Definition != nullptr;
        if (known) list.Learn(*current_->Definition);
        const auto fields = list.Fields();
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const FieldLabel& field = fields[i];
            // The value is read before the test for a current node: even a dropped field must move
            // the position on, or the next chunk would be looked for inside this one. A Single
            // comes in through U32 with the same bits that Single() would store.
            const std::int32_t value = field.Kind == tLeafKind::Byte ? in_.U8() : static_cast<std::int32_t>(in_.U32());
            if (current_ == nullptr) continue;
            if (known) {
                AddLeafTo(*current_, list.Entry(i), list.Single(i), field.Label, field.Kind, value);
            } else {
                AddLeafTo(*current_, 0, field.Label, field.Kind, value);
            }
        }
    }
    void Singles(std::span<const std::string_view> labels) {
        for (const std::string_view label : labels) Single(label);
    }
    void Add(std::string_view label, tLeafKind kind, std::int32_t value, std::string_view text = {}) {
        if (current_ == nullptr) return;
        const tDTDNode* definition = current_->Definition;
        AddLeafTo(*current_, definition != nullptr ? entries_.LastLeaf(*definition, label) : 0, label, kind, value,
                  text);
    }

    // Placement rules.
    void NewRootChild(std::string_view label) { current_ = AddChild(&root_, label); }
    // Unlike NewRootChild, which adds a node on each call, this goes back to the section if it is
    // there, so several texture chunks fill the same "<Textures>" node.
    void RootChild(std::string_view label) { current_ = SectionNode(label); }
    void EntryOf(std::string_view parent, std::string_view label) { current_ = AddChild(SectionNode(parent), label); }
    // AddNode under `parent` (nothing when there is none).
    tNode* AddChild(tNode* parent, std::string_view label) {
        if (parent == nullptr) return nullptr;
        const tDTDNode* definition = parent->Definition;
        return AddNodeTo(*parent, definition != nullptr ? entries_.LastSubNode(*definition, label) : 0, label);
    }
    // The first root child of that name, added when there is none; remembered, as the sections of a
    // file's entries are asked for once per entry.
    tNode* SectionNode(std::string_view label);
    void ObjectModifier(std::uint8_t id, std::size_t at);
    void DeleteFirstRootChild(std::string_view label);

    void ReadChunkStream();
    // The next chunk, its failure reported as the end of the stream.
    ChunkResult ReadNextChunk();
    // Chunks up to `end`; false when the stream ended before.
    bool ReadChunksUntil(std::size_t end);
    // The chunks from here (an object chunk) to about `end`: the objects in bands on the machine's cores,
    // with what lies between them read in order; false when the stream ended.
    bool ReadInBands(std::size_t end);
    tNode* SectionForBands();
    void ReadBand(ObjectBand& band, std::size_t limit, tNode& section, tSharedChunks* chunks) const;
    void ReadChunk(std::uint8_t id, std::size_t at);
    [[noreturn]] void UnknownChunkFound(std::uint8_t id, std::size_t at);
    void ReadSection(Section section, std::int32_t offset);
    void NoObject(std::uint8_t id, std::size_t at, const char* what);

    std::span<const std::uint8_t> data_;
    ByteReader in_;
    tNode& root_;
    MessageSink& sink_;
    const WorldReadOptions& options_;
    std::size_t streamEnd_ = 0;  // where the objects section says it ends
    tNode* current_ = nullptr;        // where payload leaves go; none: they are dropped
    tNode* currentObject_ = nullptr;  // where object modifiers go
    LabelEntries entries_;
    FieldList placement_{kPlacement}, placement3_{kPlacement3}, teamID_{kTeamID}, scale_{kScale},
        splineKeyTime_{kSplineKeyTime}, oData_{kODataFields}, lightColor_{kLightColorFields};
    // Label and node of the sections found so far. The nodes are plain pointers, so the list must
    // be emptied before a root child is deleted. In a band's reader it is filled beforehand with
    // the work node.
    std::vector<std::pair<std::string, tNode*>> sections_;
};

tNode* WorldReader::SectionNode(std::string_view label) {
    for (const auto& [name, node] : sections_) {
        if (name == label) return node;
    }
    tTreeHandle node = GetOrAddNode(HandleOf(&root_), label);
    // A refused section is not remembered, so the next entry asks for it again.
    if (!node) return nullptr;
    sections_.emplace_back(std::string(label), NodeOf(node));
    return NodeOf(node);
}

void WorldReader::DeleteFirstRootChild(std::string_view label) {
    const tTreeHandle root = HandleOf(&root_);
    if (!HasNode(root, label)) return;
    tTreeHandle first = GetNode(root, label);
    // The node about to go may be one of those remembered. Dropping them all is enough, since
    // SectionNode finds existing sections again by name.
    sections_.clear();
    DeleteItem(first);
}

void WorldReader::NoObject(std::uint8_t id, std::size_t at, const char* what) {
    sink_.WriteMessage("Error: chunk $" + HexByte(id) + " at FilePos " + std::to_string(at) + " " + what);
}

// Without a current object the chunk is reported, but the caller still reads its payload. Those
// fields are dropped because current_ is null, and the stream goes on at the right byte.
void WorldReader::ObjectModifier(std::uint8_t id, std::size_t at) {
    current_ = currentObject_;
    if (current_ == nullptr) NoObject(id, at, "modifies no object; its values were dropped");
}

// Returns false only for a header that is too short or an offset outside the data, and all offsets
// are tested before any section is read. Trouble inside a section goes to the sink instead, and
// the result is still true.
bool WorldReader::Read() {
    std::int32_t offsets[kSectionCount] = {};
    if (in_.Size() < kWorldHeaderSize) return false;
    in_.Seek(4);
    for (auto& offset : offsets) {
        offset = in_.I32();
        // The signed comparison comes first, so a negative offset is refused before the cast could
        // turn it into a huge one. An offset equal to the size passes.
        if (offset < static_cast<std::int32_t>(kWorldHeaderSize) || static_cast<std::size_t>(offset) > in_.Size()) {
            return false;
        }
    }
    ReadSection(kObjects, offsets[kObjects]);
    for (const Section s : {kTextures, kSfxList, kUnknown, kFx, kScenarios, kIncludeFiles}) ReadSection(s, offsets[s]);
    return true;
}

// Each section seeks to its own offset and keeps its failures to itself, so a damaged one does not
// stop those after it. The nodes it added before failing stay in the tree.
void WorldReader::ReadSection(Section section, std::int32_t offset) {
    in_.Seek(static_cast<std::size_t>(offset));
    current_ = nullptr;
    try {
        switch (section) {
            case kObjects: {
                // The length of the rest of the section; the chunk stream has its own end.
                const std::int64_t length = in_.I32();
                // The length counts from just after its own field. The sum is made in 64 bits and
                // clamped to the data: a field at 100 holding 5000 in a file of 4000 bytes gives
                // 104 + 5000 = 5104, cut to 4000. It only steers the reading in bands; the end
                // marker is what ends the stream.
                streamEnd_ = static_cast<std::size_t>(
                    std::clamp<std::int64_t>(static_cast<std::int64_t>(in_.Position()) + length, 0,
                                             static_cast<std::int64_t>(in_.Size())));
                NewRootChild("[FileStart]");
                tNode* file_start = current_;
                CStr("Box");
                CStr("GtiName");
                if (file_start != nullptr) SetDescription(HandleOf(file_start), "automatic");
                ReadChunkStream();
                break;
            }
            case kTextures: {
                NewRootChild("[textures]");
                // Kept apart because current_ moves on to each new texture, while every texture
                // has to go below the section. A count of zero or less adds none.
                tNode* const section_node = current_;
                const std::int32_t count = in_.I32();
                for (std::int32_t i = 0; i < count; ++i) {
                    current_ = AddChild(section_node, "texture");
                    Byte("Unknown");
                    Byte("IsSkyDome");
                    in_.U8();  // the length byte; the text ends at its zero byte
                    CStr("Name");
                }
                break;
            }
            case kSfxList:
                NewRootChild("[sfxlist]");
                for (const std::string_view label : P(5)) Int(label);
                break;
            case kUnknown: {
                NewRootChild("[unknown]");
                const std::int32_t count = in_.I32();
                for (std::int32_t i = 0; i < count; ++i) Byte("unknown");
                break;
            }
            case kFx:
                NewRootChild("[fx]");
                Int("p0");
                break;
            case kScenarios: {
                NewRootChild("[scenerios]");
                tNode* const section_node = current_;
                const std::int32_t count = in_.I32();
                for (std::int32_t i = 0; i < count; ++i) {
                    current_ = AddChild(section_node, "scenerio");
                    Byte("Index");
                    Fixed("Name", 32);
                }
                break;
            }
            case kIncludeFiles: {
                NewRootChild("[includefiles]");
                const std::int32_t count = in_.I32();
                for (std::int32_t i = 0; i < count; ++i) Fixed("Name", 32);
                break;
            }
            case kSectionCount: break;
        }
    } catch (const ReadPastEnd& e) {
        sink_.WriteMessage("Error: the " + std::string(kSectionNames[section]) +
                           " section runs past the end of the data (FilePos " + std::to_string(e.Position()) + ")");
    } catch (const std::exception& e) {
        sink_.WriteMessage("Error while reading the " + std::string(kSectionNames[section]) + " section: \r\n" +
                           e.what());
    }
    current_ = nullptr;
}

// Reads chunks in order until the end marker, a failure or the end of the data. On the way it
// tries once to read in bands; whatever the bands leave over is read by this same loop.
void WorldReader::ReadChunkStream() {
    currentObject_ = nullptr;
    // Zero band bytes count as already tried, which also keeps ReadInBands from dividing by zero.
    bool tried = options_.BandBytes == 0;
    for (;;) {
        if (in_.AtEnd()) {
            sink_.WriteMessage("Error: the objects section ends without its end marker ($FF) at FilePos " +
                               std::to_string(in_.Position()));
            return;
        }
        const std::size_t at = in_.Position();
        // Testing streamEnd_ > at first keeps the unsigned difference from wrapping. Halving the
        // rest instead of doubling BandBytes cannot overflow, and it ensures at least two bands:
        // with 65536 band bytes, the rest must be 131072 bytes or more.
        if (!tried && ObjectChunkOf(data_[at]) == ObjectChunk::Object && streamEnd_ > at &&
            (streamEnd_ - at) / 2 >= options_.BandBytes) {
            tried = true;
            if (!ReadInBands(streamEnd_)) return;
            continue;
        }
        if (ReadNextChunk() != ChunkResult::Read) return;
    }
}

// A byte must be left when this is called, as the id is read outside the try block. A failure is
// reported here and ends the stream, because the start of the next chunk is then unknown.
ChunkResult WorldReader::ReadNextChunk() {
    const std::size_t at = in_.Position();
    const std::uint8_t id = in_.U8();
    if (id == 0xFF) return ChunkResult::EndMarker;
    try {
        ReadChunk(id, at);
        return ChunkResult::Read;
    } catch (const ReadPastEnd&) {
        sink_.WriteMessage("Error: chunk $" + HexByte(id) + " at FilePos " + std::to_string(at) +
                           " runs past the end of the data");
    } catch (const std::exception& e) {
        sink_.WriteMessage(std::string("Error while parsing objects: \r\n") + e.what());
    }
    return ChunkResult::Failed;
}

// The last chunk is read whole and may run past `end`, so a caller that needs an exact meeting
// point has to compare the position afterwards.
bool WorldReader::ReadChunksUntil(std::size_t end) {
    while (in_.Position() < end) {
        if (ReadNextChunk() != ChunkResult::Read) return false;
    }
    return true;
}

// Null means that the objects should be read in order. It is returned when the section would be
// refused, or when the schema does not let it take any number of objects.
tNode* WorldReader::SectionForBands() {
    constexpr std::string_view kLabel = "<Objects>";
    const bool known = std::ranges::any_of(sections_, [&](const auto& section) { return section.first == kLabel; });
    // The first object asks for the section first thing; asked for here, it must not be refused, or the
    // refusal would be reported twice.
    if (!known && FindNode(root_, kLabel) == nullptr &&
        !AcceptsNode(root_, root_.Definition != nullptr ? root_.Definition->LastSubNode(kLabel) : 0)) {
        return nullptr;
    }
    tNode* section = SectionNode(kLabel);
    if (section == nullptr || section->Definition == nullptr) return section;
    // Every object must be taken, whatever came before.
    const int entry = section->Definition->LastSubNode("Object");
    // If the schema has no "Object", or allows a single one, whether an object is accepted depends
    // on those before it, which a band cannot see.
    if (entry < 0) return nullptr;
    const tDTDCount count = section->Definition->SubNodes[static_cast<std::size_t>(entry)].Count;
    return IsSingleEntry(count) ? nullptr : section;
}

// Runs on several threads at once over the same WorldReader, so it is const and uses only the data
// and the options of this one. Everything it writes belongs to the band: a reader, a message sink
// and a work node of its own.
void WorldReader::ReadBand(ObjectBand& band, std::size_t limit, tNode& section, tSharedChunks* chunks) const {
    band.End = band.Begin;
    // When a share holds no likely object, Begin is the end of that share, which may lie before
    // `limit` if the next band starts later. Objects then stays null, and ReadInBands passes the
    // band over.
    if (band.Begin >= limit || ObjectChunkOf(data_[band.Begin]) != ObjectChunk::Object) return;
    std::unique_ptr<WorldReader> reader;
    try {
        if (chunks != nullptr) chunks->MakePresent();
        band.Objects = NewWorkNode(section, band.Messages, chunks);
        reader = std::make_unique<WorldReader>(data_, *band.Objects, band.Messages, options_);
        // With this entry in place, the reader's object chunks go straight into the work node;
        // otherwise SectionNode would look for an "<Objects>" node below it.
        reader->sections_.emplace_back("<Objects>", band.Objects.get());
        reader->in_.Seek(band.Begin);
    } catch (...) {
        band.Objects.reset();  // not read: what it holds is read in order
        return;
    }
    ByteReader& in = reader->in_;
    std::size_t locks = 0;  // opened since the current object, and not ended
    try {
        while (in.Position() < limit) {
            const ObjectChunk chunk = ObjectChunkOf(data_[in.Position()]);
            if (chunk == ObjectChunk::None) break;
            if (chunk == ObjectChunk::Object) {
                locks = 0;
            } else if (chunk == ObjectChunk::Lock) {
                ++locks;
            } else if (chunk == ObjectChunk::Unlock) {
                // For the chunks Object, Lock, Unlock, Unlock the count goes 0, 1, 0, and the band
                // ends before the second Unlock.
                if (locks == 0) break;  // it would leave the object for the section
                --locks;
            }
            if (reader->ReadNextChunk() != ChunkResult::Read) {
                band.Stopped = true;
                break;
            }
        }
    } catch (...) {
        // Held back rather than thrown on, since the band may rest on a wrong guess and be dropped
        // together with its failure.
        band.Stopped = true;
        band.Escaped = std::current_exception();
    }
    band.End = in.Position();
    PointChildrenAt(*band.Objects, section);
    band.Current = reader->current_;
    band.CurrentObject = reader->currentObject_;
}

// True does not mean that bands were used: if none could be, the position has not moved and the
// caller reads on in order. False means that the stream has ended, by its marker or by a failure.
bool WorldReader::ReadInBands(std::size_t end) {
    const std::size_t begin = in_.Position();
    tNode* section = nullptr;
    try {
        section = SectionForBands();
    } catch (const std::exception& e) {
        sink_.WriteMessage("Error while parsing objects: \r\n" + std::string(e.what()));
        return false;
    }
    if (section == nullptr) return true;
    // Each band begins where an object seems to begin after its share of the bytes and reads up to where
    // the next band would begin.
    const std::size_t count = std::min<std::size_t>((end - begin) / options_.BandBytes, 1024);
    // Multiplying before dividing spreads the remainder over the bands. From 1000 to 201000 with
    // 65536 band bytes there are 3 bands, with shares starting at 1000, 67666 and 134333, and
    // share(3) is exactly 201000.
    const auto share = [&](std::size_t band) { return begin + (end - begin) * band / count; };
    // Where band i begins: its first object within its share, if any.
    const auto start = [&](std::size_t band) {
        // The first band starts at the current position, a chunk start already known, so it needs
        // no guess.
        if (band == 0) return begin;
        // Band i uses start(i + 1) as its limit and band i + 1 uses it as its beginning, each
        // working it out on its own. They agree because the result depends only on the data and
        // the shares.
        return band == count ? end : LikelyObjectStart(data_, share(band), share(band + 1));
    };
    // Sized before the threads start, so each one writes to its own elements and none of them
    // moves.
    std::vector<ObjectBand> bands(count);
    // A tree takes several times the bytes of its file; bands that need more take their own.
    tSharedChunks* chunks = nullptr;
    try {
        chunks = ArenaOf(section)->ShareChunks((end - begin) * kTreeBytesPerFileByte);
    } catch (const std::bad_alloc&) {
    }
    try {
        ForEachBand(0, static_cast<int>(count), 1, [&](int first, int last) {
            for (auto i = static_cast<std::size_t>(first); i < static_cast<std::size_t>(last); ++i) {
                ObjectBand& band = bands[i];
                band.Begin = start(i);
                ReadBand(band, start(i + 1), *section, chunks);
            }
        });
    } catch (...) {
        return true;  // no threads: everything is read in order
    }
    // In order: the chunks before a band, then the band, when they end where it begins.
    std::size_t objects = section->Children.ItemCount();
    for (const ObjectBand& band : bands) objects += band.Objects ? band.Objects->Children.ItemCount() : 0;
    try {
        section->Children.Reserve(objects);  // else the section grows as bands join
    } catch (const std::bad_alloc&) {
    }
    for (ObjectBand& band : bands) {
        // The chunks read so far have already passed the point where this band begins, so joining
        // it would add objects twice.
        if (!band.Objects || band.Begin < in_.Position()) continue;
        if (!ReadChunksUntil(band.Begin)) return false;
        // The guess fell inside a chunk. If the band begins at 67670 but ordered reading reaches
        // 67674, the band is dropped and its bytes are read in order on the way to the next usable
        // band. A wrong guess therefore costs time but does not change the tree.
        if (in_.Position() != band.Begin) continue;
        AdoptChildren(*section, std::move(band.Objects));
        // Written only now, after all messages of the chunks before the band, so the sink gets
        // them in the order that reading on one thread gives.
        for (const std::string& message : band.Messages.Messages) sink_.WriteMessage(message);
        current_ = band.Current;
        currentObject_ = band.CurrentObject;
        // Comes after the held messages, as they were given before the exception was thrown. It
        // leaves through ReadChunkStream to the handlers in ReadSection.
        if (band.Escaped) std::rethrow_exception(band.Escaped);
        if (band.Stopped) return false;
        // A band may end well before the next one begins, at a chunk of another kind for example.
        // The next round reads that gap in order, and ReadChunkStream reads what follows the last
        // band.
        in_.Seek(band.End);
    }
    return true;
}

// The length of an unknown chunk is not known either, so the stream cannot be resumed after it;
// throwing makes ReadNextChunk report the failure and stop.
void WorldReader::UnknownChunkFound(std::uint8_t id, std::size_t at) {
    std::string text = "Unknown chunk id found ($" + HexByte(id) + ") at FilePos " + std::to_string(at) +
                       "\r\nHexData after incident (up to 256 bytes):";
    const std::size_t first = at + 1;
    const std::size_t last = std::min(data_.size(), first + 256);
    for (std::size_t offset = first; offset < last; ++offset) {
        text += HexByte(data_[offset]) + " ";
        // Lines break at multiples of 16 in the file, not after 16 bytes of output: for an id at
        // 100 the dump starts at 101, and its first line holds the 11 bytes up to 111.
        if ((offset + 1) % 16 == 0) text += "\r\n";
    }
    throw UnknownChunk(text);
}

// Each case must read exactly as many bytes as the rule for its id in object_bands.cpp says, and a
// new id needs an entry in both places. An id marked there as a modifier must touch nothing but
// the current object, as bands read it without knowing the rest of the tree.
void WorldReader::ReadChunk(std::uint8_t id, std::size_t at) {
    switch (id) {
        case 0x17: ObjectModifier(id, at); Fields(scale_); break;
        case 0x1D: RootChild("<Textures>"); Fixed("OutDomeTex", 16); break;
        case 0x1E: {
            RootChild("<Textures>");
            if (current_ != nullptr) SetDescription(HandleOf(current_), "the sky, sea and sea ground as well as terrain textures");
            Fixed("DomeTex", 16);
            break;
        }
        case 0x1F: RootChild("<Textures>"); Fixed("DomeEdgeTex", 16); break;
        case 0x20: RootChild("<Textures>"); Fixed("WFall1Tex", 16); break;
        case 0x21: RootChild("<Textures>"); Fixed("WFall2Tex", 16); break;
        case 0x22: RootChild("<Textures>"); Fixed("WFall3Tex", 16); break;
        case 0x23: RootChild("<Textures>"); Fixed("SpaceLineTex", 16); break;
        case 0x24: RootChild("<Textures>"); Fixed("SpaceTex", 16); break;
        case 0x25: RootChild("<Textures>"); Fixed("SeaTex", 16); break;
        case 0x26: RootChild("<Textures>"); Fixed("GlowTex", 16); break;
        case 0x27:
            EntryOf("<Teleport>", "Teleport");
            if (current_ != nullptr) SetDescription(HandleOf(current_), "was used for cheating during development but is useless nowadays");
            Byte("Index");
            Single("X"); Single("Y"); Single("Z"); Single("Angle");
            break;
        case 0x28: EntryOf("<Sun>", "SunColor"); Byte("Red"); Byte("Green"); Byte("Blue"); break;
        case 0x29:
        case 0x58: {
            const char* label = id == 0x29 ? "Fog" : "WaterFog";
            // A later chunk replaces the earlier node, so two Fog chunks leave one "Fog" with the
            // values of the second.
            DeleteFirstRootChild(label);
            NewRootChild(label);
            if (id == 0x29 && current_ != nullptr) SetDescription(HandleOf(current_), "the amount and color of fog applied to terrain");
            Single("Near distance"); Single("Far distance");
            Byte("Red"); Byte("Green"); Byte("Blue");
            break;
        }
        case 0x2A:
            EntryOf("<Objects>", "Object");
            // Set even when the object was refused and current_ is null, so the modifiers that
            // follow are reported and dropped instead of changing the object before.
            currentObject_ = current_;
            Fields(placement_);
            break;
        case 0x2B: NewRootChild(";?AnimTime"); break;
        case 0x2C: NewRootChild("Music"); Fixed("Music", 32); break;
        case 0x2D: NewRootChild("Path"); break;
        case 0x2E: NewRootChild("SeaSpeed"); Singles(P(3)); break;
        case 0x2F: NewRootChild("EffectRef"); break;
        case 0x30:
            EntryOf("<StartLoc>", "StartLoc");
            Byte("Index"); Byte("Unknown");
            Single("X"); Single("Y"); Single("Z"); Single("Angle");
            break;
        case 0x34:
        case 0x35:
        case 0x36:
        case 0x72:
        case 0x73:
        case 0x74: {
            // The result of the search is used directly, so each id listed in these cases must
            // have its row in kTextureChunks.
            EntryOf("<Textures>", std::ranges::find(kTextureChunks, id, &TextureChunk::Id)->Label);
            Fixed("Name", 32);
            Single("Stretch"); Single("Offset X"); Single("Offset Y");
            break;
        }
        case 0x39: NewRootChild("Tiling"); Singles(P(7)); break;
        case 0x3B: {
            ObjectModifier(id, at);
            // Read by hand instead of through Byte because the value is needed again below. Only a
            // node still named exactly "Object marker" is renamed: mode 22 makes it "Object marker
            // Vimpherd1", and a second such chunk then leaves the name alone.
            const std::uint8_t mode = in_.U8();
            Add("AIMode", tLeafKind::Byte, mode);
            if (current_ != nullptr && current_->Name() == "Object marker") {
                const char* name = nullptr;
                switch (mode) {
                    case 1: name = "Object marker Meccspawn"; break;
                    case 2: name = "Object marker Meccspawn (2nd base)"; break;
                    case 3: name = "Object marker Reaperspawn"; break;
                    case 4: name = "Object marker Reaperspawn (2nd base)"; break;
                    case 22: name = "Object marker Vimpherd1"; break;
                    case 23: name = "Object marker Vimpherd2"; break;
                    case 27: name = "Object marker Kabutospawn"; break;
                    default: break;
                }
                if (name != nullptr) SetName(HandleOf(current_), name);
            }
            break;
        }
        case 0x44:
        // No payload and no effect. Being marked as modifiers, these ids do not end a band.
        case 0x45: break;
        case 0x46:
            EntryOf("<Objects>", "Object");
            currentObject_ = current_;
            Fields(placement3_);
            break;
        case 0x49: NewRootChild("Scenario"); Single("p0"); break;
        case 0x4A: NewRootChild("WorldNoLightning"); break;
        case 0x4C:
            if (currentObject_ == nullptr) NoObject(id, at, "locks no object; its values were dropped");
            // The lock itself becomes the current object, so modifiers and further locks go below
            // it until $4D steps back to its parent. In Object, Lock, Unlock, Scale, the scale
            // belongs to the object again.
            currentObject_ = AddChild(currentObject_, "Lock");
            current_ = currentObject_;
            Int("Type"); Byte("Lock 1"); Byte("Lock 2");
            break;
        case 0x4D:
            if (currentObject_ == nullptr) {
                NoObject(id, at, "ends a lock while no object is current");
            } else {
                currentObject_ = NodeOf(GetParent(HandleOf(currentObject_)));
            }
            break;
        case 0x4F: RootChild("<Flicks>"); Fixed("Name", 64); break;
        case 0x52: ObjectModifier(id, at); Fields(teamID_); break;
        case 0x59: NewRootChild("StartWeather"); CStr("Name"); break;
        case 0x5A: ObjectModifier(id, at); Fields(oData_); break;
        case 0x5B:
            ObjectModifier(id, at);
            for (const std::string_view label : kHerdMarker) Int(label);
            break;
        case 0x5C:
            EntryOf("<Scenerios>", "scenerio");
            Byte("Type"); Int("Index"); Fixed("Name", 32);
            break;
        case 0x5D: RootChild("<Missions>"); Fixed("Name", 32); break;
        case 0x5F: ObjectModifier(id, at); Fields(lightColor_); break;
        case 0x60: NewRootChild("DisableScenerios"); Int("Value"); break;
        case 0x65: NewRootChild("LandTexFade"); Singles(P(3)); break;
        case 0x66: NewRootChild("LandAngles"); Single("Angle 0"); Single("Angle 1"); break;
        case 0x67:
        case 0x68: {
            ObjectModifier(id, at);
            const std::int32_t count = in_.I32();
            // A negative count reads no value, which matches how ChunkEnd measures these two
            // chunks.
            for (std::int32_t i = 0; i < count; ++i) Int(id == 0x67 ? "MinishopRIcon" : "MinishopMIcon");
            break;
        }
        case 0x6B: ObjectModifier(id, at); Fields(splineKeyTime_); break;
        case 0x6C:
        case 0x6D:
        case 0x6E:
        case 0x6F: {
            const char* label = id == 0x6C ? "MusicSuspense" : id == 0x6D ? "MusicLight" : id == 0x6E ? "MusicWin" : "MusicHeavy";
            NewRootChild(label);
            Fixed("p0", 32);
            Fixed("p1", 32);
            break;
        }
        case 0x75: NewRootChild("bumpclampvalue"); Single("Value"); break;
        case 0x76: EntryOf("<Sun>", "Sunfxname"); CStr("Name"); Singles(P(5)); break;
        case 0x77:
        case 0x78:
            EntryOf("<Sun>", id == 0x77 ? "Sunflare1" : "Sunflare2");
            Int("unknown");
            Singles(P(11));
            break;
        case 0x79: NewRootChild("WaterColor"); Singles(P(23)); break;
        case 0x82: NewRootChild("ArmyBin"); Fixed("Name", 32); break;
        case 0x84: NewRootChild("VoPath"); CStr("Name"); break;
        default: UnknownChunkFound(id, at);
    }
}

}  // namespace

bool ReadWorldFile(std::span<const std::uint8_t> bytes, const tDTDNode* worldDTD, MessageSink& sink,
                   tTree& worldRoot, const WorldReadOptions& options) {
    // The tree is replaced before the header is tested, so after a false result worldRoot holds a
    // new "Map data" tree without any section, not its former content.
    worldRoot = NewTree("Map data", worldDTD, sink);
    WorldReader reader(bytes, *worldRoot, sink, options);
    return reader.Read();
}

bool ReadWorldFile(std::span<const std::uint8_t> bytes, const tDTDNode* worldDTD, MessageSink& sink,
                   tTree& worldRoot) {
    return ReadWorldFile(bytes, worldDTD, sink, worldRoot, WorldReadOptions());
}

}  // namespace quarnel
