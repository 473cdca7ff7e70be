// Reading mission files into mission trees.

#include <string>

#include "core/worldfile/bin_w_read.h"

namespace quarnel {

namespace {

// Walks a stream of chunks, each an id byte followed by values whose layout depends on the id,
// with no length stored. Two handles carry the state from chunk to chunk: current_ is the node new
// leaves go to, and currentObject_ the object or lock that modifier chunks return to. Option
// chunks move current_ to <Options> but leave currentObject_ alone, so a later modifier still
// finds its object.
class MissionReader {
public:
    MissionReader(std::span<const std::uint8_t> bytes, tTreeHandle root, MessageSink& sink)
        : in_(bytes), root_(std::move(root)), sink_(sink) {}

    void Read();

private:
    // These helpers read the value before touching the tree, so a read that throws adds no leaf,
    // and the stream moves on even while current_ is null.
    void Byte(std::string_view label) { const auto v = in_.U8(); AddByteLeaf(current_, label, v); }
    void Int(std::string_view label) { const auto v = in_.I32(); AddInt32Leaf(current_, label, v); }
    void Single(std::string_view label) { const auto v = in_.F32(); AddSingleLeaf(current_, label, v); }
    void Fixed(std::string_view label) { const auto v = in_.FixedStr(32); AddFixedStringLeaf(current_, label, v, 32); }
    void Singles(std::string_view prefix, int count) {
        for (int i = 0; i < count; ++i) Single(std::string(prefix) + std::to_string(i));
    }
    void Ints(std::string_view prefix, int count) {
        for (int i = 0; i < count; ++i) Int(std::string(prefix) + std::to_string(i));
    }
    void ObjectModifier(std::uint8_t id) {
        current_ = currentObject_;
        // Only reports: the caller still reads the chunk's values, which leaves the stream at the
        // start of the next chunk.
        if (!current_) Dropped(id, "modifies no object");
    }
    void KeepCurrent(std::uint8_t id) {
        if (!current_) Dropped(id, "has no node to go to");
    }
    // One node shared by the option chunks and made by the first of them, so a mission without any
    // has no <Options>.
    void Options() { current_ = GetOrAddNode(root_, "<Options>"); }
    void NewObject() {
        current_ = AddNode(objects_, "Object");
        // Replaces whatever object or lock was current, so a lock left open does not take in the
        // next object's modifiers.
        currentObject_ = current_;
    }
    void Dropped(std::uint8_t id, const char* why) {
        sink_.WriteMessage("Error: MissionRead: chunk ID " + std::to_string(id) + " " + why +
                           "; its values were dropped");
    }
    // Reads one chunk; false for an id the reader does not know.
    bool MissionRead(std::uint8_t id);

    ByteReader in_;
    tTreeHandle root_;
    MessageSink& sink_;
    tTreeHandle objects_;
    tTreeHandle current_;
    tTreeHandle currentObject_;
};

// The header takes five bytes, a 32-bit version and a marker byte. A shorter file or a refused
// header gives an empty <Objects> and no message. Otherwise chunks are read until id 2, the end of
// the data or an exception, and what was added by then stays in the tree.
void MissionReader::Read() {
    if (in_.Size() < 5) {
        objects_ = AddNode(root_, "<Objects>");
        return;
    }
    const std::int32_t version = in_.I32();
    const std::uint8_t marker = in_.U8();
    objects_ = AddNode(root_, "<Objects>");
    if (version != 4 || marker != 1) return;
    for (;;) {
        if (in_.AtEnd()) {
            sink_.WriteMessage("Error: the mission file ends before its end chunk (ID 2) at FilePos " +
                               std::to_string(in_.Position()));
            return;
        }
        const std::size_t at = in_.Position();
        const std::uint8_t id = in_.U8();
        if (id == 2) return;
        try {
            if (!MissionRead(id)) {
                sink_.WriteMessage("Error: MissionRead does not understand chunk ID " + std::to_string(id));
                // With no stored length an unknown chunk cannot be skipped, so the next byte is
                // tried as an id. Each round uses up at least one byte, so the loop still ends.
                continue;
            }
        } catch (const ReadPastEnd&) {
            sink_.WriteMessage("Error: MissionRead: chunk ID " + std::to_string(id) + " at FilePos " +
                               std::to_string(at) + " runs past the end of the data");
            return;
        } catch (const std::exception& e) {
            sink_.WriteMessage(std::string("Error while reading the mission: \r\n") + e.what());
            return;
        }
        if (sink_.ShowNonErrorMessages) sink_.WriteMessage("MissionRead: chunk ID " + std::to_string(id));
    }
}

bool MissionReader::MissionRead(std::uint8_t id) {
    switch (id) {
        case 3: NewObject(); Int("Type"); Single("X"); Single("Y"); Single("Z"); Single("Angle"); break;
        case 4:
            NewObject();
            Int("Type"); Single("X"); Single("Y"); Single("Z");
            Single("Angle X"); Single("Angle Y"); Single("Angle Z");
            break;
        case 5: ObjectModifier(id); Byte("AIMode"); break;
        case 6: ObjectModifier(id); Singles("OData ", 3); break;
        case 7: ObjectModifier(id); Int("TeamID"); break;
        case 8: ObjectModifier(id); Byte("TriggerType"); break;
        case 9: ObjectModifier(id); Single("Scale"); break;
        case 10: {
            KeepCurrent(id);
            // The values share one label, so only their order under the node tells them apart.
            const std::uint8_t count = in_.U8();
            for (int i = 0; i < count; ++i) Single("AIData");
            break;
        }
        case 11: Options(); Ints("Character ", 4); break;
        case 12: Options(); Int("SmartieType"); break;
        case 13: KeepCurrent(id); Int("SpecialText"); break;
        case 14: {
            Options();
            // A zero or negative count adds nothing; one larger than the data ends in ReadPastEnd,
            // after the icons that were there have been added.
            const std::int32_t count = in_.I32();
            for (std::int32_t i = 0; i < count; ++i) Int("Icons");
            break;
        }
        case 15: Options(); Int("VimpMeat"); break;
        case 16: Options(); Int("NoNitro"); break;
        case 17: Options(); Int("NoJetpack"); break;
        case 19: Options(); Fixed("FailFlick"); break;
        case 20: ObjectModifier(id); Fixed("FlickUsed"); break;
        case 21: Options(); Fixed("StartFlick"); break;
        case 22:
            if (!currentObject_) Dropped(id, "locks no object");
            // The lock becomes the current object, so modifiers that follow go to the lock, and
            // another lock chunk nests inside it, until chunk 23 steps back up.
            currentObject_ = AddNode(currentObject_, "Lock");
            current_ = currentObject_;
            Int("Type"); Byte("Lock 1"); Byte("Lock 2");
            break;
        case 23:
            if (!currentObject_) {
                sink_.WriteMessage("Error: MissionRead: chunk ID 23 ends a lock while no object is current");
            } else {
                // Only currentObject_ steps up; current_ stays where it was until a later chunk
                // sets it.
                currentObject_ = GetParent(currentObject_);
            }
            break;
        case 24: ObjectModifier(id); Singles("Directions ", 3); break;
        case 25: Options(); Fixed("EndFlick"); break;
        case 26: ObjectModifier(id); Singles("SplineScale ", 2); break;
        // No value bytes follow this id: the leaf's presence is the setting.
        case 28: ObjectModifier(id); AddVoidLeaf(current_, "SplinePath3D"); break;
        case 30:
        case 31: {
            ObjectModifier(id);
            const std::int32_t count = in_.I32();
            for (std::int32_t i = 0; i < count; ++i) Int(id == 30 ? "MinishopRIcon" : "MinishopMIcon");
            break;
        }
        case 32: ObjectModifier(id); Byte("SplineStartID"); break;
        case 33: ObjectModifier(id); Int("SplineKeyTime"); break;
        case 34: Options(); AddVoidLeaf(current_, "JetskiRace"); break;
        case 36: Options(); AddVoidLeaf(current_, "DiscardVimpMeat"); break;
        case 37: Options(); AddVoidLeaf(current_, "GrabSmartie"); break;
        case 38: Options(); Singles("SuccessDelay ", 2); break;
        default: return false;
    }
    return true;
}

}  // namespace

tTree ReadMissionFile(std::span<const std::uint8_t> bytes, const tDTDNode* missionDTD, MessageSink& sink) {
    tTree mission = NewTree("Mission data", missionDTD, sink);
    MissionReader reader(bytes, HandleOf(mission.get()), sink);
    reader.Read();
    return mission;
}

}  // namespace quarnel
