// List boxes, check list boxes and combo boxes. Items are rebuilt only when they differ from
// the model's; selections, check marks and texts are applied one by one.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include "ui/model/component.h"
#include "ui/qt/qt_control_adapter.h"

namespace ui::qt {
namespace {

using namespace model;

// Converts each model string with Q, keeping the order; an empty vector gives an empty list.
QStringList Lines(const std::vector<std::string>& lines) {
  QStringList out;
  for (const std::string& line : lines) out << Q(line);
  return out;
}

// Serves both list boxes and check list boxes. The check-list parts act only where
// As<TCheckListBox> finds one on the control.
class ListBox : public ControlAdapter {
 public:
  QWidget* Create(Control&, QWidget& parent) const override { return new QListWidget(&parent); }
  void Connect(Control& c, QWidget& w, MirrorLink& link) const override {
    auto* list = static_cast<QListWidget*>(&w);
    // The whole selection is copied to the model row by row, then OnClick fires. Writing drops the
    // signals that Apply's own setSelected calls raise.
    QObject::connect(list, &QListWidget::itemSelectionChanged, list, [&c, &link, list] {
      if (link.Writing()) return;
      link.FromUser([&] {
        auto& items = static_cast<TListBox&>(c);
        for (int i = 0; i < list->count(); ++i) items.SetSelected(i, list->item(i)->isSelected());
        c.Fire("OnClick");
      });
    });
    QObject::connect(list, &QListWidget::itemChanged, list,
                     [&c, &link, list](QListWidgetItem* item) {
                       // itemChanged fires for any change of an item's data. A plain list box has
                       // no checks and ignores it, and Apply's setCheckState calls are dropped by
                       // Writing.
                       auto* checks = As<TCheckListBox>(c);
                       if (link.Writing() || !checks) return;
                       link.FromUser([&] {
                         checks->SetChecked(list->row(item), item->checkState() == Qt::Checked);
                         c.Fire("OnClickCheck");
                       });
                     });
  }
  std::vector<std::string_view> Properties() const override {
    return {"MultiSelect", "Items", "Selection", "Checked"};
  }
  void Apply(Control& c, QWidget& w, std::string_view property) const override {
    auto& list = static_cast<QListWidget&>(w);
    auto& items = static_cast<TListBox&>(c);
    auto* checks = As<TCheckListBox>(c);
    if (property == "MultiSelect") {
      // In Qt's MultiSelection a click toggles an item without Ctrl; otherwise only one item can
      // be selected.
      list.setSelectionMode(c.GetBool("MultiSelect") ? QAbstractItemView::MultiSelection
                                                     : QAbstractItemView::SingleSelection);
    } else if (property == "Items") {
      QStringList wanted = Lines(items.Items());
      // Items are compared text by text: widget "a","b" against model "a","b","c" differ in count
      // and are rebuilt, while equal texts keep the items and their state.
      bool same = list.count() == wanted.size();
      for (int i = 0; same && i < list.count(); ++i) same = list.item(i)->text() == wanted[i];
      if (!same) {
        list.clear();
        list.addItems(wanted);
        // Rebuilt items of a check list box need ItemIsUserCheckable so the user can toggle them;
        // kept items already have it.
        if (checks)
          for (int i = 0; i < list.count(); ++i)
            list.item(i)->setFlags(list.item(i)->flags() | Qt::ItemIsUserCheckable);
      }
      // Selection and check marks are reapplied even when the texts are unchanged, and after a
      // rebuild, which clears them, they are reapplied from the model.
      Apply(c, w, "Selection");
      if (checks) Apply(c, w, "Checked");
    } else if (property == "Selection") {
      // Only items whose selection differs from the model are changed.
      for (int i = 0; i < list.count(); ++i)
        if (list.item(i)->isSelected() != items.Selected(i))
          list.item(i)->setSelected(items.Selected(i));
    } else if (property == "Checked" && checks) {
      for (int i = 0; i < list.count(); ++i) {
        Qt::CheckState state = checks->Checked(i) ? Qt::Checked : Qt::Unchecked;
        if (list.item(i)->checkState() != state) list.item(i)->setCheckState(state);
      }
    }
  }
};

class ComboBox : public ControlAdapter {
 public:
  QWidget* Create(Control&, QWidget& parent) const override {
    auto* combo = new QComboBox(&parent);
    combo->setInsertPolicy(QComboBox::NoInsert);  // Return does not add the text as an item
    return combo;
  }
  void Connect(Control& c, QWidget& w, MirrorLink& link) const override {
    auto* combo = static_cast<QComboBox*>(&w);
    // activated fires only for the user's choice, not for setCurrentIndex. The index is stored,
    // then OnChange fires before OnClick.
    QObject::connect(combo, qOverload<int>(&QComboBox::activated), combo, [&c, &link](int index) {
      if (link.Writing()) return;
      link.FromUser([&] {
        static_cast<TComboBox&>(c).SetItemIndex(index);
        c.Fire("OnChange");
        c.Fire("OnClick");
      });
    });
    QObject::connect(combo, &QComboBox::editTextChanged, combo, [&c, &link](const QString& text) {
      // editTextChanged also fires when the edit text changes for other reasons, such as a new
      // current item. Comparing with the model's Text drops the signals that only repeat the
      // model's value.
      if (link.Writing() || c.Get("Text") == text.toStdString()) return;
      link.FromUser([&] {
        c.Set("Text", text.toStdString());
        c.Fire("OnChange");
      });
    });
  }
  std::vector<std::string_view> Properties() const override {
    return {"Style", "AutoComplete", "Items", "Selection"};
  }
  void Apply(Control& c, QWidget& w, std::string_view property) const override {
    auto& combo = static_cast<QComboBox&>(w);
    auto& box = static_cast<TComboBox&>(c);
    if (property == "Style") {
      // A drop-down list is not editable. AutoComplete depends on editability, so it is reapplied
      // after the style changes.
      combo.setEditable(!box.IsDropDownList());
      Apply(c, w, "AutoComplete");
    } else if (property == "AutoComplete") {
      // Qt completes typed text by default; a combo box of a form file does so only when asked.
      if (combo.isEditable() && !c.GetBool("AutoComplete")) combo.setCompleter(nullptr);
    } else if (property == "Items") {
      QStringList wanted = Lines(box.Items());
      bool same = combo.count() == wanted.size();
      for (int i = 0; same && i < combo.count(); ++i) same = combo.itemText(i) == wanted[i];
      if (!same) {
        combo.clear();
        combo.addItems(wanted);
      }
      // The current item is reapplied from the model even when the texts are unchanged, and also
      // after a rebuild, which resets it.
      Apply(c, w, "Selection");
    } else if (property == "Selection" || property == "Text") {
      // Typing changes the text and not the item: the item is set only for a new selection,
      // which would otherwise replace the text being typed.
      if (property == "Selection" && combo.currentIndex() != box.ItemIndex())
        combo.setCurrentIndex(box.ItemIndex());
      // An editable combo then shows the model's Text, even when it differs from the current
      // item's text; a drop-down list shows only the item.
      if (combo.isEditable() && combo.currentText() != Q(c.Get("Text")))
        combo.setEditText(Q(c.Get("Text")));
    }
  }
};

}  // namespace

// One stateless adapter, built on first use, serves every list box and check list box.
const ControlAdapter& ListBoxAdapter() {
  static const ListBox adapter;
  return adapter;
}

// One stateless adapter, built on first use, serves every combo box.
const ControlAdapter& ComboBoxAdapter() {
  static const ComboBox adapter;
  return adapter;
}

}  // namespace ui::qt
