/*
 * Turns a parsed form-file tree into a live form. Reader walks the tree depth-first. The root's
 * properties go onto the form. Each nested object is created, adopted by the form, attached to its
 * parent and given its properties, while event properties are only queued. Once the loading flag
 * is dropped and the layout is updated, the queued events are bound, so no handler runs while
 * values are still being set.
 */
#include "ui/lfm/form_reader.h"

#include "ui/lfm/lfm_parser.h"
#include "ui/model/standard_classes.h"
#include "utils/text_case.h"

namespace ui::lfm {
namespace {

// One queued event property, kept with its line so that a handler the resolver does not know can
// still be reported at the right place.
struct PendingEvent {
  model::Component* component;
  std::string event;
  std::string handler;
  int line;
};

class Reader {
 public:
  Reader(model::TForm& form, const FormReadOptions& options) : form_(form), options_(options) {}

  void Read(const Object& root) {
    // The guard clears the loading flag on every exit from the block, including an error thrown
    // mid-tree, so the form never stays in loading state.
    struct Loading {
      model::TForm& form;
      explicit Loading(model::TForm& f) : form(f) { form.SetLoading(true); }
      ~Loading() { form.SetLoading(false); }
    };
    {
      Loading loading(form_);
      form_.SetClassName(root.class_name);
      if (!root.name.empty()) form_.SetName(root.name);
      Apply(form_, root.properties);
      for (const Object& child : root.children) ReadChild(child, &form_);
    }
    form_.UpdateTextLayout();
    for (const PendingEvent& pending : events_) BindEvent(pending);
  }

 private:
  void Report(int line, const std::string& message) {
    if (options_.on_skipped)
      options_.on_skipped("Form file \"" + options_.file_name + "\", line " + std::to_string(line) +
                          ": " + message);
  }

  void ReadChild(const Object& object, model::Component* parent) {
    std::unique_ptr<model::Component> created = model::CreateComponent(object.class_name);
    if (!created) {
      // Returning here also passes over the designer object's children, which are never visited.
      if (utils::SameText(object.name, kFormDesignerName)) {
        Report(object.line, "passed over " + object.name + ": " + object.class_name);
        return;
      }
      if (!options_.accept_unknown_classes)
        throw FormFileError(options_.file_name, object.line,
                            "Unknown class \"" + object.class_name + "\"");
      created = std::make_unique<model::GenericComponent>(object.class_name);
    }
    // Adoption comes first, so the form owns the component even when one of its properties later
    // throws.
    model::Component& component = form_.Adopt(std::move(created));
    if (!object.name.empty()) component.SetName(object.name);
    Attach(component, parent);
    Apply(component, object.properties);
    for (const Object& child : object.children) ReadChild(child, &component);
  }

  static void Attach(model::Component& component, model::Component* parent) {
    // A control under a non-control parent, or any other component, gets no parent here; menu
    // items join only a popup menu or another menu item.
    auto* control = dynamic_cast<model::Control*>(&component);
    auto* parent_control = dynamic_cast<model::Control*>(parent);
    if (control && parent_control) {
      control->SetParent(parent_control);
      return;
    }
    if (auto* item = dynamic_cast<model::TMenuItem*>(&component)) {
      if (auto* menu = dynamic_cast<model::TPopupMenu*>(parent)) menu->Add(*item);
      if (auto* owner_item = dynamic_cast<model::TMenuItem*>(parent)) owner_item->Add(*item);
    }
  }

  void Apply(model::Component& component, const std::vector<Property>& properties) {
    for (const Property& property : properties) {
      const model::PropertyInfo* info = component.Class().FindProperty(property.name);
      if (!info) {
        Report(property.line, "unknown property " + component.ClassName() + "." + property.name);
        continue;
      }
      if (info->kind == model::PropertyKind::Event) {
        events_.push_back({&component, info->name, ValueText(property.value), property.line});
        continue;
      }
      // A collection value counts as an unknown property unless the class is open; an open class
      // receives the item count text, such as "<3 items>".
      if (property.value.type == Value::Type::Collection && !component.Class().IsOpen()) {
        Report(property.line, "unknown property " + component.ClassName() + "." + property.name);
        continue;
      }
      try {
        component.Set(info->name, ValueText(property.value));
      } catch (const FormFileError&) {
        throw;
      } catch (const utils::RuntimeError& error) {
        throw FormFileError(options_.file_name, property.line,
                            component.ClassName() + "." + property.name + ": " + error.what());
      }
    }
  }

  void BindEvent(const PendingEvent& pending) {
    model::EventHandler handler;
    if (options_.resolve_handler) {
      handler = options_.resolve_handler(pending.handler);
      // The name is stored even when nothing resolved, so the form still records which handler the
      // file named.
      if (!handler) Report(pending.line, "no handler " + pending.handler);
    }
    pending.component->SetHandler(pending.event, pending.handler, std::move(handler));
  }

  model::TForm& form_;
  const FormReadOptions& options_;
  std::vector<PendingEvent> events_;
};

// Example: ('a' 'b') gives "a\nb" and (1 'x') gives "(1 x)"; an empty list counts as all strings
// and gives an empty text.
std::string ListText(const Value& value) {
  bool all_strings = true;
  for (const Value& item : value.items)
    all_strings = all_strings && item.type == Value::Type::String;
  if (all_strings) {
    std::string out;
    for (size_t i = 0; i < value.items.size(); ++i) {
      if (i > 0) out += '\n';
      out += value.items[i].text;
    }
    return out;
  }
  std::string out = "(";
  for (size_t i = 0; i < value.items.size(); ++i) {
    if (i > 0) out += ' ';
    out += ValueText(value.items[i]);
  }
  return out + ")";
}

}  // namespace

std::string ValueText(const Value& value) {
  switch (value.type) {
    case Value::Type::Set:
      return model::SetText(value.members);
    case Value::Type::List:
      return ListText(value);
    case Value::Type::Collection:
      return "<" + std::to_string(value.entries.size()) + " items>";
    default:
      return value.text;
  }
}

void ReadFormInto(model::TForm& form, const Object& root, const FormReadOptions& options) {
  Reader(form, options).Read(root);
}

// If reading throws, the new form is destroyed with its unique pointer, and no partly read form
// reaches the caller.
std::unique_ptr<model::TForm> ReadForm(std::string_view text, const FormReadOptions& options) {
  Object root = ParseFormText(text, options.file_name);
  auto form = std::make_unique<model::TForm>();
  ReadFormInto(*form, root, options);
  return form;
}

}  // namespace ui::lfm
