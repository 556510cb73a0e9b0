/*
 * Maps class names from form files to constructors of the standard component classes, ignoring
 * case, and supplies the class used for names it does not know. The table is built once on first
 * use and keyed by upper-cased name, so "tlabel" and "TLabel" reach the same factory.
 * GenericComponent gives each unknown name its own open ClassInfo based on the control class, so
 * any property a form file sets on it is taken as text.
 */
#include <functional>
#include <map>

#include "ui/model/standard_classes.h"
#include "utils/text_case.h"

namespace ui::model {
namespace {

using Factory = std::function<std::unique_ptr<Component>()>;

template <class T>
std::pair<const char*, Factory> Entry(const char* name) {
  return {name, [] { return std::make_unique<T>(); }};
}

const std::map<std::string, Factory>& Factories() {
  static const std::map<std::string, Factory> factories = [] {
    std::map<std::string, Factory> out;
    // Each pair is copied out of the initializer list, so the move takes from that copy; if a name
    // were listed twice, emplace would keep the first.
    for (auto [name, factory] : {Entry<TLabel>("TLabel"),
                                 Entry<TEdit>("TEdit"),
                                 Entry<TMemo>("TMemo"),
                                 Entry<TButton>("TButton"),
                                 Entry<TListBox>("TListBox"),
                                 Entry<TCheckBox>("TCheckBox"),
                                 Entry<TRadioButton>("TRadioButton"),
                                 Entry<TComboBox>("TComboBox"),
                                 Entry<TGroupBox>("TGroupBox"),
                                 Entry<TPanel>("TPanel"),
                                 Entry<TBitBtn>("TBitBtn"),
                                 Entry<TSpeedButton>("TSpeedButton"),
                                 Entry<TMaskEdit>("TMaskEdit"),
                                 Entry<TImage>("TImage"),
                                 Entry<TShape>("TShape"),
                                 Entry<TBevel>("TBevel"),
                                 Entry<TStaticText>("TStaticText"),
                                 Entry<TFileLabel>("TFileLabel"),
                                 Entry<TTrackBar>("TTrackBar"),
                                 Entry<TProgressBar>("TProgressBar"),
                                 Entry<TUpDown>("TUpDown"),
                                 Entry<TCheckListBox>("TCheckListBox"),
                                 Entry<TTreeView>("TTreeView"),
                                 Entry<TShellTreeView>("TShellTreeView"),
                                 Entry<TScrollBox>("TScrollBox"),
                                 Entry<TPageControl>("TPageControl"),
                                 Entry<TTabSheet>("TTabSheet"),
                                 Entry<TTimer>("TTimer"),
                                 Entry<TImageList>("TImageList"),
                                 Entry<TPopupMenu>("TPopupMenu"),
                                 Entry<TMenuItem>("TMenuItem"),
                                 Entry<TLabeledEdit>("TLabeledEdit")})
      out.emplace(utils::UpperCase(name), std::move(factory));
    return out;
  }();
  return factories;
}

}  // namespace

std::unique_ptr<Component> CreateComponent(std::string_view class_name) {
  auto found = Factories().find(utils::UpperCase(class_name));
  // Unknown names give nullptr rather than raising.
  return found == Factories().end() ? nullptr : found->second();
}

std::vector<std::string> KnownClassNames() {
  std::vector<std::string> names;
  // Builds and drops one instance per class to read the name it reports, so names come in
  // upper-cased key order, not in the order listed above.
  for (const auto& [upper, factory] : Factories()) names.push_back(factory()->ClassName());
  return names;
}

GenericClassHolder::GenericClassHolder(const std::string& class_name)
    : generic_class(std::make_unique<ClassInfo>(class_name, &ControlClass())) {
  generic_class->SetOpen(true);
}

// Control is handed the holder's ClassInfo, which needs the holder base constructed first; that
// order comes from the class's base list, not from this initializer list.
GenericComponent::GenericComponent(const std::string& class_name)
    : GenericClassHolder(class_name), Control(*generic_class) {}

}  // namespace ui::model
