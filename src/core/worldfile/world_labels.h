#pragma once
// The numbered leaf labels of world-objects files ("p0", "OData 1", ...), spelled out so that reading
// and writing a file build no label strings.

#include <span>
#include <string_view>

namespace quarnel::world_labels {

inline constexpr std::string_view kP[] = {"p0",  "p1",  "p2",  "p3",  "p4",  "p5",  "p6",  "p7",
                                          "p8",  "p9",  "p10", "p11", "p12", "p13", "p14", "p15",
                                          "p16", "p17", "p18", "p19", "p20", "p21", "p22"};
inline constexpr std::string_view kOData[] = {"OData 0", "OData 1", "OData 2"};
inline constexpr std::string_view kLightColor[] = {"LightColor 0", "LightColor 1", "LightColor 2"};
inline constexpr std::string_view kHerdMarker[] = {"HerdMarker 0", "HerdMarker 1", "HerdMarker 2", "HerdMarker 3",
                                                   "HerdMarker 4"};

// The first `count` labels "p0" ...
inline std::span<const std::string_view> P(int count) {
    return std::span<const std::string_view>(kP).first(static_cast<std::size_t>(count));
}

}  // namespace quarnel::world_labels
