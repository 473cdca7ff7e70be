#pragma once
// The selected object of the object mode.

#include "core/data/tree_manager.h"

namespace quarnel {

struct tSelection {
    bool ObjectSelected = false;
    tNode* SelectedObject = nullptr;

    void Deselect() {
        ObjectSelected = false;
        SelectedObject = nullptr;
    }
};

}  // namespace quarnel
