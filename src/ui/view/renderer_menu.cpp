#include "ui/view/renderer_menu.h"

#include <QAction>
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
    // Every entry shows its change at once: the next frame is drawn now, not at the next mouse move.
    const auto setting = [&menus, &window, &view](CommandId id, bool& flag) {
        menus.OnToggled(id, &window, [&view, &flag](bool on) {
            flag = on;
            view.Draww();
        });
    };
    const auto colour = [&menus, &window, &view](CommandId id, tColour32& value) {
        menus.OnToggled(id, &window, [&window, &view, &value](bool) {
            ChooseColour(window, value);
            view.Draww();
        });
    };
    setting(CommandId::DrawDome, settings.DrawDome);
    colour(CommandId::DomeColor, settings.DomeColour);
    colour(CommandId::SeaColor, settings.SeaColour);
    colour(CommandId::SeaGroundColor, settings.SeaGroundColour);
    menus.OnToggled(CommandId::GoToLocation, &window, [goTo, &view](bool) {
        if (goTo->exec() == QDialog::Accepted) view.Draww();
    });
    menus.OnToggled(CommandId::FrameWholeMap, &window, [&view](bool) { view.FrameWholeMap(); });
    // Home is the view's key, like its arrow and page keys: the window's lists and fields keep theirs.
    if (QAction* frame = menus.Action(CommandId::FrameWholeMap)) {
        view.addAction(frame);
        frame->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    setting(CommandId::VisitorMode, settings.VisitorMode);
    setting(CommandId::ViewTerrainMesh, settings.ViewTerrainMesh);
    setting(CommandId::ViewObjectsThroughTerrain, settings.ViewObjectsThroughTerrain);
}

}  // namespace quarnel
