#include "ui/view/renderer_menu.h"

#include <QWidget>

#include "ui/platform/color_choice.h"
#include "ui/shell/main_menus.h"
#include "ui/view/go_to_location_dialog.h"
#include "ui/view/scene_view.h"

namespace quarnel {

namespace {

// The colour dialog starts at the setting's colour and stores the colour confirmed.
void ChooseColour(QWidget& window, tColour32& colour) {
    if (const auto chosen = ChooseColorValue(&window, colour)) colour = *chosen;
}

}  // namespace

void ConnectRendererMenu(MainMenus& menus, QWidget& window, TSceneView& view, Prompter& prompter) {
    tRendererSettings& settings = view.Settings();
    auto* goTo = new TGoToLocationDlg(view.Camera(), prompter, &window);
    menus.OnToggled(CommandId::DrawDome, &window, [&settings](bool on) { settings.DrawDome = on; });
    menus.OnToggled(CommandId::DomeColor, &window,
                    [&window, &settings](bool) { ChooseColour(window, settings.DomeColour); });
    menus.OnToggled(CommandId::SeaColor, &window,
                    [&window, &settings](bool) { ChooseColour(window, settings.SeaColour); });
    menus.OnToggled(CommandId::SeaGroundColor, &window,
                    [&window, &settings](bool) { ChooseColour(window, settings.SeaGroundColour); });
    menus.OnToggled(CommandId::GoToLocation, &window, [goTo](bool) { goTo->exec(); });
    menus.OnToggled(CommandId::VisitorMode, &window, [&view, &settings](bool on) {
        settings.VisitorMode = on;
        view.Draww();
    });
    menus.OnToggled(CommandId::ViewTerrainMesh, &window, [&settings](bool on) { settings.ViewTerrainMesh = on; });
    menus.OnToggled(CommandId::ViewObjectsThroughTerrain, &window, [&view, &settings](bool on) {
        settings.ViewObjectsThroughTerrain = on;
        view.Draww();
    });
}

}  // namespace quarnel
