#pragma once
// The renderer's entries of the "Editor" and "Special" menus, connected to the scene view.

#include "core/platform/prompter.h"

namespace quarnel {

class TForm2;
class TSceneView;

void ConnectRendererMenu(TForm2& window, TSceneView& view, Prompter& prompter);

}  // namespace quarnel
