#pragma once
// The entries of the main window's menus, their captions, keys and order, in both build configurations.

#include "core/platform/features.h"

class QMenuBar;

namespace quarnel {

class MainMenus;

// Makes every menu of the bar and the popups; no command is connected yet.
void BuildMainMenus(MainMenus& menus, QMenuBar* bar, Features build);

}  // namespace quarnel
