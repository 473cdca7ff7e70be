// Writing the world tree back to a world-objects file.

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "core/base/parallel_bands.h"

#include "core/worldfile/bin_w_read.h"
#include "core/worldfile/world_write_options.h"
#include "core/worldfile/world_labels.h"

namespace quarnel {

namespace {

using namespace world_labels;

constexpr std::size_t kInitialBufferSize = 1'000'000;

// The labels of an object's leaves the writer asks for; a chunk of several values has its labels in a row.
enum ObjectLabel {
    kAngle, kType, kX, kY, kZ, kAngleX, kAngleY, kAngleZ, kScale, kAIMode, kTeamID, kSplineKeyTime,
    kOData0, kOData1, kOData2, kLightColor0, kLightColor1, kLightColor2,
    kHerdMarker0, kHerdMarker1, kHerdMarker2, kHerdMarker3, kHerdMarker4, kMinishopRIcon, kMinishopMIcon,
    kObjectLabelCount
};
constexpr std::string_view kObjectLabels[kObjectLabelCount] = {
    "Angle", "Type", "X", "Y", "Z", "Angle X", "Angle Y", "Angle Z", "Scale", "AIMode", "TeamID", "SplineKeyTime",
    "OData 0", "OData 1", "OData 2", "LightColor 0", "LightColor 1", "LightColor 2",
    "HerdMarker 0", "HerdMarker 1", "HerdMarker 2", "HerdMarker 3", "HerdMarker 4", "MinishopRIcon", "MinishopMIcon",
};

// The leaves of an object fetched by label the way a leaf scan fetches them (each label's group from its
// first leaf on, one leaf a fetch), without a scan's bookkeeping: a map writes one object per object.
// A schema of more leaf groups than a mask has bits is fetched by a real leaf scan.
class ObjectLeafScan {
public:
    void Start(const tNode& object) {
        if (object.Definition != definition_ || !known_) Learn(object);
        items_ = object.Leaves.Items();
        if (wide_) {
            scan_ = HandleOf(const_cast<tNode*>(&object));
            StartScanLeaf(scan_);
            return;
        }
        present_ = 0;
        for (std::uint32_t i = 0; i < items_.size(); ++i) {
            const std::size_t g = items_[i].Group;
            const std::uint64_t bit = std::uint64_t{1} << g;
            if (!(present_ & bit)) {
                present_ |= bit;
                next_[g] = i;
            }
            end_[g] = i + 1;
        }
    }
    void End() {
        if (wide_) AbortScan(scan_);
    }
    // The next leaf of that label, or nullptr when its group has no more (or the schema has no such label).
    const tLeaf* Next(int label) {
        const int entry = entries_[label];
        if (entry < 0) return nullptr;
        if (wide_) return ScanLeaf(scan_, kObjectLabels[label]) ? LeafOf(scan_) : nullptr;
        const auto g = static_cast<std::size_t>(entry);
        if (!((present_ >> g) & 1) || next_[g] >= end_[g]) return nullptr;
        return &items_[next_[g]++];
    }

    // Whether the object's schema has no child entry but "Lock".
    bool LocksOnly() const { return locksOnly_; }

private:
    static constexpr std::size_t kMaskGroups = 64;

    void Learn(const tNode& object) {
        known_ = true;
        definition_ = object.Definition;
        for (int i = 0; i < kObjectLabelCount; ++i) {
            entries_[i] = definition_ != nullptr ? definition_->FirstLeaf(kObjectLabels[i]) : -1;
        }
        // A node scan of an object without child nodes reports nothing when "Lock" is its schema's only
        // child entry (or it has none): the scan for locks touches that entry and finds it empty.
        locksOnly_ = definition_ != nullptr &&
                     (definition_->SubNodes.empty() ||
                      (definition_->SubNodes.size() == 1 && definition_->SubNodes[0].Label == "Lock"));
        wide_ = object.Leaves.size() > kMaskGroups;
    }

    const tDTDNode* definition_ = nullptr;
    bool known_ = false;
    bool locksOnly_ = false;
    bool wide_ = false;
    int entries_[kObjectLabelCount] = {};
    std::span<const tLeaf> items_;
    std::uint64_t present_ = 0;           // the groups the object has leaves in
    std::uint32_t next_[kMaskGroups] = {};  // each group's next leaf to fetch
    std::uint32_t end_[kMaskGroups] = {};   // and the end of its leaves
    tTreeHandle scan_;
};

class WorldWriter {
public:
    WorldWriter(MessageSink& sink, Features features, const WorldWriteOptions& options, std::size_t reserve = 0)
        : bytes_(reserve), sink_(sink), features_(features), options_(options) {}

    tStreamBytes Write(const tTreeHandle& root);

private:
    // Writes a leaf's value by its kind.
    void WriteContent(const tTreeHandle& item);
    void WriteLeaf(const tLeaf& leaf) {
        switch (leaf.LeafKind) {
            case tLeafKind::Byte: Staged8(static_cast<std::uint8_t>(leaf.Value)); break;
            case tLeafKind::Int32:
            case tLeafKind::Single: Staged32(static_cast<std::uint32_t>(leaf.Value)); break;
            case tLeafKind::Void: break;
            case tLeafKind::String: StringContent(leaf); break;
        }
    }
    void StringContent(const tLeaf& leaf);
    // GetLeaf by name, then WriteContent.
    void Content(const tTreeHandle& node, std::string_view name) { WriteContent(GetLeaf(node, name)); }
    void Contents(const tTreeHandle& node, std::span<const std::string_view> labels) {
        for (const std::string_view label : labels) Content(node, label);
    }
    void Chunk(std::uint8_t id) { Staged8(id); }
    // A string leaf in a field of `size` bytes; a longer text is cut to the field.
    void FixedText(const tTreeHandle& leaf, std::size_t size);
    void FixedText(const tTreeHandle& node, std::string_view name, std::size_t size) {
        FixedText(GetLeaf(node, name), size);
    }
    void CStrText(const tTreeHandle& node, std::string_view name) { Out().CStr(GetString(GetLeaf(node, name))); }

    // Runs `step` on the first root child of `label`, when the scan finds one.
    template <typename Step>
    bool Scan(std::string_view label, Step step);
    // Like Scan, but the section must exist; returns where it starts.
    template <typename Step>
    std::int32_t Section(std::string_view label, const char* missing, Step step);

    void SaveTextures(const tTreeHandle& textures);
    void SaveSun(const tTreeHandle& sun);
    void SaveObjects(const tTreeHandle& list);
    void SaveObjectsInBands(std::span<const std::unique_ptr<tNode>> objects);
    // Objects [first, last) of the list, in order.
    void SaveObjectRange(std::span<const std::unique_ptr<tNode>> objects, std::size_t first, std::size_t last);
    // An object with its locks and the objects locked to it, however deep they go.
    void SaveObject(const tNode& object);
    // The object's own chunks; whether it has locks to look for.
    bool SaveObjectLeaves(const tNode& object);
    void StartLocks(const tNode& object);
    // An object's next leaf of that name; a missing one is written as 0.
    void ObjectField(const tNode& object, int label) {
        if (const tLeaf* leaf = objectLeaves_.Next(label)) {
            WriteLeaf(*leaf);
        } else {
            MissingField(object, label);
        }
    }
    void MissingField(const tNode& object, int label);

    // The output: small fields go through a staging buffer (no growth checks per byte), the rest
    // through Out(), which first moves what is staged.
    void Staged8(std::uint8_t value) {
        if (staged_ == kStage) Flush();
        stage_[staged_++] = value;
    }
    void Staged32(std::uint32_t value) {
        if (kStage - staged_ < 4) Flush();
        for (int i = 0; i < 4; ++i) stage_[staged_++] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    void Flush() {
        bytes_.Bytes(std::span<const std::uint8_t>(stage_, staged_));
        staged_ = 0;
    }
    StreamByteWriter& Out() {
        if (staged_ > 0) Flush();
        return bytes_;
    }
    static constexpr std::size_t kStage = 4096;
    std::uint8_t stage_[kStage];
    std::size_t staged_ = 0;
    StreamByteWriter bytes_;
    ObjectLeafScan objectLeaves_;
    // The objects whose locks are being written, innermost last.
    struct LockScan {
        tTreeHandle Nodes;                                   // scanning the object's child nodes
        std::span<const std::unique_ptr<tNode>> Locked = {}; // the objects of its lock being written
        std::size_t Next = 0;
        bool InLock = false;
    };
    std::vector<LockScan> lockScans_;
    MessageSink& sink_;
    Features features_;
    WorldWriteOptions options_;
    tTreeHandle rootScan_;
};

void WorldWriter::WriteContent(const tTreeHandle& item) {
    if (IsNode(item)) {
        sink_.WriteMessage("Error: WriteContent can't be applied to nodes; here it was applied onto " + GetName(item));
        return;
    }
    WriteLeaf(*LeafOf(item));
}

void WorldWriter::StringContent(const tLeaf& leaf) {
    sink_.WriteMessage("Error: WriteContent can't be applied to strings; here it was applied onto " + leaf.Name());
}

void WorldWriter::FixedText(const tTreeHandle& leaf, std::size_t size) {
    const std::string& text = GetString(leaf);
    if (text.size() > size) {
        sink_.WriteMessage("Error: the text of " + GetName(leaf) + " is longer than its field of " +
                           std::to_string(size) + " characters; only the first " + std::to_string(size) +
                           " were saved");
    }
    Out().FixedStr(text, size);
}

template <typename Step>
bool WorldWriter::Scan(std::string_view label, Step step) {
    if (!ScanNode(rootScan_, label)) return false;
    step(HandleOf(NodeOf(rootScan_)));
    return true;
}

template <typename Step>
std::int32_t WorldWriter::Section(std::string_view label, const char* missing, Step step) {
    const auto start = static_cast<std::int32_t>(Out().Position());
    if (!Scan(label, step)) throw WorldWriteError(missing);
    return start;
}

void WorldWriter::SaveTextures(const tTreeHandle& textures) {
    for (const tTreeHandle& leaf : LeafHandles(textures)) {
        const std::string& name = GetName(leaf);
        std::uint8_t id = 0;
        if (name == "DomeTex") id = 0x1E;
        else if (name == "SeaTex") id = 0x25;
        else if (name == "GlowTex") id = 0x26;
        if (id == 0) {
            sink_.WriteMessage("Error: SaveTextures does not know " + name);
            continue;
        }
        Chunk(id);
        FixedText(leaf, 16);
    }
    for (const tTreeHandle& child : ChildHandles(textures)) {
        const std::string& name = GetName(child);
        const auto texture = std::ranges::find(kTextureChunks, name, &TextureChunk::Label);
        if (texture == std::ranges::end(kTextureChunks)) {
            sink_.WriteMessage("Error: SaveTextures does not know '" + name + "'");
            continue;
        }
        Chunk(texture->Id);
        FixedText(child, "Name", 32);
        Content(child, "Stretch");
        Content(child, "Offset X");
        Content(child, "Offset Y");
    }
}

void WorldWriter::SaveSun(const tTreeHandle& sun) {
    for (const tTreeHandle& child : ChildHandles(sun)) {
        const std::string& name = GetName(child);
        if (name == "SunColor") {
            Chunk(0x28);
            Content(child, "Red");
            Content(child, "Green");
            Content(child, "Blue");
        } else if (name == "Sunfxname") {
            Chunk(0x76);
            CStrText(child, "Name");
            Contents(child, P(5));
        } else if (name == "Sunflare1" || name == "Sunflare2") {
            Chunk(name == "Sunflare1" ? 0x77 : 0x78);
            Content(child, "unknown");
            Contents(child, P(11));
        } else {
            sink_.WriteMessage("Error: SaveSun does not know " + name);
        }
    }
}

// A long list of objects is written in bands on the machine's cores, each into a buffer of its own with
// its messages held. A band whose place in the output is known (the bands before it are written) is
// copied there at once by the thread that wrote it, or that found the place; the messages are told in
// order at the end. The bytes and the console are those of one thread.

// Room an object is expected to take; more is room to grow into.
constexpr std::size_t kBytesPerObject = 48;

void WorldWriter::SaveObjects(const tTreeHandle& list) {
    const auto objects = NodeOf(list)->Children.Items();
    if (options_.BandObjects == 0 || objects.size() < std::max(options_.BandLists, 2 * options_.BandObjects)) {
        SaveObjectRange(objects, 0, objects.size());
    } else {
        SaveObjectsInBands(objects);
    }
}

void WorldWriter::SaveObjectsInBands(std::span<const std::unique_ptr<tNode>> objects) {
    struct Band {
        tStreamBytes Bytes;  // until copied into place
        std::vector<std::string> Messages;
        std::exception_ptr Failure;  // where a one-thread write would have stopped
        bool Done = false;
        std::size_t At = 0;  // where the band goes, from the start of the objects
    };
    const std::size_t perBand = options_.BandObjects;
    const std::size_t count = (objects.size() + perBand - 1) / perBand;
    std::vector<Band> bands(count);
    const std::size_t at = Out().Position();
    const std::size_t room = kBytesPerObject * objects.size();
    std::uint8_t* const start = Out().Extend(room);
    // The bands placed so far, and where the next one goes; a band that does not fit, or failed, waits.
    std::mutex placing;
    std::size_t placed = 0;
    std::size_t end = 0;
    // The first band that failed: one thread would never have written the bands after it.
    std::atomic<std::size_t> firstFailed = count;

    // The team's threads end as they run out of bands, while the caller tells the messages.
    const std::size_t threads = options_.Threads == 0 ? static_cast<std::size_t>(BandTeam::MachineThreads()) : options_.Threads;
    BandTeam team(static_cast<int>(std::min(count, threads)));
    team.LastStep(static_cast<int>(count), [&](int index) {
        const auto b = static_cast<std::size_t>(index);
        Band& band = bands[b];
        if (b <= firstFailed.load(std::memory_order_relaxed)) {
            const std::size_t first = b * perBand;
            const std::size_t last = std::min(objects.size(), first + perBand);
            RecordingSink held;
            WorldWriter writer(held, features_, WorldWriteOptions{0, 0, 0}, kBytesPerObject * (last - first));
            try {
                writer.SaveObjectRange(objects, first, last);
            } catch (...) {
                band.Failure = std::current_exception();
                std::size_t failed = firstFailed.load();
                while (b < failed && !firstFailed.compare_exchange_weak(failed, b)) {
                }
            }
            band.Bytes = writer.Out().Take();
            band.Messages = std::move(held.Messages);
        }
        // The bands from `from` on that this one completes the way to are this thread's to copy.
        std::size_t from = 0;
        std::size_t to = 0;
        {
            const std::lock_guard<std::mutex> hold(placing);
            band.Done = true;
            from = placed;
            while (placed < count && bands[placed].Done && !bands[placed].Failure &&
                   end + bands[placed].Bytes.size() <= room) {
                bands[placed].At = end;
                end += bands[placed].Bytes.size();
                ++placed;
            }
            to = placed;
        }
        for (std::size_t p = from; p < to; ++p) {
            if (!bands[p].Bytes.empty()) std::memcpy(start + bands[p].At, bands[p].Bytes.data(), bands[p].Bytes.size());
            tStreamBytes().swap(bands[p].Bytes);
        }
    });
    for (const Band& band : bands) {
        for (const std::string& message : band.Messages) sink_.WriteMessage(message);
        if (band.Failure) std::rethrow_exception(band.Failure);
    }
    // The bands that did not fit the room.
    std::size_t total = end;
    for (std::size_t b = placed; b < count; ++b) total += bands[b].Bytes.size();
    if (total > room) Out().Extend(total - room);
    for (std::size_t b = placed; b < count; ++b) {
        if (!bands[b].Bytes.empty()) std::memcpy(Out().Data() + at + end, bands[b].Bytes.data(), bands[b].Bytes.size());
        end += bands[b].Bytes.size();
    }
    Out().Shrink(at + total);
}

void WorldWriter::SaveObjectRange(std::span<const std::unique_ptr<tNode>> objects, std::size_t first,
                                  std::size_t last) {
    for (std::size_t i = first; i < last; ++i) {
        // The objects ahead, and the leaves of the next ones, on their way into the cache.
        if (i + 8 < last) __builtin_prefetch(objects[i + 8].get());
        if (i + 4 < last) __builtin_prefetch(objects[i + 4]->Leaves.Items().data());
        SaveObject(*objects[i]);
    }
}

void WorldWriter::MissingField(const tNode& object, int label) {
    sink_.WriteMessage("Error: the object \"" + object.Name() + "\" has no leaf " + std::string(kObjectLabels[label]) +
                       "; 0 was saved in its place");
    Staged32(0);
}

void WorldWriter::SaveObject(const tNode& object) {
    if (!SaveObjectLeaves(object)) return;
    // The locks go as deep as the tree does: a stack of scans instead of calls.
    lockScans_.clear();
    StartLocks(object);
    while (!lockScans_.empty()) {
        LockScan& scan = lockScans_.back();
        if (scan.Next < scan.Locked.size()) {
            const tNode& locked = *scan.Locked[scan.Next++];
            if (SaveObjectLeaves(locked)) StartLocks(locked);  // `scan` may have moved
            continue;
        }
        if (scan.InLock) {
            Chunk(0x4D);
            scan.InLock = false;
        }
        if (ScanNode(scan.Nodes, "Lock")) {
            const tTreeHandle lock = HandleOf(NodeOf(scan.Nodes));
            Chunk(0x4C);
            Staged32(static_cast<std::uint32_t>(GetInt32(GetLeaf(lock, "Type"))));
            Staged8(GetByte(GetLeaf(lock, "Lock 1")));
            Staged8(GetByte(GetLeaf(lock, "Lock 2")));
            scan.Locked = NodeOf(lock)->Children.Items();
            scan.Next = 0;
            scan.InLock = true;
            continue;
        }
        const std::string report = EndScan(scan.Nodes);
        lockScans_.pop_back();
        if (!report.empty() && !IsLite(features_)) sink_.WriteMessage(report);
    }
}

void WorldWriter::StartLocks(const tNode& object) {
    LockScan& scan = lockScans_.emplace_back();
    scan.Nodes = HandleOf(const_cast<tNode*>(&object));
    StartScanNode(scan.Nodes);
}

bool WorldWriter::SaveObjectLeaves(const tNode& object) {
    objectLeaves_.Start(object);
    if (const tLeaf* angle = objectLeaves_.Next(kAngle)) {
        Chunk(0x2A);
        for (const int label : {kType, kX, kY, kZ}) ObjectField(object, label);
        WriteLeaf(*angle);
    } else {
        Chunk(0x46);
        for (const int label : {kType, kX, kY, kZ, kAngleX, kAngleY, kAngleZ}) ObjectField(object, label);
    }
    struct Modifier {
        int First;
        std::uint8_t Id;
        int Count;  // leaves of the chunk: First and the labels after it
        bool FullOnly;
    };
    static constexpr Modifier kModifiers[] = {
        {kScale, 0x17, 1, false},
        {kAIMode, 0x3B, 1, false},
        {kTeamID, 0x52, 1, false},
        {kSplineKeyTime, 0x6B, 1, false},
        {kOData0, 0x5A, 3, false},
        {kLightColor0, 0x5F, 3, false},
        {kHerdMarker0, 0x5B, 5, true},
    };
    for (const Modifier& m : kModifiers) {
        if (m.FullOnly && IsLite(features_)) continue;
        const tLeaf* first = objectLeaves_.Next(m.First);
        if (first == nullptr) continue;
        Chunk(m.Id);
        WriteLeaf(*first);
        for (int i = 1; i < m.Count; ++i) ObjectField(object, m.First + i);
    }
    if (!IsLite(features_)) {
        for (const auto& [label, id] : {std::pair{kMinishopRIcon, 0x67}, std::pair{kMinishopMIcon, 0x68}}) {
            std::vector<const tLeaf*> icons;
            while (const tLeaf* icon = objectLeaves_.Next(label)) icons.push_back(icon);
            if (icons.empty()) continue;
            Chunk(static_cast<std::uint8_t>(id));
            Staged32(static_cast<std::uint32_t>(icons.size()));
            for (const tLeaf* icon : icons) WriteLeaf(*icon);
        }
    }
    objectLeaves_.End();
    return object.Children.ItemCount() > 0 || !objectLeaves_.LocksOnly();
}

tStreamBytes WorldWriter::Write(const tTreeHandle& root) {
    // Room for the objects, which are most of a large file: the buffer need not grow while they are written.
    if (const tNode* objects = FindNode(*NodeOf(root), "<Objects>")) {
        Out().Reserve(kInitialBufferSize + kBytesPerObject * objects->Children.ItemCount());
    }
    Out().PadTo(kWorldHeaderSize);
    rootScan_ = root;
    StartScanNode(rootScan_);

    const auto objects = static_cast<std::int32_t>(Out().Position());
    std::size_t length_at = 0;
    if (!Scan("[FileStart]", [&](const tTreeHandle& start) {
            length_at = Out().Position();
            Out().I32(0);
            CStrText(start, "Box");
            CStrText(start, "GtiName");
        })) {
        throw WorldWriteError("Fatal Error: Map file has no header");
    }

    Scan("Tiling", [&](const tTreeHandle& n) { Chunk(0x39); Contents(n, P(7)); });
    Scan("<Textures>", [&](const tTreeHandle& n) { SaveTextures(n); });
    Scan("SeaSpeed", [&](const tTreeHandle& n) { Chunk(0x2E); Contents(n, P(3)); });
    Scan("<Teleport>", [&](const tTreeHandle& n) {
        for (const tTreeHandle& t : ChildHandles(n)) {
            Chunk(0x27);
            for (const char* name : {"Index", "X", "Y", "Z", "Angle"}) Content(t, name);
        }
    });
    Scan("<StartLoc>", [&](const tTreeHandle& n) {
        for (const tTreeHandle& s : ChildHandles(n)) {
            Chunk(0x30);
            for (const char* name : {"Index", "Unknown", "X", "Y", "Z", "Angle"}) Content(s, name);
        }
    });
    Scan("<Sun>", [&](const tTreeHandle& n) { SaveSun(n); });
    Scan("<Flicks>", [&](const tTreeHandle& n) {
        for (const tTreeHandle& leaf : LeafHandles(n)) {
            Chunk(0x4F);
            FixedText(leaf, 64);
        }
    });
    Scan("<PreObjects>", [&](const tTreeHandle& n) { SaveObjects(n); });
    Scan("StartWeather", [&](const tTreeHandle& n) { Chunk(0x59); CStrText(n, "Name"); });
    Chunk(0x44);
    auto fog = [&](std::uint8_t id) {
        return [this, id](const tTreeHandle& n) {
            Chunk(id);
            for (const char* name : {"Near distance", "Far distance", "Red", "Green", "Blue"}) Content(n, name);
        };
    };
    Scan("Fog", fog(0x29));
    Scan("WaterFog", fog(0x58));
    Scan("bumpclampvalue", [&](const tTreeHandle& n) { Chunk(0x75); Content(n, "Value"); });
    Scan("DisableScenerios", [&](const tTreeHandle& n) { Chunk(0x60); Content(n, "Value"); });
    Scan("LandAngles", [&](const tTreeHandle& n) { Chunk(0x66); Content(n, "Angle 0"); Content(n, "Angle 1"); });
    Scan("LandTexFade", [&](const tTreeHandle& n) { Chunk(0x65); Contents(n, P(3)); });
    Scan("WaterColor", [&](const tTreeHandle& n) { Chunk(0x79); Contents(n, P(23)); });
    Scan("<Missions>", [&](const tTreeHandle& n) {
        for (const tTreeHandle& leaf : LeafHandles(n)) {
            Chunk(0x5D);
            FixedText(leaf, 32);
        }
    });
    Scan("<Scenerios>", [&](const tTreeHandle& n) {
        for (const tTreeHandle& s : ChildHandles(n)) {
            Chunk(0x5C);
            Content(s, "Type");
            Content(s, "Index");
            FixedText(s, "Name", 32);
        }
    });
    Scan("<Objects>", [&](const tTreeHandle& n) { SaveObjects(n); });
    Chunk(0x45);
    Chunk(0xFF);
    Out().PatchI32(length_at, static_cast<std::int32_t>(Out().Position() - length_at - 4));

    const std::int32_t textures = Section("[textures]", "Fatal Error: Map file has no texture section", [&](const tTreeHandle& n) {
        Out().I32(CountNodes(n));
        for (const tTreeHandle& t : ChildHandles(n)) {
            Content(t, "Unknown");
            Content(t, "IsSkyDome");
            const std::string& name = GetString(GetLeaf(t, "Name"));
            // The length byte counts the zero; a longer name cannot be stored.
            const std::size_t length = std::min<std::size_t>(name.size(), 254);
            if (length < name.size()) {
                sink_.WriteMessage("Error: the texture name " + name + " is longer than 254 characters; it was cut");
            }
            Out().U8(static_cast<std::uint8_t>(length + 1));
            Out().CStr(std::string_view(name).substr(0, length));
        }
    });
    const std::int32_t fx = Section("[fx]", "Fatal Error: Map file has no \"fx\" section",
                                    [&](const tTreeHandle& n) { Content(n, "p0"); });
    const std::int32_t scenarios = Section("[scenerios]", "Fatal Error: Map file has no scenerios section", [&](const tTreeHandle& n) {
        Out().I32(CountNodes(n));
        for (const tTreeHandle& s : ChildHandles(n)) {
            Content(s, "Index");
            FixedText(s, "Name", 32);
        }
    });
    const std::int32_t includes = Section("[includefiles]", "Fatal Error: Map file has no includefiles section", [&](const tTreeHandle& n) {
        Out().I32(CountLeaves(n));
        for (const tTreeHandle& leaf : LeafHandles(n)) FixedText(leaf, 32);
    });
    const std::int32_t sfx = Section("[sfxlist]", "Fatal Error: Map file has no sfx list section",
                                     [&](const tTreeHandle& n) { Contents(n, P(5)); });
    const std::int32_t unknown = Section("[unknown]", "Fatal Error: Map file has no \"unknown\" section", [&](const tTreeHandle& n) {
        Out().I32(CountLeaves(n));
        for (const tTreeHandle& leaf : LeafHandles(n)) WriteContent(leaf);
    });

    Out().PatchU32(0, kWorldFileSignature);
    const std::int32_t table[] = {objects, textures, sfx, unknown, fx, scenarios, includes};
    for (std::size_t i = 0; i < std::size(table); ++i) Out().PatchI32(4 + 4 * i, table[i]);

    const std::string report = EndScan(rootScan_);
    if (!report.empty()) {
        sink_.WriteMessage(report + "\r\n" +
                           "These items were not included in the saved map file; all other items should be allright.");
    }
    return Out().Take();
}

}  // namespace

tStreamBytes WriteWorldFile(const tTreeHandle& worldRoot, MessageSink& sink, Features features,
                            const WorldWriteOptions& options) {
    WorldWriter writer(sink, features, options);
    return writer.Write(worldRoot);
}

tStreamBytes WriteWorldFile(const tTreeHandle& worldRoot, MessageSink& sink, Features features) {
    return WriteWorldFile(worldRoot, sink, features, WorldWriteOptions{});
}

}  // namespace quarnel
