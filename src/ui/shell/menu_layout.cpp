/*
 * Fills a MainMenus with the main window's menus: BuildMainMenus runs one builder per menu of the
 * bar, then one for two popups that belong to no bar. Each builder first creates a menu under its
 * MenuId and then adds entries to that id, giving each a CommandId, a caption and sometimes a key.
 * The order of the calls is the order the user sees, so moving a line moves its entry. The lite
 * build differs in the Editor and Special menus alone; the other builders are not told which build
 * they serve.
 */
#include "ui/shell/menu_layout.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <utility>

#include "ui/shell/main_menus.h"
#include "ui/shell/mode_info.h"

namespace quarnel {

namespace {

using Id = CommandId;

// Gives the trailing bool of the Add calls a readable name. In AddEntry it comes after the key, so
// an entry without a key passes {} to reach it.
constexpr bool kMapOnly = true;

// Mixes entries that make sense without a map (new, open, recent, exit) with ones that need one,
// so the flag is set entry by entry here rather than once on the whole menu as in Edit, Terrain or
// Map.
void BuildFileMenu(MainMenus& menus, QMenuBar* bar) {
    const MenuId file = MenuId::File;
    menus.AddMenu(bar, file, QStringLiteral("&File"));
    // The desktop's usual keys, where the File entries have none of their own.
    menus.AddEntry(file, Id::NewMap, QStringLiteral("New map..."), QKeySequence(Qt::CTRL | Qt::Key_N));
    menus.AddEntry(file, Id::OpenMap, QStringLiteral("Open map..."), QKeySequence(Qt::CTRL | Qt::Key_O));
    // Gets no entries here: RecentMapsMenu clears and refills the list each time the submenu is
    // about to open.
    menus.AddSubmenu(file, MenuId::RecentMaps, QStringLiteral("Recent maps"));
    menus.AddEntry(file, Id::SaveMap, QStringLiteral("Save map"), QKeySequence(Qt::CTRL | Qt::Key_S), kMapOnly);
    menus.AddEntry(file, Id::SaveMapAs, QStringLiteral("Save map as..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
                   kMapOnly);
    // Qt reads a single '&' as the mark of an accelerator key; doubled, it shows as one plain
    // ampersand, so the user sees "Save & launch map (GMM)".
    menus.AddEntry(file, Id::SaveAndLaunch, QStringLiteral("Save && launch map (GMM)"), {}, kMapOnly);
    // Separators take the flag too, so that they follow the entries they divide.
    menus.AddSeparator(file, kMapOnly);
    menus.AddEntry(file, Id::CloseMap, QStringLiteral("Close map"), {}, kMapOnly);
    menus.AddSeparator(file, kMapOnly);
    menus.AddEntry(file, Id::ClearTerrain, QStringLiteral("Clear terrain"), {}, kMapOnly);
    menus.AddEntry(file, Id::ClearObjects, QStringLiteral("Clear objects"), {}, kMapOnly);

    // The flag sits on the submenu itself, so the entries inside it do not repeat it. The submenu
    // has to be made before anything is added under MenuId::Import; the same goes for Export
    // below.
    menus.AddSubmenu(file, MenuId::Import, QStringLiteral("Import"), kMapOnly);
    menus.AddEntry(MenuId::Import, Id::ImportWizard, QStringLiteral("Terrain import wizard..."));
    menus.AddEntry(MenuId::Import, Id::ImportTerrain, QStringLiteral("Terrain (GTI)..."));
    menus.AddEntry(MenuId::Import, Id::ImportObjects, QStringLiteral("Objects (W_*.BIN)..."));

    menus.AddSubmenu(file, MenuId::Export, QStringLiteral("Export"), kMapOnly);
    menus.AddEntry(MenuId::Export, Id::ExportLightMap, QStringLiteral("Export light map..."));
    menus.AddEntry(MenuId::Export, Id::ExportHeightMap, QStringLiteral("Export height map..."));
    menus.AddEntry(MenuId::Export, Id::ExportTriangleMap, QStringLiteral("Export triangle map..."));
    menus.AddEntry(MenuId::Export, Id::ExportTerrain, QStringLiteral("Expor terrain..."));
    menus.AddEntry(MenuId::Export, Id::ExportObjects, QStringLiteral("Export objects..."));
    menus.AddEntry(MenuId::Export, Id::ExportAgspt, QStringLiteral("Export to AGSPT map format..."));

    menus.AddSeparator(file, kMapOnly);
    menus.AddEntry(file, Id::Exit, QStringLiteral("E&xit"), QKeySequence(Qt::CTRL | Qt::Key_Q));
}

// Undo and Redo name the step they take; the history menu sets their captions.
void BuildEditMenu(MainMenus& menus, QMenuBar* bar) {
    const MenuId edit = MenuId::Edit;
    // The whole menu carries the flag, which is why Undo and Redo are added without it.
    menus.AddMenu(bar, edit, QStringLiteral("Edit"), kMapOnly);
    menus.AddEntry(edit, Id::Undo, QStringLiteral("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    // setShortcuts replaces the action's list instead of adding to it, so the key already passed
    // to AddEntry is named again. The first of the list is the primary one, which the menu
    // displays; Ctrl+Y works as a silent second key.
    menus.AddEntry(edit, Id::Redo, QStringLiteral("Redo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z))
        ->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
}

// The function keys are shared out within this menu: F1 to F5 come from kModes, F6 and F7 switch
// visibility, F8 is bound in the full build alone, and F9 to F11 belong to the drawing checks. A
// new entry needs a key of its own, since Qt treats a key held by two enabled actions as ambiguous
// and triggers neither.
void BuildEditorMenu(MainMenus& menus, QMenuBar* bar, bool lite) {
    const MenuId editor = MenuId::Editor;
    // The menu pointer is kept because the action group below needs a parent that lives as long as
    // the mode entries.
    QMenu* menu = menus.AddMenu(bar, editor, QStringLiteral("Editor"), kMapOnly);
    menus.AddCheck(editor, Id::DrawDome, QStringLiteral("Draw dome"), true);
    menus.AddEntry(editor, Id::DomeColor, QStringLiteral("Dome Color..."));
    menus.AddEntry(editor, Id::SeaColor, QStringLiteral("Sea color..."));
    menus.AddEntry(editor, Id::SeaGroundColor, QStringLiteral("Sea ground color..."));
    menus.AddEntry(editor, Id::GoToLocation, QStringLiteral("Go to location..."));
    menus.AddEntry(editor, Id::FrameWholeMap, QStringLiteral("Frame whole map"), QKeySequence(Qt::Key_Home));
    if (!lite) {
        menus.AddCheck(editor, Id::VisitorMode, QStringLiteral("Visitor mode"), false, QKeySequence(Qt::CTRL | Qt::Key_M));
    }
    menus.AddCheck(editor, Id::ViewTerrainMesh, QStringLiteral("View terrain mesh"), false, QKeySequence(Qt::Key_F9));
    menus.AddCheck(editor, Id::DrawRealObjects, QStringLiteral("Draw real objects"), false, QKeySequence(Qt::Key_F10));
    menus.AddCheck(editor, Id::ViewObjectsThroughTerrain, QStringLiteral("View objects through terrain"), false,
                   QKeySequence(Qt::Key_F11));
    // A QActionGroup is exclusive by default: checking one mode entry unchecks the one before, so
    // exactly one of the five carries the mark. The menu owns the group and deletes it with
    // itself.
    auto* modes = new QActionGroup(menu);
    for (const ModeInfo& info : kModes) {
        // Camera starts checked, as it does in ModeBar, so menu and tool bar agree before any mode
        // has been chosen.
        modes->addAction(menus.AddCheck(editor, info.Command, QString::fromLatin1(info.Entry),
                                        info.Mode == tEditMode::emCamera, QKeySequence(info.Key)));
    }
    menus.AddCheck(editor, Id::WorldObjectsVisible, QStringLiteral("World objects visible"), true,
                   QKeySequence(Qt::Key_F6));
    // The lite build has separate "editable" checks for world and mission objects, both on at the
    // start and without a key.
    if (lite) menus.AddCheck(editor, Id::WorldObjectsEditable, QStringLiteral("World objects editable"), true);
    menus.AddCheck(editor, Id::MissionObjectsVisible, QStringLiteral("Mission objects visible"), true,
                   QKeySequence(Qt::Key_F7));
    if (lite) {
        menus.AddCheck(editor, Id::MissionObjectsEditable, QStringLiteral("Mission objects editable"), true);
    } else {
        // The full build has one check in place of the two lite ones. It starts off, and it has
        // its own CommandId, so a handler for MissionObjectsEditable does not cover it.
        menus.AddCheck(editor, Id::EditMissionObjects, QStringLiteral("Edit mission objects"), false,
                       QKeySequence(Qt::Key_F8));
    }
    menus.AddSeparator(editor);
    menus.AddCheck(editor, Id::HistoryPanel, QStringLiteral("History"), false);
}

// No entry here has a key or a flag of its own; the flag on the menu covers them all. The two
// soften commands are separate ids, so the choice about the edges is made by picking the entry.
void BuildTerrainMenu(MainMenus& menus, QMenuBar* bar) {
    const MenuId terrain = MenuId::Terrain;
    menus.AddMenu(bar, terrain, QStringLiteral("Terrain"), kMapOnly);
    menus.AddEntry(terrain, Id::TerrainHeader, QStringLiteral("(GTI properties - useless)"));
    menus.AddEntry(terrain, Id::StretchMove, QStringLiteral("Stretch / Move..."));
    menus.AddEntry(terrain, Id::Crop, QStringLiteral("Crop..."));
    menus.AddEntry(terrain, Id::AddBorders, QStringLiteral("Add borders..."));
    menus.AddEntry(terrain, Id::FixOpenEdges, QStringLiteral("Fix open edges..."));
    menus.AddEntry(terrain, Id::SoftenNoEdges, QStringLiteral("Soften map (no edges)"));
    menus.AddEntry(terrain, Id::SoftenWithEdges, QStringLiteral("Soften map (including edges)"));
    menus.AddEntry(terrain, Id::AutomaticLighting, QStringLiteral("Automatic lighting..."));
}

void BuildMapMenu(MainMenus& menus, QMenuBar* bar) {
    const MenuId map = MenuId::Map;
    menus.AddMenu(bar, map, QStringLiteral("Map"), kMapOnly);
    menus.AddEntry(map, Id::MapNames, QStringLiteral("Map names and properties..."));
    menus.AddEntry(map, Id::MapTreeView, QStringLiteral("Map objects tree view..."));
    menus.AddEntry(map, Id::Missions, QStringLiteral("Missions..."));
    menus.AddEntry(map, Id::MissionTreeView, QStringLiteral("Mission objects tree view..."));
    menus.AddEntry(map, Id::MarkerReport, QStringLiteral("Marker report..."));
    menus.AddEntry(map, Id::PlaceAllOnSurface, QStringLiteral("Place all object on surface"));
}

void BuildSpecialMenu(MainMenus& menus, QMenuBar* bar, bool lite) {
    const MenuId special = MenuId::Special;
    menus.AddMenu(bar, special, QStringLiteral("Special"), kMapOnly);
    menus.AddEntry(special, Id::CreateWeirdMatrix, QStringLiteral("Create weird matrix"));
    menus.AddEntry(special, Id::CreateInverseParabolicShape, QStringLiteral("Create inverse parabolic shape"));
    menus.AddCheck(special, Id::DisplayNonErrorMessages, QStringLiteral("Display non-error messages"), false);
    // Whatever is added below this line exists in the full build only; an entry meant for both
    // builds has to go above it.
    if (lite) return;
    menus.AddEntry(special, Id::ModelDebugger, QStringLiteral("Model debugger..."));
    menus.AddEntry(special, Id::ReloadSimpleModels, QStringLiteral("Reload simple models"));
    // AddCheck returns the new action, which lets the entry be greyed out on the spot.
    menus.AddCheck(special, Id::ObjectList, QStringLiteral("Object list"), false)->setEnabled(false);
    menus.AddEntry(special, Id::AmbientSounds, QStringLiteral("Ambient sounds..."));
}

void BuildHelpMenu(MainMenus& menus, QMenuBar* bar) {
    // Like File, this menu is added without the map flag, so the console and the about box do not
    // depend on an open map.
    menus.AddMenu(bar, MenuId::Help, QStringLiteral("Help"));
    menus.AddEntry(MenuId::Help, Id::ShowConsole, QStringLiteral("Show console"));
    menus.AddEntry(MenuId::Help, Id::About, QStringLiteral("About..."));
}

// The view's object menu and the object panel's special properties; their commands come with object editing.
void BuildObjectMenus(MainMenus& menus) {
    // A popup takes neither bar nor caption, as it is opened at a position and not from a title.
    menus.AddPopup(MenuId::ObjectPopup);
    menus.AddEntry(MenuId::ObjectPopup, Id::CopyLastObject, QStringLiteral("Copy last object here"));
    menus.AddSubmenu(MenuId::ObjectPopup, MenuId::Prefabs, QStringLiteral("Create object from list"));
    menus.AddEntry(MenuId::ObjectPopup, Id::DeleteObjectUnderCursor, QStringLiteral("Delete object under cursor"));

    menus.AddPopup(MenuId::SpecialProperties);
    const std::pair<Id, const char*> properties[] = {
        {Id::PropertyLighting, "&Lighting"},
        {Id::PropertyObjectData, "&Object data"},
        {Id::PropertyVimpherdParams, "&Vimpherd params"},
        {Id::PropertyMeccShopItems, "&Mecc shop items"},
        {Id::PropertyReaperShopItems, "&Reaper shop items"},
        {Id::PropertyTriggerType, "&Trigger type"},
        {Id::PropertySplineKeyTime, "Spline &key time"},
        {Id::PropertySplinePath3D, "Spline path &3D"},
        {Id::PropertySplineScale, "Spline &scale"},
        {Id::PropertySplineStartId, "Spline start &ID"},
        {Id::PropertyFlicks, "&Flicks"},
        {Id::PropertyAiData, "&AI data"},
        {Id::PropertyDirections, "&Directions"},
    };
    for (const auto& [id, caption] : properties) {
        menus.AddEntry(MenuId::SpecialProperties, id, QString::fromLatin1(caption));
    }
}

}  // namespace

// Fills the bar from left to right as File, Edit, Editor, Terrain, Map, Special and Help. The
// object menus come last and get no bar, so their place in the sequence does not show.
void BuildMainMenus(MainMenus& menus, QMenuBar* bar, Features build) {
    const bool lite = IsLite(build);
    BuildFileMenu(menus, bar);
    BuildEditMenu(menus, bar);
    BuildEditorMenu(menus, bar, lite);
    BuildTerrainMenu(menus, bar);
    BuildMapMenu(menus, bar);
    BuildSpecialMenu(menus, bar, lite);
    BuildHelpMenu(menus, bar);
    BuildObjectMenus(menus);
}

}  // namespace quarnel
