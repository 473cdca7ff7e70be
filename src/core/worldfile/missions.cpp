/*
 * Adds, imports and deletes entries in a list of mission trees. NewMission builds a tree with
 * default options and ImportMission reads one from a file; both pass it to Insert, which limits
 * the place to the list and clears the selection. MissionInsertionPlace turns a selected line into
 * such a place.
 */
#include "core/worldfile/missions.h"

#include <algorithm>

#include "core/base/file_io.h"
#include "core/worldfile/bin_w_read.h"

namespace quarnel {

namespace {
// Every command of the missions window ends with "- none -" selected: no mission is active.
void Insert(tMissions& missions, std::size_t place, tTree mission) {
    place = std::min(place, missions.Missions.size());
    missions.Missions.insert(missions.Missions.begin() + static_cast<std::ptrdiff_t>(place), std::move(mission));
    missions.CurrentMission = -1;
}
}  // namespace

std::size_t MissionInsertionPlace(const tMissions& missions, std::optional<int> selectedLine) {
    if (!selectedLine || *selectedLine < 0) return missions.Missions.size();
    return std::min(static_cast<std::size_t>(*selectedLine), missions.Missions.size());
}

void NewMission(tMissions& missions, std::size_t place, const tDTDNode* missionDTD, MessageSink& sink,
                std::mt19937& random) {
    std::uniform_int_distribution<int> letter(0, 25);
    std::string name = "wm_defaultmission_";
    for (int i = 0; i < 4; ++i) name += static_cast<char>('a' + letter(random));
    tTree mission = NewTree(name, missionDTD, sink);
    const tTreeHandle root = HandleOf(mission.get());
    AddNode(root, "<Objects>");
    const tTreeHandle options = AddNode(root, "<Options>");
    for (const char* label : {"NoJetpack", "NoNitro", "Character 0", "Character 1", "Character 2", "Character 3", "Icons"}) {
        AddInt32Leaf(options, label, 0);
    }
    Insert(missions, place, std::move(mission));
}

void ImportMission(tMissions& missions, std::size_t place, const std::filesystem::path& file,
                   const tDTDNode* missionDTD, MessageSink& sink) {
    // Read before the list is touched, so an exception here leaves the missions as they were.
    const tByteList bytes = ReadWholeFile(file);
    Insert(missions, place, ReadMissionFile(bytes, missionDTD, sink));
}

void DeleteMission(tMissions& missions, std::size_t index) {
    // An index out of range changes nothing, not even CurrentMission.
    if (index >= missions.Missions.size()) return;
    missions.Missions.erase(missions.Missions.begin() + static_cast<std::ptrdiff_t>(index));
    missions.CurrentMission = -1;
}

}  // namespace quarnel
