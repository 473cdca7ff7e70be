#pragma once
// The terrain the editor starts with.

#include "core/terrain/tmap.h"

namespace quarnel {

// A 64 x 64 grid at (-640, -640) with spacing 40: a rippled hill in soft colours, every cell full. The
// header gets the defaults of a new terrain but keeps its MinHeight, MaxHeight, SizeX and SizeY. The
// colour noise comes from a fixed sequence, so every run gives the same terrain.
void SetDefaultTerrain(TMap& map, tGTIHeader& header);

}  // namespace quarnel
