/*
 * Turns the bytes of BMP and TGA files into Picture objects and writes pictures back as BMP,
 * leaving the pixel work to Qt. The header bytes are read here first: they choose the format, give
 * the bit depth the finished picture reports and, for BMP, show whether enough pixel data follows.
 * Loading runs from the file's bytes through DecodePicture to a QImagePicture; saving runs from a
 * Picture through ToQImage and EncodeBmp to the file. Bytes that cannot be decoded come back as
 * nullptr, which Load turns into a PictureError.
 */
#include "images/qimage_codec.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "core/base/file_io.h"

namespace quarnel {

namespace {

// The bit count of a BMP file's info header; the core header of OS/2 files keeps it elsewhere.
std::optional<int> BmpBitDepth(std::span<const std::uint8_t> bytes) {
    // A file too short for its header makes the reader throw, which counts as "no BMP" here;
    // DecodePicture then goes on to try TGA.
    try {
        ByteReader reader(bytes);
        if (reader.U8() != 'B' || reader.U8() != 'M') return std::nullopt;
        reader.Seek(14);
        const std::uint32_t infoSize = reader.U32();
        // Both offsets count from the file's start: 14 + 10 = 24 with the 12-byte core header,
        // whose width and height take two bytes each, and 14 + 14 = 28 with the longer headers,
        // where they take four.
        reader.Seek(infoSize == 12 ? 24 : 28);
        return reader.U16();
    } catch (const ReadPastEnd&) {
        return std::nullopt;
    }
}

// BMP compression values whose pixel rows are stored uncompressed.
constexpr std::uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3, kBiAlphaBitfields = 6;

}  // namespace

bool BmpIsTruncated(std::span<const std::uint8_t> bytes) {
    try {
        ByteReader reader(bytes);
        if (reader.U8() != 'B' || reader.U8() != 'M') return false;
        reader.Seek(10);
        const std::uint64_t pixels = reader.U32();
        const std::uint32_t infoSize = reader.U32();
        std::uint64_t width = 0, height = 0, bitCount = 0;
        std::uint32_t compression = kBiRgb, imageSize = 0;
        // The core header has neither a compression nor an image size field, so those keep their
        // initial values and the rows are measured as uncompressed.
        if (infoSize == 12) {
            width = reader.U16();
            height = reader.U16();
            reader.Skip(2);
            bitCount = reader.U16();
        } else {
            // Widening to 64 bits before abs matters for -2147483648, whose absolute value does
            // not fit in 32 bits.
            width = static_cast<std::uint64_t>(std::abs(static_cast<std::int64_t>(reader.I32())));
            height = static_cast<std::uint64_t>(std::abs(static_cast<std::int64_t>(reader.I32())));  // negative: top-down
            reader.Skip(2);
            bitCount = reader.U16();
            compression = reader.U32();
            imageSize = reader.U32();
        }
        if (pixels > bytes.size()) return true;
        if (compression == kBiRgb || compression == kBiBitfields || compression == kBiAlphaBitfields) {
            // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits are 120 bits, (120
            // + 31) / 32 = 4 words, so 16 bytes.
            const std::uint64_t rowBytes = (width * bitCount + 31) / 32 * 4;
            return pixels + rowBytes * height > bytes.size();
        }
        // Run-length rows have no length that follows from the width, so the size stated in the
        // header is all there is to compare with.
        if (compression == kBiRle8 || compression == kBiRle4) return pixels + imageSize > bytes.size();
        return false;
    } catch (const ReadPastEnd&) {
        return true;
    }
}

namespace {

// The pixel depth field of a TGA header. Qt reads only TGA 2.0 files, which end with a footer that ends
// in this signature; looking for it first keeps Qt from being handed (and warning about) other data.
std::optional<int> TgaBitDepth(std::span<const std::uint8_t> bytes) {
    // The length is given explicitly because the signature includes its closing zero byte, at
    // which a string_view made from the literal alone would stop.
    static constexpr std::string_view kFooterSignature("TRUEVISION-XFILE.\0", 18);
    // An 18-byte header and a 26-byte footer are the least such a file can hold; this also keeps
    // the reads of the tail and of byte 16 in range.
    if (bytes.size() < 18 + 26) return std::nullopt;
    const auto tail = bytes.last(kFooterSignature.size());
    if (!std::equal(tail.begin(), tail.end(), kFooterSignature.begin())) return std::nullopt;
    return bytes[16];
}

tColorValue FromQRgb(QRgb rgb) {
    return RgbColor(static_cast<std::uint8_t>(qRed(rgb)), static_cast<std::uint8_t>(qGreen(rgb)),
                          static_cast<std::uint8_t>(qBlue(rgb)));
}

QRgb ToQRgb(tColorValue color) { return qRgb(RedOf(color), GreenOf(color), BlueOf(color)); }

// Holds pictures with a palette as Format_Indexed8 and all others as Format_ARGB32, so that a pixel is
// one byte or one QRgb of a scan line.
class QImagePicture final : public Picture {
public:
    QImagePicture(QImage image, int bitDepth) : bitDepth_(bitDepth) {
        // Decided from the format Qt delivered, before the conversion: one-bit pictures count as
        // indexed too. They become Format_Indexed8, yet BitDepth still reports the 1 from the
        // file's header.
        indexed_ = image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Mono ||
                   image.format() == QImage::Format_MonoLSB;
        image_ = indexed_ ? image.convertToFormat(QImage::Format_Indexed8) : image.convertToFormat(QImage::Format_ARGB32);
        if (indexed_) {
            for (const QRgb rgb : image_.colorTable()) palette_.push_back(FromQRgb(rgb));
        }
    }

    // A conversion that runs out of memory leaves a null image; DecodePicture asks here before it
    // hands the picture out.
    bool Valid() const { return !image_.isNull(); }
    int Width() const override { return image_.width(); }
    int Height() const override { return image_.height(); }
    int BitDepth() const override { return bitDepth_; }

    tColorValue Color(int column, int row) const override {
        if (!indexed_) return FromQRgb(reinterpret_cast<const QRgb*>(image_.constScanLine(row))[column]);
        // Files may store indices beyond their palette; those pixels are black.
        const std::uint8_t index = Index(column, row);
        return index < palette_.size() ? palette_[index] : 0;
    }

    std::uint8_t Index(int column, int row) const override {
        // Pictures without a palette answer 0 for each pixel, so a 0 alone does not tell whether
        // there is a palette.
        return indexed_ ? image_.constScanLine(row)[column] : 0;
    }

    std::vector<tColorValue> Palette() const override { return palette_; }

private:
    QImage image_;
    int bitDepth_;
    bool indexed_ = false;
    std::vector<tColorValue> palette_;
};

QImage ToQImage(const Picture& picture) {
    const int width = picture.Width();
    const int height = picture.Height();
    // The stated bit depth decides, not whether there is a palette: a 4-bit picture with 16
    // colours takes the second path and is written out by its colours.
    if (picture.BitDepth() == 8) {
        QImage image(width, height, QImage::Format_Indexed8);
        if (image.isNull()) return image;
        QList<QRgb> table;
        for (const tColorValue color : picture.Palette()) table.push_back(ToQRgb(color));
        // With 256 entries, no index byte can point past the table, and indices beyond the
        // picture's own palette come out black, as in QImagePicture::Color.
        table.resize(256, qRgb(0, 0, 0));
        image.setColorTable(table);
        for (int row = 0; row < height; ++row) {
            uchar* line = image.scanLine(row);
            for (int column = 0; column < width; ++column) line[column] = picture.Index(column, row);
        }
        return image;
    }
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) return image;
    for (int row = 0; row < height; ++row) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
        for (int column = 0; column < width; ++column) line[column] = ToQRgb(picture.Color(column, row));
    }
    return image;
}

}  // namespace

std::unique_ptr<Picture> DecodePicture(std::span<const std::uint8_t> bytes) {
    // Other formats Qt reads are not terrain pictures.
    std::optional<int> depth = BmpBitDepth(bytes);
    const char* format = "bmp";
    if (!depth) {
        depth = TgaBitDepth(bytes);
        format = "tga";
    }
    if (!depth || (format == std::string_view("bmp") && BmpIsTruncated(bytes))) return nullptr;
    // This wraps the caller's bytes without copying them, which works because the buffer and the
    // reader are gone before the function returns.
    const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<qsizetype>(bytes.size()));
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // Holds Qt to the format found above; otherwise it could pick another handler from the
    // content.
    reader.setDecideFormatFromContent(false);
    QImage image;
    if (!reader.read(&image) || image.isNull()) return nullptr;
    auto picture = std::make_unique<QImagePicture>(std::move(image), *depth);
    if (!picture->Valid()) return nullptr;
    return picture;
}

tByteList EncodeBmp(const Picture& picture) {
    const QImage image = ToQImage(picture);
    // Qt also gives a null image for a width or height of 0, so an empty picture ends here too.
    if (image.isNull()) throw PictureError("A picture of this size cannot be held in memory");
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "bmp");
    if (!writer.write(image)) throw PictureError("The picture cannot be written as BMP: " + writer.errorString().toStdString());
    return tByteList(data.begin(), data.end());
}

std::unique_ptr<Picture> QtPictureCodec::Load(const std::filesystem::path& path) {
    const tByteList bytes = ReadWholeFile(path);
    auto picture = DecodePicture(bytes);
    // DecodePicture gives the same nullptr for both causes, so the header is examined again to
    // choose the message.
    if (!picture && BmpIsTruncated(bytes)) {
        throw PictureError("Cannot read file \"" + path.string() + "\": its pixel data is shorter than its header says");
    }
    if (!picture) throw PictureError(path.string() + " is not a BMP or TGA picture");
    return picture;
}

void QtPictureCodec::SaveBmp(const std::filesystem::path& path, const Picture& picture) {
    // The encoding is finished before WriteWholeFile is called, so a PictureError from it leaves
    // the file on disk untouched.
    WriteWholeFile(path, EncodeBmp(picture));
}

}  // namespace quarnel
