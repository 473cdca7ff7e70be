#pragma once
// The edit field a tree leaf can be bound to. The Qt layer adapts a QLineEdit; tests use a fake.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace quarnel {

struct EditColor {
    std::uint8_t Red = 255, Green = 255, Blue = 255;
    friend bool operator==(const EditColor&, const EditColor&) = default;
};

inline constexpr EditColor kEditValid{255, 255, 255};
// Invalid text in a field bound to a tree leaf.
inline constexpr EditColor kEditInvalidLeaf{128, 128, 255};

class EditControl {
public:
    virtual ~EditControl() = default;
    virtual std::string GetText() const = 0;
    // Setting the text runs the change handler, as typing does.
    virtual void SetText(std::string_view text) = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual void SetColor(EditColor color) = 0;
    // Runs on every change of the text; an empty function clears it.
    virtual void SetChangeHandler(std::function<void()> handler) = 0;
};

}  // namespace quarnel
