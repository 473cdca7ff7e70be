#pragma once
// The editing modes and the view flags of the editor state; the tool values are the brushes'.

#include "core/terrain/brushes.h"

namespace quarnel {

enum class tEditMode { emCamera, emHeight, emLight, emTriangle, emObject };

struct tViewFlags {
    bool WorldObjectsVisible = true;
    bool MissionObjectsVisible = true;
    bool DrawRealObjects = false;
};

}  // namespace quarnel
