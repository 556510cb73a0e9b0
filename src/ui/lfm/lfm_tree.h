#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The object tree of a form file (the LCL text form), as read, before any class is looked up.
namespace ui::lfm {

struct Property;

struct CollectionItem {
  std::vector<Property> properties;
  int line = 0;
};

struct Value {
  enum class Type { String, Integer, Float, Identifier, Set, List, Collection, Binary };
  Type type = Type::Identifier;
  // String: the decoded UTF-8 text; Integer: decimal; Float: as written; Identifier: the name;
  // Binary: upper-case hex digits.
  std::string text;
  std::int64_t integer = 0;
  std::vector<std::string> members;     // Set
  std::vector<Value> items;             // List
  std::vector<CollectionItem> entries;  // Collection
  int line = 0;
};

struct Property {
  std::string name;  // may be dotted, as "Font.Color"
  Value value;
  int line = 0;
};

struct Object {
  enum class Kind { Object, Inherited, Inline };
  Kind kind = Kind::Object;
  std::string name;  // may be empty
  std::string class_name;
  std::optional<std::int64_t> creation_index;  // "[n]" after the class
  std::vector<Property> properties;
  std::vector<Object> children;
  int line = 0;
};

}  // namespace ui::lfm
