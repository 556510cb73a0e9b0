#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/lfm/lfm_tree.h"
#include "ui/model/form.h"

namespace ui::lfm {

struct FormReadOptions {
  std::string file_name;  // for messages
  // Read objects of unknown classes into generic components instead of refusing the file
  // (for reading foreign form files whole; dialogs never set it).
  bool accept_unknown_classes = false;
  // The handler that an event property names, or an empty function when there is none (the
  // name is then kept but nothing runs). Unset: names are kept, nothing runs.
  std::function<model::EventHandler(const std::string& handler_name)> resolve_handler;
  // Hears of what was passed over: unknown properties, the skipped designer object, handler
  // names without a handler. The text names the file, the line and the item.
  std::function<void(const std::string& message)> on_skipped;
};

// The name of the form designer's own object, which a dialog file may carry in a class the
// runtime does not have; it is passed over.
inline constexpr const char* kFormDesignerName = "cmpFormDesigner";

// Builds the object tree into `form`: the root's properties go to the form, every nested object
// becomes an owned component (controls inside controls take them as parent; menu items join
// their menu). An unknown property is passed over and reported; the designer object of an
// unknown class is passed over with its children; any other unknown class, and a value the
// property does not take, raise FormFileError naming the file, the line and the class or value.
// Event properties are bound after all values were set, so reading fires no events.
void ReadFormInto(model::TForm& form, const Object& root, const FormReadOptions& options);

// Reads the text of a form file into a new form (ParseFormText, then ReadFormInto).
std::unique_ptr<model::TForm> ReadForm(std::string_view text, const FormReadOptions& options);

// The text of a value as a property takes it (strings as they are, sets as "[a,b]", lists of
// strings as lines joined by LF).
std::string ValueText(const Value& value);

}  // namespace ui::lfm
