// The setup database reader on arbitrary bytes: it either raises the runtime's own error or gives
// a database whose script parameters the engine can look up. Read a piece at a time, as a file
// is, it must give exactly what it gives for the text in memory.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/script_lists.h"
#include "fuzz_input.h"
#include "stub/setup_database_reader.h"
#include "utils/errors.h"

namespace {

// The database, or the error's text.
struct Outcome {
  std::optional<stub::DatabaseFile> file;
  std::string error;
};

template <typename Parse>
Outcome Attempt(const Parse& parse) {
  try {
    return {parse(), {}};
  } catch (const utils::RuntimeError& e) {
    return {std::nullopt, e.what()};
  }
}

bool SameItems(stub::DatabaseFile a, stub::DatabaseFile b) {
  bool same = true;
  for (const auto& item : stub::kDatabaseItems)
    std::visit([&](auto field) { same = same && field(a) == field(b); }, item.field);
  return same;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Outcome whole = Attempt([&] { return stub::ParseSetupDatabase(text, "fuzz.msi"); });
  const size_t pieceSize = size == 0 ? 1 : 1 + data[0] % 7;
  const auto inPieces = [&](size_t piece) -> stub::DatabasePieceReader {
    return [text, piece, at = size_t{0}](char* buffer, size_t room) mutable {
      const size_t n = std::min({room, piece, text.size() - at});
      text.copy(buffer, n, at);
      at += n;
      return n;
    };
  };
  const Outcome pieces =
      Attempt([&] { return stub::ParseSetupDatabase(inPieces(pieceSize), "fuzz.msi"); });
  fuzz::Check(whole.error == pieces.error, "pieces give another error than the whole text");
  // Two parts read apart, each from the start, meet and make what the whole read makes: its items,
  // or an error in one of them (the read while unpacking then reads the whole again).
  const stub::DatabasePart first{0, 3}, rest{3, stub::kDatabaseItems.size()};
  const Outcome twoParts = Attempt([&] {
    stub::DatabasePartRead head =
        stub::ParseSetupDatabasePart(inPieces(pieceSize), "fuzz.msi", first);
    stub::DatabasePartRead after =
        stub::ParseSetupDatabasePart(inPieces(pieceSize + 5), "fuzz.msi", rest);
    fuzz::Check(head.end == after.start, "the two parts do not meet");
    stub::MoveDatabaseItems(after.file, head.file, rest);
    return std::move(head.file);
  });
  fuzz::Check(twoParts.file.has_value() == whole.file.has_value(),
              "two parts fail or succeed where the whole text does not");
  if (!whole.file) return 0;
  fuzz::Check(pieces.file && SameItems(*whole.file, *pieces.file),
              "pieces give other items than the whole text");
  fuzz::Check(SameItems(*whole.file, *twoParts.file), "two parts give other items than the whole");

  const stub::DatabaseFile& file = *whole.file;
  const engine::ParameterLists lists{engine::ParameterStore(file.data.scriptParameters)};
  for (const auto key : file.data.script.keys) {
    try {
      engine::GetScriptParameter(lists, key, 1);
    } catch (const utils::RuntimeError&) {
      // a field past the end of the store
    }
  }
  return 0;
}
