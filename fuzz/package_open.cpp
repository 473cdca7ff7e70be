// max_len: 4194304
// Map packages: any bytes opened as "Open map..." opens a package, without failing.

#include <cstddef>
#include <cstdint>

#include "core/editor/editor_state.h"
#include "core/editor/package_open.h"
#include "core/package/map_names.h"
#include "fuzz_schemas.h"

namespace {

// Answers No to every question and confirms the map names dialog with a valid name.
class Answers : public quarnel::Prompter {
public:
    quarnel::DialogButton ShowMessage(const quarnel::MessageBoxRequest& request) override {
        return request.Buttons.empty() ? quarnel::DialogButton::Ok : request.Buttons.back();
    }
    std::optional<std::string> ChooseOpenFile(const quarnel::FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> ChooseSaveFile(const quarnel::FileDialogRequest&) override { return std::nullopt; }
    quarnel::DialogOutcome ShowMapNames(quarnel::MapNamesModel& model) override {
        model.MapName = "fuzz";
        model.SetChoice(quarnel::MapTypeChoice::Singleplayer);
        return model.Ok(*this) ? quarnel::DialogOutcome::Ok : quarnel::DialogOutcome::Cancel;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quarnel;
    NullSink sink;
    sink.ShowNonErrorMessages = true;
    EditorState state(fuzzing::ShippedSchemas(), sink);
    Answers answers;
    ZipReader archive = ZipReader::OpenMemory({data, size});
    OpenPackage(state, answers, archive, "/nonexistent/fuzz.gck");
    return 0;
}
