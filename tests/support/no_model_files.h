#pragma once
// A model library's file source in which no model or texture exists.

#include "core/models/object_manager.h"

namespace quarnel::testing {

class NoModelFiles : public ModelFileSource {
public:
    tByteList LoadGZPFile(std::string_view) override { return {}; }
    tByteList ReadLocalFile(std::string_view) override { return {}; }
};

}  // namespace quarnel::testing
