#pragma once

#include <QImage>
#include <QPixmap>
#include <string>

namespace ui::qt {

// The image stored in a Binary property (Picture.Data, Glyph.Data); a null image when there
// is none or the data is not a picture Qt can read.
QImage QtPictureOf(const std::string& hex);

// A button glyph: the first of its `count` side-by-side images, with the colour of its
// bottom-left pixel transparent, as bitmap glyphs are drawn. Null for a null image.
QPixmap QtGlyphOf(const QImage& image, int count);

}  // namespace ui::qt
