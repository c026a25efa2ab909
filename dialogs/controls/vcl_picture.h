#pragma once
#include <QImage>
#include <QPixmap>

#include <optional>
#include <string_view>

namespace dialogs {

// Picture.Data of an image: the graphic's class name as a short string (length byte, then the
// name), then the graphic's own data; bitmaps and JPEG pictures put a 32-bit size before theirs.
// Nothing when it holds no picture Qt can read.
std::optional<QImage> readPictureData(std::string_view data);

// Glyph.Data of a button: a bitmap's data (32-bit size, then the BMP file).
std::optional<QImage> readBitmapData(std::string_view data);

// The picture with the colour of its bottom-left pixel transparent, as bitmaps are drawn
// transparently.
QPixmap withTransparentCorner(const QImage& image);

}  // namespace dialogs
