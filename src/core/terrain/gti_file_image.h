#pragma once
// The .gti file image of a grid, worked out on every core before a byte of it is written: how long it is
// and where the runs of each band of rows begin in it. The image can then be written on every core at
// once, or any stretch of it alone, so that a package save deflates it piece by piece without ever
// holding it whole.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/platform/features.h"
#include "core/terrain/tmap.h"

namespace quarnel {

class GtiImageWriter {
public:
    // Refreshes the header's offsets, sizes, stretch, height range and version, as EncodeGTI does. The
    // grid is read again by every Write and must neither change nor go while the writer is in use.
    GtiImageWriter(const TMap& map, tGTIHeader& header, Features features = Features::Full);

    // The image's length in bytes.
    std::size_t Size() const { return size_; }

    // Writes the image's bytes [from, from + out.size()), which must lie inside it. Several threads may
    // write at once.
    void Write(std::size_t from, std::span<std::uint8_t> out) const;

    // Writes the whole image (out.size() == Size()) on every core.
    void WriteAll(std::span<std::uint8_t> out) const;

private:
    // A band of whole rows. The runs that begin in it are its own, even where they reach into the next
    // bands; a run that began in an earlier band is left to that band.
    struct tBand {
        std::size_t First = 0;         // its first vertex
        std::size_t StretchStart = 0;  // where the stretch of equal presence holding its first vertex begins
        std::size_t Offset = 0;        // where its own runs begin in the image
    };

    std::size_t BandEnd(std::size_t band) const;
    std::size_t BandBytes(std::size_t band) const;
    // Writes the band's runs at `out`; returns the end of what it wrote.
    std::uint8_t* WriteBand(std::size_t band, std::uint8_t* out) const;

    const TMap& map_;
    Features features_;
    tGTIHeader header_;
    std::vector<tBand> bands_;
    std::size_t size_ = 0;
};

}  // namespace quarnel
