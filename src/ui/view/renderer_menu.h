#pragma once
// The renderer's entries of the "Editor" menu, connected to the scene view.

#include "core/platform/prompter.h"

class QWidget;

namespace quarnel {

class MainMenus;
class TSceneView;

// `window` owns the dialogs and the connections.
void ConnectRendererMenu(MainMenus& menus, QWidget& window, TSceneView& view, Prompter& prompter);

}  // namespace quarnel
