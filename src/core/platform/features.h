#pragma once
// The two build configurations of the editor are one code base: every difference is a branch on this.

namespace quarnel {

enum class Features {
    Full,  // the full editor
    Lite,  // the second build configuration: reduced object panel, no model debugger, no ambient-sound
           // preview, no object list and no include rules
};

inline bool IsLite(Features features) { return features == Features::Lite; }

}  // namespace quarnel
