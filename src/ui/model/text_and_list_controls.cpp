// Memos, list boxes, check list boxes and combo boxes: controls that keep lines of their own.
#include <algorithm>

#include "ui/model/standard_classes.h"
#include "utils/text_case.h"

namespace ui::model {
namespace {

using K = PropertyKind;

// "Items" and the form files' "Items.Strings" are the same list.
void AddItems(ClassInfo& info) {
  // Both names get the same getter and setter, so a form file's Items.Strings and a rule's Items
  // read and write one list.
  for (const char* name : {"Items", "Items.Strings"}) {
    PropertyInfo& items = info.Add(name, K::Lines);
    items.get = [](const Component& c) {
      return JoinLines(static_cast<const ItemListControl&>(c).Items());
    };
    items.set = [](Component& c, const std::string& text) {
      auto& list = static_cast<ItemListControl&>(c);
      std::vector<std::string> lines = SplitLines(text);
      // An equal list returns before SetItems, which would otherwise reset ItemIndex to -1 and
      // clear every selection and check mark.
      if (lines == list.Items()) return false;
      list.SetItems(std::move(lines));
      return false;  // SetItems told the observer already
    };
  }
  PropertyInfo& index = info.Add("ItemIndex", K::Integer, "-1");
  index.get = [](const Component& c) {
    return std::to_string(static_cast<const ItemListControl&>(c).ItemIndex());
  };
  // Goes through the virtual SetItemIndex, so list box and combo box rules apply. ParseIntegerText
  // raises on text that is not an integer, and an index out of range ends up as -1.
  index.set = [](Component& c, const std::string& text) {
    static_cast<ItemListControl&>(c).SetItemIndex(static_cast<int>(ParseIntegerText(text)));
    return false;
  };
  // Sorted and ItemHeight are only stored; nothing here reorders the items.
  info.Add("Sorted", K::Boolean, "False");
  info.Add("ItemHeight", K::Integer, "0");
}

void AddListBoxParts(ClassInfo& c) {
  AddItems(c);
  c.Add("MultiSelect", K::Boolean, "False");
  c.Add("ExtendedSelect", K::Boolean, "True");
  c.AddIdentifier("Style", {"lbStandard", "lbOwnerDrawFixed", "lbOwnerDrawVariable", "lbVirtual"});
  c.Add("ScrollWidth", K::Integer, "0");
  c.Add("TopIndex", K::Integer, "-1");
  c.AddEvent("OnClick");
  c.AddEvent("OnDblClick");
  c.AddEvent("OnSelectionChange");
}

}  // namespace

const ClassInfo& MemoClass() {
  static const ClassInfo& info = []() -> const ClassInfo& {
    static ClassInfo c("TMemo", &ControlClass());
    c.SetDefault("ParentColor", "False");  // drawn on a window colour of its own
    // Lines, Lines.Strings and Text are one value; each fires OnChange.
    for (const char* name : {"Lines", "Lines.Strings", "Text"}) {
      PropertyInfo& lines = c.Add(name, K::Lines);
      lines.get = [](const Component& m) { return JoinLines(static_cast<const TMemo&>(m).lines_); };
      // Example: "a\nb\n" and "a\r\nb" both split to {a, b}, so setting one after the other
      // neither notifies nor fires OnChange. NotifyChanged uses "Lines" whichever of the three
      // names was set.
      lines.set = [](Component& m, const std::string& text) {
        auto& memo = static_cast<TMemo&>(m);
        std::vector<std::string> split = SplitLines(text);
        if (split == memo.lines_) return false;
        memo.lines_ = std::move(split);
        memo.NotifyChanged("Lines");
        memo.Fire("OnChange");
        return false;
      };
    }
    c.Add("MaxLength", K::Integer, "0");
    c.Add("ReadOnly", K::Boolean, "False");
    c.AddIdentifier("ScrollBars", {"ssNone", "ssHorizontal", "ssVertical", "ssBoth",
                                   "ssAutoHorizontal", "ssAutoVertical", "ssAutoBoth"});
    c.Add("WordWrap", K::Boolean, "True");
    c.Add("WantReturns", K::Boolean, "True");
    c.Add("WantTabs", K::Boolean, "False");
    c.AddIdentifier("Alignment", {"taLeftJustify", "taRightJustify", "taCenter"});
    c.AddEvent("OnChange");
    c.AddEvent("OnClick");
    return c;
  }();
  return info;
}

TMemo::TMemo() : Control(MemoClass()) {}

// Goes through the Lines property, so OnChange fires. The join and re-split drop a trailing empty
// line: {a, ""} becomes {a}.
void TMemo::SetLines(std::vector<std::string> lines) { Set("Lines", JoinLines(lines)); }

// Each call resets ItemIndex, and ItemsReplaced resizes the subclasses' per-item flags before the
// observer hears of the new list; no event fires.
void ItemListControl::SetItems(std::vector<std::string> items) {
  items_ = std::move(items);
  item_index_ = -1;
  ItemsReplaced();
  NotifyChanged("Items");
}

void ItemListControl::SetItemIndex(int index) {
  // Example: with 3 items, SetItemIndex(5) or SetItemIndex(-4) both become -1.
  if (index < -1 || index >= static_cast<int>(items_.size())) index = -1;
  if (index == item_index_) return;
  item_index_ = index;
  NotifyChanged("Selection");
}

void ItemListControl::RemoveEmptyItems() {
  // Works on a copy and erases from the back, so the indices still to visit stay valid. SetItems,
  // with its reset of ItemIndex, runs only when something was removed.
  std::vector<std::string> kept = items_;
  for (size_t i = kept.size(); i-- > 0;)
    if (kept[i].empty()) kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i));
  if (kept.size() != items_.size()) SetItems(std::move(kept));
}

int ItemListControl::IndexOfIgnoringCase(const std::string& text) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (utils::SameText(items_[i], text)) return static_cast<int>(i);
  return -1;
}

const ClassInfo& ListBoxClass() {
  static const ClassInfo& info = []() -> const ClassInfo& {
    static ClassInfo c("TListBox", &ControlClass());
    c.SetDefault("ParentColor", "False");  // drawn on a window colour of its own
    AddListBoxParts(c);
    return c;
  }();
  return info;
}

TListBox::TListBox() : TListBox(ListBoxClass()) {}
TListBox::TListBox(const ClassInfo& info) : ItemListControl(info) {}

// Keeps selected_ as long as items_, which SetItemIndex relies on when it indexes selected_
// without a bounds check.
void TListBox::ItemsReplaced() { selected_.assign(items_.size(), false); }

bool TListBox::Selected(int index) const {
  return index >= 0 && index < static_cast<int>(selected_.size()) && selected_[index];
}

void TListBox::SetSelected(int index, bool selected) {
  if (index < 0 || index >= static_cast<int>(selected_.size()) || selected_[index] == selected)
    return;
  // In single selection, selecting one item clears all others first. Deselecting leaves ItemIndex
  // where it was.
  if (selected && !GetBool("MultiSelect")) selected_.assign(selected_.size(), false);
  selected_[index] = selected;
  if (selected) item_index_ = index;
  NotifyChanged("Selection");
}

void TListBox::SetItemIndex(int index) {
  if (index < -1 || index >= static_cast<int>(items_.size())) index = -1;
  // The early return needs the item to still be selected. An index deselected through SetSelected
  // is therefore selected again. In MultiSelect the other items keep their flags.
  if (index == item_index_ && (index < 0 || selected_[index])) return;
  if (!GetBool("MultiSelect")) selected_.assign(items_.size(), false);
  if (index >= 0) selected_[index] = true;
  item_index_ = index;
  NotifyChanged("Selection");
}

const ClassInfo& CheckListBoxClass() {
  static const ClassInfo& info = []() -> const ClassInfo& {
    static ClassInfo c("TCheckListBox", &ControlClass());
    c.SetDefault("ParentColor", "False");  // drawn on a window colour of its own
    AddListBoxParts(c);
    c.Add("AllowGrayed", K::Boolean, "False");
    c.AddEvent("OnClickCheck");
    c.AddEvent("OnItemClick");
    return c;
  }();
  return info;
}

TCheckListBox::TCheckListBox() : TListBox(CheckListBoxClass()) {}

void TCheckListBox::ItemsReplaced() {
  // The base runs first so selected_ and checked_ are both sized to the new items.
  TListBox::ItemsReplaced();
  checked_.assign(items_.size(), false);
}

bool TCheckListBox::Checked(int index) const {
  return index >= 0 && index < static_cast<int>(checked_.size()) && checked_[index];
}

void TCheckListBox::SetChecked(int index, bool checked) {
  if (index < 0 || index >= static_cast<int>(checked_.size()) || checked_[index] == checked) return;
  checked_[index] = checked;
  NotifyChanged("Checked");
}

const ClassInfo& ComboBoxClass() {
  static const ClassInfo& info = []() -> const ClassInfo& {
    static ClassInfo c("TComboBox", &ControlClass());
    c.SetDefault("ParentColor", "False");  // drawn on a window colour of its own
    AddItems(c);
    PropertyInfo& text = c.Add("Text", K::Text);
    text.get = [](const Component& box) { return static_cast<const TComboBox&>(box).text_; };
    // Returns whatever SetComboText reports; only an editable style's real text change reports
    // true.
    text.set = [](Component& box, const std::string& value) {
      return static_cast<TComboBox&>(box).SetComboText(value);
    };
    c.AddIdentifier("Style", {"csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed",
                              "csOwnerDrawVariable", "csOwnerDrawEditableFixed",
                              "csOwnerDrawEditableVariable"});
    c.Add("MaxLength", K::Integer, "0");
    c.Add("DropDownCount", K::Integer, "8");
    c.Add("ReadOnly", K::Boolean, "False");
    c.Add("AutoComplete", K::Boolean, "False");
    c.Add("AutoDropDown", K::Boolean, "False");
    c.AddEvent("OnChange");
    c.AddEvent("OnClick");
    c.AddEvent("OnSelect");
    return c;
  }();
  return info;
}

TComboBox::TComboBox() : ItemListControl(ComboBoxClass()) {}

void TComboBox::SetItemIndex(int index) {
  if (index < -1 || index >= static_cast<int>(items_.size())) index = -1;
  // Index -1 empties the text of a drop-down list but keeps typed text in the editable styles.
  std::string text = index >= 0 ? items_[index] : (IsDropDownList() ? "" : text_);
  if (index == item_index_ && text == text_) return;
  item_index_ = index;
  text_ = std::move(text);
  NotifyChanged("Selection");
}

bool TComboBox::SetComboText(const std::string& text) {
  // A drop-down list shows only its items: the text selects the item equal to it.
  if (IsDropDownList()) {
    // Example: with items Red and Blue, "blue" selects index 1 and the text becomes "Blue".
    // Unknown text gives -1 and an empty text.
    int index = IndexOfIgnoringCase(text);
    if (index == item_index_) return false;
    SetItemIndex(index);
    return false;
  }
  if (text == text_) return false;
  text_ = text;
  // The editable styles match case-sensitively and set item_index_ directly, without the Selection
  // notice.
  auto found = std::find(items_.begin(), items_.end(), text);
  item_index_ = found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
  return true;
}

}  // namespace ui::model
