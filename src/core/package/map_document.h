#pragma once
// The map document lives with the editor state.

#include "core/editor/map_document.h"
