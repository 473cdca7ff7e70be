// MapObj.txt, the simple models beside the program: every fault is a box, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/models/map_obj_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quarnel::tSimpleModels models;
    quarnel::NullPrompter prompter;
    quarnel::ParseMapObj(std::string_view(reinterpret_cast<const char*>(data), size), models, prompter);
    for (int type = quarnel::kFirstSimpleModelType; type <= quarnel::kLastSimpleModelType; ++type) {
        if (const quarnel::tMapObj* model = models.Lookup(type)) (void)model->Triangles.size();
    }
    return 0;
}
