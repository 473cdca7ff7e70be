#include "ui/view/renderer_menu.h"

#include <QAction>

#include "ui/platform/color_choice.h"
#include "ui/shell/main_window.h"
#include "ui/view/go_to_location_dialog.h"
#include "ui/view/scene_view.h"

namespace quarnel {

namespace {

// Entries without a command are built disabled until their command is connected.
template <typename Slot>
void Connect(TForm2& window, const char* menu, const char* entry, Slot slot) {
    QAction* action = window.FindAction(QString::fromLatin1(menu), QString::fromLatin1(entry));
    if (action == nullptr) return;  // not in this build configuration
    action->setEnabled(true);
    if (action->isCheckable()) {
        QObject::connect(action, &QAction::toggled, &window, slot);
    } else {
        QObject::connect(action, &QAction::triggered, &window, [slot] { slot(false); });
    }
}

// The colour dialog starts at the setting's colour and stores the colour confirmed.
void ChooseColour(TForm2& window, tColour32& colour) {
    if (const auto chosen = ChooseColorValue(&window, colour)) colour = *chosen;
}

}  // namespace

void ConnectRendererMenu(TForm2& window, TSceneView& view, Prompter& prompter) {
    tRendererSettings& settings = view.Settings();
    auto* goTo = new TGoToLocationDlg(view.Camera(), prompter, &window);
    Connect(window, "Editor", "Draw dome", [&settings](bool on) { settings.DrawDome = on; });
    Connect(window, "Editor", "Dome Color...", [&window, &settings](bool) { ChooseColour(window, settings.DomeColour); });
    Connect(window, "Editor", "Sea color...", [&window, &settings](bool) { ChooseColour(window, settings.SeaColour); });
    Connect(window, "Editor", "Sea ground color...",
            [&window, &settings](bool) { ChooseColour(window, settings.SeaGroundColour); });
    Connect(window, "Editor", "Go to location...", [goTo](bool) { goTo->exec(); });
    Connect(window, "Editor", "Visitor mode", [&view, &settings](bool on) {
        settings.VisitorMode = on;
        view.Draww();
    });
    Connect(window, "Editor", "View terrain mesh", [&settings](bool on) { settings.ViewTerrainMesh = on; });
    Connect(window, "Editor", "View objects through terrain", [&view, &settings](bool on) {
        settings.ViewObjectsThroughTerrain = on;
        view.Draww();
    });
}

}  // namespace quarnel
