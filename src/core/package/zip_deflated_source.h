#pragma once
// A libzip source of data that is already deflated, so that libzip copies the stream into the archive
// as it is instead of compressing the entry itself.

#include <cstdint>

#include "core/package/parallel_deflate.h"

struct zip;
struct zip_source;

namespace quarnel {

// The source of an entry of `size` bytes deflated to `deflated`; null when libzip refuses it. The
// source owns the stream and frees each of its pieces once the archive has read it; the archive frees
// the source with the entry.
zip_source* DeflatedSource(zip* archive, tDeflated deflated, std::uint64_t size);

}  // namespace quarnel
