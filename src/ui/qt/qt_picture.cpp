#include "ui/qt/qt_picture.h"

#include <QBitmap>

#include "ui/model/picture_data.h"

namespace ui::qt {

QImage QtPictureOf(const std::string& hex) {
  std::optional<model::PictureData> picture = model::DecodePictureData(hex);
  if (!picture) return {};
  // The bytes name their own format (PNG, BMP, JPEG, ...), so the class name is not needed.
  return QImage::fromData(reinterpret_cast<const uchar*>(picture->bytes.data()),
                          static_cast<int>(picture->bytes.size()));
}

QPixmap QtGlyphOf(const QImage& image, int count) {
  if (image.isNull()) return {};
  int width = count > 1 ? image.width() / count : image.width();
  if (width <= 0) return {};
  QImage first = image.copy(0, 0, width, image.height());
  QPixmap glyph = QPixmap::fromImage(first);
  if (!first.hasAlphaChannel()) {
    QRgb key = first.pixel(0, first.height() - 1);
    glyph.setMask(QBitmap::fromImage(first.createMaskFromColor(key, Qt::MaskInColor)));
  }
  return glyph;
}

}  // namespace ui::qt
