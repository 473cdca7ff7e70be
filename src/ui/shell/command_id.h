#pragma once
// The identifiers of the main window's menus and menu entries. Windows find an entry by its identifier,
// never by its caption, so a renamed caption cannot silently disconnect a command.

namespace quarnel {

enum class MenuId {
    File,
    RecentMaps,  // "Recent maps", inside "&File"
    Edit,
    Import,
    Export,
    Editor,
    Terrain,
    Map,
    Special,
    Help,
    ObjectPopup,        // the view's object menu
    Prefabs,            // "Create object from list", inside the object menu
    SpecialProperties,  // the object panel's "More.." menu
};

enum class CommandId {
    // File
    NewMap,
    OpenMap,
    SaveMap,
    SaveMapAs,
    SaveAndLaunch,
    CloseMap,
    ClearTerrain,
    ClearObjects,
    ImportWizard,
    ImportTerrain,
    ImportObjects,
    ExportLightMap,
    ExportHeightMap,
    ExportTriangleMap,
    ExportTerrain,
    ExportObjects,
    ExportAgspt,
    Exit,
    // Edit
    Undo,
    Redo,
    // Editor
    DrawDome,
    DomeColor,
    SeaColor,
    SeaGroundColor,
    GoToLocation,
    FrameWholeMap,
    VisitorMode,
    ViewTerrainMesh,
    DrawRealObjects,
    ViewObjectsThroughTerrain,
    CameraMode,
    HeightMode,
    LightMode,
    TriangleMode,
    ObjectMode,
    WorldObjectsVisible,
    WorldObjectsEditable,
    MissionObjectsVisible,
    MissionObjectsEditable,
    EditMissionObjects,
    HistoryPanel,
    // Terrain
    TerrainHeader,
    StretchMove,
    Crop,
    AddBorders,
    FixOpenEdges,
    SoftenNoEdges,
    SoftenWithEdges,
    AutomaticLighting,
    // Map
    MapNames,
    MapTreeView,
    Missions,
    MissionTreeView,
    MarkerReport,
    PlaceAllOnSurface,
    // Special
    CreateWeirdMatrix,
    CreateInverseParabolicShape,
    DisplayNonErrorMessages,
    ModelDebugger,
    ReloadSimpleModels,
    ObjectList,
    AmbientSounds,
    // Help
    ShowConsole,
    About,
    // The view's object menu
    CopyLastObject,
    DeleteObjectUnderCursor,
    // The object panel's special properties, in the order the panel addresses them
    PropertyLighting,
    PropertyObjectData,
    PropertyVimpherdParams,
    PropertyMeccShopItems,
    PropertyReaperShopItems,
    PropertyTriggerType,
    PropertySplineKeyTime,
    PropertySplinePath3D,
    PropertySplineScale,
    PropertySplineStartId,
    PropertyFlicks,
    PropertyAiData,
    PropertyDirections,
};

}  // namespace quarnel
