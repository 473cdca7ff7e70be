#pragma once
// The triangle mode's panel: one button per triangle tool.

#include <QWidget>

#include "core/terrain/brushes.h"

namespace quarnel {

class TriangleToolPanel : public QWidget {
public:
    explicit TriangleToolPanel(tToolValues& tools);
};

}  // namespace quarnel
