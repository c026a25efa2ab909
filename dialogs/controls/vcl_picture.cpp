/*
 * Turns stored picture bytes into Qt images. readPictureData skips the graphic class name and
 * hands the rest to readBitmapData, which tries a size-prefixed image first and then the bytes as
 * they stand. withTransparentCorner masks one colour for drawing.
 */
#include "dialogs/controls/vcl_picture.h"

#include <QBitmap>
#include <QByteArray>

#include <cstdint>

namespace dialogs {
namespace {

// Reads the first four bytes little-endian; callers check the length first.
std::uint32_t littleEndian32(std::string_view bytes) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
    return value;
}

std::optional<QImage> imageFrom(std::string_view bytes) {
    QImage image = QImage::fromData(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (image.isNull()) return std::nullopt;
    return image;
}

}  // namespace

std::optional<QImage> readBitmapData(std::string_view data) {
    // The prefix is used only when it fits: 1004 bytes starting with size 1000 decode bytes 4 to
    // 1003, and a failed decode still falls back to the whole data.
    if (data.size() >= 4 && littleEndian32(data) <= data.size() - 4) {
        std::uint32_t size = littleEndian32(data);
        if (std::optional<QImage> image = imageFrom(data.substr(4, size))) return image;
    }
    return imageFrom(data);
}

std::optional<QImage> readPictureData(std::string_view data) {
    if (data.empty()) return std::nullopt;
    std::size_t nameLength = static_cast<unsigned char>(data[0]);
    // A zero-length class name counts as no picture.
    if (nameLength == 0 || data.size() < 1 + nameLength) return std::nullopt;
    return readBitmapData(data.substr(1 + nameLength));
}

QPixmap withTransparentCorner(const QImage& image) {
    QPixmap pixmap = QPixmap::fromImage(image);
    if (image.isNull()) return pixmap;
    // Every pixel that matches the bottom-left one becomes transparent.
    QImage mask = image.createMaskFromColor(image.pixel(0, image.height() - 1), Qt::MaskOutColor);
    pixmap.setMask(QBitmap::fromImage(mask));
    return pixmap;
}

}  // namespace dialogs
