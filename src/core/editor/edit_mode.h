#pragma once
// The editing modes, the view flags and the tool values of the editor state.

namespace quarnel {

enum class tEditMode { emCamera, emHeight, emLight, emTriangle, emObject };

struct tViewFlags {
    bool WorldObjectsVisible = true;
    bool MissionObjectsVisible = true;
    bool DrawRealObjects = false;
};

// The values of the side and bottom tool panels.
struct tToolValues {
    float MinimumHeight = -40;
    float MaximumHeight = 1000;
    float CurrentHeight = -40;
    int BrushSize = 2;
    float BrushAlpha = 1.0f;
    float FieldOfView = 65;
};

}  // namespace quarnel
