#pragma once
// The missions the editor holds in memory, and the commands of the missions window.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <random>
#include <vector>

#include "core/data/tree_manager.h"

namespace quarnel {

struct tMissions {
    std::vector<tTree> Missions;
    int CurrentMission = -1;  // index of the active mission, -1 for none
};

// Where new and imported missions go: the end with no line selected, otherwise the index equal to the
// selected line's number (line 0 is "- none -").
std::size_t MissionInsertionPlace(const tMissions& missions, std::optional<int> selectedLine);

// A new mission "wm_defaultmission_" + four random letters with "<Objects>" and "<Options>".
void NewMission(tMissions& missions, std::size_t place, const tDTDNode* missionDTD, MessageSink& sink,
                std::mt19937& random);
// Reads a mission file into a new mission at `place`. A file that cannot be read throws FileError and
// leaves the list as it was.
void ImportMission(tMissions& missions, std::size_t place, const std::filesystem::path& file,
                   const tDTDNode* missionDTD, MessageSink& sink);
// Frees the mission at `index`; the later ones move up.
void DeleteMission(tMissions& missions, std::size_t index);

}  // namespace quarnel
