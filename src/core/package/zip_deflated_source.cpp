#include "core/package/zip_deflated_source.h"

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace quarnel {

namespace {

// The stream is read out once, piece by piece, and each piece is freed as soon as it has been read, so
// that the archive being written and the stream are not both held whole.
struct tDeflatedEntry {
    tDeflated Stream;
    std::uint64_t Size = 0;
    std::uint64_t StreamSize = 0;
    std::size_t Piece = 0;     // the piece being read
    std::size_t Position = 0;  // in that piece
    bool Opened = false;
    zip_error_t Error;
};

zip_int64_t Serve(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* entry = static_cast<tDeflatedEntry*>(state);
    switch (command) {
        case ZIP_SOURCE_OPEN:
            // Pieces read before are gone: the stream cannot be read a second time.
            if (entry->Opened) {
                zip_error_set(&entry->Error, ZIP_ER_INTERNAL, 0);
                return -1;
            }
            entry->Opened = true;
            return 0;
        case ZIP_SOURCE_READ: {
            auto* out = static_cast<std::uint8_t*>(data);
            zip_uint64_t done = 0;
            std::vector<tStreamBytes>& pieces = entry->Stream.Pieces;
            while (done < length && entry->Piece < pieces.size()) {
                tStreamBytes& piece = pieces[entry->Piece];
                const std::size_t take =
                    static_cast<std::size_t>(std::min<zip_uint64_t>(length - done, piece.size() - entry->Position));
                if (take > 0) std::memcpy(out + done, piece.data() + entry->Position, take);
                done += take;
                entry->Position += take;
                if (entry->Position == piece.size()) {
                    piece = tStreamBytes();
                    ++entry->Piece;
                    entry->Position = 0;
                }
            }
            return static_cast<zip_int64_t>(done);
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
            stat->comp_size = entry->StreamSize;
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
    entry->StreamSize = entry->Stream.Size();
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
