#include "core/package/zip_deflated_source.h"

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace quarnel {

namespace {

struct tDeflatedEntry {
    tDeflated Stream;
    std::uint64_t Size = 0;
    std::size_t Position = 0;
    zip_error_t Error;
};

zip_int64_t Serve(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* entry = static_cast<tDeflatedEntry*>(state);
    switch (command) {
        case ZIP_SOURCE_OPEN:
            entry->Position = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            const std::size_t left = entry->Stream.Bytes.size() - entry->Position;
            const std::size_t take = static_cast<std::size_t>(std::min<zip_uint64_t>(length, left));
            std::memcpy(data, entry->Stream.Bytes.data() + entry->Position, take);
            entry->Position += take;
            return static_cast<zip_int64_t>(take);
        }
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* stat = static_cast<zip_stat_t*>(data);
            zip_stat_init(stat);
            // The data is deflated already, with its size and checksum known: libzip copies it.
            stat->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC |
                          ZIP_STAT_ENCRYPTION_METHOD;
            stat->size = entry->Size;
            stat->comp_size = entry->Stream.Bytes.size();
            stat->comp_method = ZIP_CM_DEFLATE;
            stat->encryption_method = ZIP_EM_NONE;
            stat->crc = entry->Stream.Crc;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&entry->Error, data, length);
        case ZIP_SOURCE_FREE:
            zip_error_fini(&entry->Error);
            delete entry;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            zip_error_set(&entry->Error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
    }
}

}  // namespace

zip_source* DeflatedSource(zip* archive, tDeflated deflated, std::uint64_t size) {
    auto entry = std::make_unique<tDeflatedEntry>();
    entry->Stream = std::move(deflated);
    entry->Size = size;
    zip_error_init(&entry->Error);
    zip_source_t* source = zip_source_function(archive, Serve, entry.get());
    if (source == nullptr) {
        zip_error_fini(&entry->Error);
        return nullptr;
    }
    entry.release();
    return source;
}

}  // namespace quarnel
