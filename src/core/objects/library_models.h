#pragma once
// The object pick's view of the model library: the models the view draws objects with.

#include <vector>

#include "core/models/object_manager.h"
#include "core/objects/object_pick.h"

namespace quarnel {

class LibraryModels : public ObjectModels {
public:
    // The object rules are read at every call, so the map's rules of the moment apply.
    LibraryModels(tModelLibrary& library, const std::vector<std::int32_t>& ruleFrom,
                  const std::vector<std::int32_t>& ruleTo)
        : library_(library), ruleFrom_(ruleFrom), ruleTo_(ruleTo) {}
    const tModel* Model(int type) override { return library_.GetModel(type, ruleFrom_, ruleTo_); }
    float Radius(int type) override { return library_.Bounds(type).Radius; }

private:
    tModelLibrary& library_;
    const std::vector<std::int32_t>& ruleFrom_;
    const std::vector<std::int32_t>& ruleTo_;
};

}  // namespace quarnel
