// Feeds arbitrary bytes to the form-file reader: it must answer a form or a RuntimeError, and
// never crash, hang or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ui/lfm/form_reader.h"
#include "ui/lfm/lfm_parser.h"
#include "ui/model/picture_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    ui::lfm::Object root = ui::lfm::ParseFormText(text, "fuzz.lfm");
    for (bool accept_unknown : {false, true}) {
      ui::model::TForm form;
      ui::lfm::FormReadOptions options;
      options.file_name = "fuzz.lfm";
      options.accept_unknown_classes = accept_unknown;
      try {
        ui::lfm::ReadFormInto(form, root, options);
        // Stored pictures are decoded as the window backend would.
        for (const auto& component : form.Components())
          for (const char* data : {"Picture.Data", "Glyph.Data"})
            if (component->HasProperty(data)) ui::model::DecodePictureData(component->Get(data));
      } catch (const utils::RuntimeError&) {
      }
    }
  } catch (const utils::RuntimeError&) {
  }
  return 0;
}
