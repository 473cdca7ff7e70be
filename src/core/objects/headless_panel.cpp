/*
 * Supplies the field groups of the windowless panel, each a fixed row of in-memory edits.
 */
#include "core/objects/headless_panel.h"

#include <vector>

namespace quarnel {

namespace {

class HeadlessGroup : public GroupControls {
public:
    explicit HeadlessGroup(int fields) : fields_(static_cast<std::size_t>(fields)) {}
    // The index must be below the field count given at creation; the list never grows, so
    // references last as long as the group.
    EditControl& Field(int index) override { return fields_[static_cast<std::size_t>(index)]; }
    int ControlWidth(int) const override { return kGroupFieldWidth; }
    void PlaceControl(int, tControlPlace) override {}
    void Hide() override {}

private:
    std::vector<HeadlessEdit> fields_;
};

}  // namespace

std::unique_ptr<GroupControls> HeadlessPanel::CreateGroup(std::string_view, int fieldCount, int) {
    return std::make_unique<HeadlessGroup>(fieldCount);
}

}  // namespace quarnel
