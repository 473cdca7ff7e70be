// MapObj.txt, the simple models beside the program: every fault is a box, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/models/map_obj_reader.h"

namespace {

class OkPrompter : public quarnel::Prompter {
public:
    quarnel::DialogButton ShowMessage(const quarnel::MessageBoxRequest&) override { return quarnel::DialogButton::Ok; }
    std::optional<std::string> ChooseOpenFile(const quarnel::FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> ChooseSaveFile(const quarnel::FileDialogRequest&) override { return std::nullopt; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quarnel::tSimpleModels models;
    OkPrompter prompter;
    quarnel::ParseMapObj(std::string_view(reinterpret_cast<const char*>(data), size), models, prompter);
    for (int type = quarnel::kFirstSimpleModelType; type <= quarnel::kLastSimpleModelType; ++type) {
        if (const quarnel::tMapObj* model = models.Lookup(type)) (void)model->Triangles.size();
    }
    return 0;
}
