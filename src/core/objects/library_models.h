#pragma once
// The object pick's view of the model library: the models the view draws objects with.

#include <span>

#include "core/models/object_manager.h"
#include "core/objects/object_pick.h"

namespace quarnel {

class LibraryModels : public ObjectModels {
public:
    explicit LibraryModels(tModelLibrary& library, std::span<const std::int32_t> ruleFrom = {},
                           std::span<const std::int32_t> ruleTo = {})
        : library_(library), ruleFrom_(ruleFrom), ruleTo_(ruleTo) {}
    const tModel* Model(int type) override { return library_.GetModel(type, ruleFrom_, ruleTo_); }
    float Radius(int type) override { return library_.Bounds(type).Radius; }

private:
    tModelLibrary& library_;
    std::span<const std::int32_t> ruleFrom_;
    std::span<const std::int32_t> ruleTo_;
};

}  // namespace quarnel
