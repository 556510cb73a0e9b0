#include "ui/model/picture_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ui/lfm/form_reader.h"
#include "ui/model/form.h"

namespace ui::model {
namespace {

// "\x89PNG" and "BM", the first bytes of the two picture formats.
constexpr const char* kPng = "89504E47";
constexpr const char* kBmp = "424D";

TEST(PictureData, DecodesEachStoredLayout) {
  struct Case {
    std::string hex;
    std::string class_name;
    std::string bytes_hex;
  };
  const std::string png_name =
      "17"
      "54506F727461626C654E6574776F726B47726170686963";  // TPortableNetworkGraphic
  const Case cases[] = {
      // Picture.Data: class name, byte count, image.
      {png_name + "04000000" + kPng, "TPortableNetworkGraphic", kPng},
      {"07"
       "544269746D6170"
       "02000000" +
           std::string(kBmp),
       "TBitmap", kBmp},
      // A count shorter than the data: only the counted bytes are the image.
      {"07"
       "544269746D6170"
       "02000000" +
           std::string(kBmp) + "FFFF",
       "TBitmap", kBmp},
      // A named picture whose bytes follow bare.
      {png_name + kPng + "0D0A1A0A", "TPortableNetworkGraphic", std::string(kPng) + "0D0A1A0A"},
      // Glyph.Data: byte count and bitmap, no class name; lower-case hex reads the same.
      {"02000000424d", "", kBmp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hex);
    auto picture = DecodePictureData(c.hex);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->class_name, c.class_name);
    std::string expected;
    for (size_t i = 0; i < c.bytes_hex.size(); i += 2)
      expected += static_cast<char>(std::stoi(c.bytes_hex.substr(i, 2), nullptr, 16));
    EXPECT_EQ(picture->bytes, expected);
  }
}

TEST(PictureData, MalformedDataIsNoPicture) {
  const char* cases[] = {
      "",                  // nothing stored
      "424",               // odd number of digits
      "4G4D",              // not hex
      "05000000424D",      // glyph whose count runs past the end
      "00000000",          // glyph of zero bytes
      "424D",              // glyph too short for a count
      "07544269746D6170",  // a class name and nothing after it
      "FF54",              // a class name length past the end
      "01420200000042",    // no class name ("B" is none): a glyph whose count runs past
  };
  for (const char* hex : cases) EXPECT_FALSE(DecodePictureData(hex).has_value()) << hex;
}

// Pictures of public form files decode to the image format their class names.
TEST(PictureData, CorpusPicturesDecodeToTheirFormat) {
  namespace fs = std::filesystem;
  const fs::path file = fs::path(ZELT_SOURCE_DIR) /
                        "tests/data/lfm-corpus/lazarus/"
                        "components__lazreport__source__addons__lrcodereport__sample__main.lfm";
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  lfm::FormReadOptions options;
  options.accept_unknown_classes = true;
  auto form = lfm::ReadForm(text.str(), options);
  int pictures = 0;
  for (const auto& c : form->Components()) {
    if (!c->HasProperty("Picture.Data") || c->Get("Picture.Data").empty()) continue;
    auto picture = DecodePictureData(c->Get("Picture.Data"));
    ASSERT_TRUE(picture.has_value()) << c->Name();
    if (picture->class_name == "TPortableNetworkGraphic") {
      EXPECT_EQ(picture->bytes.substr(0, 4), "\x89PNG");
    } else if (picture->class_name == "TBitmap") {
      EXPECT_EQ(picture->bytes.substr(0, 2), "BM");
    }
    ++pictures;
  }
  EXPECT_GT(pictures, 0);
}

}  // namespace
}  // namespace ui::model
